#pragma once

#include "framework/GuiObject.h"

class GdiplusGfxLayer;

namespace Orv {

// A viewport onto one content object: the content is drawn clipped to the window's rectangle and
// moved left and up by the scroll offset, and input reaches it only where that makes sense for
// what is visible. The offset takes part in every absolute position computed below the window
// (hit tests, redraw rectangles, tooltips), so the content needs to know nothing of scrolling.
// The offsets are not clamped here: the owner keeps them in range. Built in code; reads no XML.
// GUI thread only.
class ClippedWindow : public GuiObject {
public:
    // With resizeContent the content takes the window's size on every resize.
    explicit ClippedWindow(bool resizeContent);
    // content is not owned.
    ClippedWindow(GuiObject* content, bool resizeContent);
    ~ClippedWindow() override;

    void AddOffsetX(int& x) override;
    void AddOffsetY(int& y) override;
    bool SetPosition(int x, int y) override;
    bool Resize(int width, int height) override;
    bool Draw(GdiplusGfxLayer& g) override;  // draws nothing: only the content shows
    bool Render(GdiplusGfxLayer& g) override;
    // Only the active flag follows the window: presses and the selection stay as they were.
    int OnWindowActivated(Signal::Base* signal, GuiObject* object) override;
    bool DispatchSignal(Signal::Base& signal, bool toChildren) override;

    // Whether a signal on its way down may go on to the content.
    virtual bool AcceptsPointerEvent(Signal::Base& signal);
    // Replaces the content (not owned; may be null); the old one stops being a child.
    virtual bool SetContent(GuiObject* content);

    GuiObject* GetContent() const { return m_content; }
    bool HasContent() const { return m_content != nullptr; }
    void SetScrollOffset(int x, int y);  // pixels; no redraw
    int GetScrollOffsetX() const { return m_scrollX; }
    int GetScrollOffsetY() const { return m_scrollY; }
    void SetScrollOffsetAndSize(int x, int y, int width, int height);

protected:
    void ForgetChild(GuiObject* child) override;

private:
    void DispatchToContent(Signal::Base& signal);

    GuiObject* m_content = nullptr;  // not owned; also the window's one child
    int m_scrollX = 0;
    int m_scrollY = 0;
    bool m_resizeContent;
};

} // namespace Orv
