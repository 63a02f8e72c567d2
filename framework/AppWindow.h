#pragma once

#include "framework/Window.h"

class TiXmlElement;

namespace Orv {

// A window the user drags by its child named "Move" and resizes by its child named "Resize",
// optionally keeping its aspect ratio and a minimum size (a fraction of the size at the first
// press). The program's main window and its dialogs are these. GUI thread only.
class AppWindow : public Window {
public:
    explicit AppWindow(TiXmlElement* element);
    ~AppWindow() override;

    // "PreserveAspect", "ResizeMinFactor", "GlobalName"; finds the two handles.
    bool ReadAppWindowXML(TiXmlElement* element);
    void OnWindowSized(Signal::Base* signal, GuiObject* sender) override;

    // The pointer signals, their points in window coordinates.
    virtual void DragOnLeftButtonDown(Signal::Base* signal, GuiObject* sender);
    virtual void DragOnLeftButtonUp(Signal::Base* signal, GuiObject* sender);
    virtual void DragOnMouseMove(Signal::Base* signal, GuiObject* sender);

    bool IsMoving() const { return m_moving; }
    bool IsResizing() const { return m_resizing; }
    int GetMinimumWidth() const { return m_minWidth; }
    int GetMinimumHeight() const { return m_minHeight; }
    float GetAspect() const { return m_aspect; }

private:
    GuiObject* m_resizeHandle = nullptr;  // not owned
    GuiObject* m_moveHandle = nullptr;    // not owned
    bool m_moving = false;
    bool m_resizing = false;
    bool m_preserveAspect = false;
    Point m_anchor;
    float m_resizeMinFactor = 0;
    int m_minWidth = 0;
    int m_minHeight = 0;
    float m_aspect = 0;  // height / width
};

} // namespace Orv
