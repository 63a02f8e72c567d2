#pragma once

#include "framework/Rect.h"

#include <list>
#include <map>
#include <string>
#include <vector>

// What the object tree asks of the screen manager of a host window: redraw requests, the keyboard
// focus, the held mouse buttons, the root window object, the declared screens and which one is
// current. Needs no native window. Building screens, their activation signals, input dispatch and
// the drawing pass are not here yet. GUI thread only.
namespace Orv {

class GuiObject;

class ScreenManager {
public:
    // How a declared screen is built: the factory's type name and the XML file describing it.
    struct ScreenSpec {
        std::string objectName;
        std::string fileName;
    };
    struct ScreenEntry {
        std::string name;
        GuiObject* screen = nullptr;  // null until built; owned through the object factory
        bool destroyOnDeactivate = false;
        bool pendingDestroy = false;
    };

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

    // Declares (or declares again, forgetting the built object) the screen called name.
    void AddScreenSpec(const std::string& name, bool destroyOnDeactivate, const std::string& objectName,
                       const std::string& fileName);
    const std::map<std::string, ScreenSpec>& GetScreenSpecs() const { return m_specs; }
    const std::map<std::string, ScreenEntry>& GetScreens() const { return m_screens; }

    // Makes name the current screen ("" is the root window), pushing it on the back stack when
    // asked; the current name again changes nothing.
    void ActivateScreen(const std::string& name, bool addToBackStack);
    // The target of "Connect" elements with a "ScreenSlot".
    void ActivateScreenSlot(std::string name, bool addToBackStack);
    // False while the root window is shown.
    bool GetCurrentScreenName(std::string& out) const;
    const std::vector<std::string>& GetBackStack() const { return m_backStack; }

private:
    std::vector<std::string> m_backStack;  // the last one is the newest
    std::map<std::string, ScreenEntry> m_screens;
    std::map<std::string, ScreenSpec> m_specs;
    ScreenEntry* m_current = nullptr;  // an entry of m_screens; null shows the root window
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
