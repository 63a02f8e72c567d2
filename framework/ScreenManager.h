#pragma once

#include "framework/Rect.h"

#include <list>
#include <vector>

// What the object tree asks of the screen manager of a host window: redraw requests, the keyboard
// focus, the held mouse buttons and the root window object. Needs no native window. Screens,
// input dispatch and the drawing pass are not here yet. GUI thread only.
namespace Orv {

class GuiObject;

class ScreenManager {
public:
    ScreenManager();  // joins the process-wide collection
    virtual ~ScreenManager();  // leaves it
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // Adds rect (window coordinates) to the area to repaint; empty rectangles are ignored.
    void Invalidate(const Rect& rect);
    bool NeedsRedraw() const { return m_needsRedraw; }
    const std::vector<Rect>& GetDirtyRects() const { return m_dirty; }

    // Sends FocusChange(lost) to the old focus object and FocusChange(gained) to the new one.
    void SetFocusedObject(GuiObject* object);
    bool HasFocus(GuiObject* object) const { return object == m_focused; }
    GuiObject* GetFocusedObject() const { return m_focused; }

    GuiObject* GetRootObject() const { return m_root; }
    void SetRootObject(GuiObject* root) { m_root = root; }  // not owned

    bool IsLeftButtonDown() const { return m_leftButtonDown; }
    void SetLeftButtonDown(bool down) { m_leftButtonDown = down; }
    bool IsRightButtonDown() const { return m_rightButtonDown; }
    void SetRightButtonDown(bool down) { m_rightButtonDown = down; }

private:
    GuiObject* m_root = nullptr;     // not owned
    GuiObject* m_focused = nullptr;  // not owned
    bool m_leftButtonDown = false;
    bool m_rightButtonDown = false;
    std::vector<Rect> m_dirty;
    bool m_needsRedraw = false;
};

// Every live screen manager.
class _ScreenManager {
public:
    std::list<ScreenManager*>& Managers() { return m_managers; }

private:
    std::list<ScreenManager*> m_managers;  // not owned
};

} // namespace Orv

Orv::_ScreenManager& DllScreenCollectorInstance();
