#pragma once

#include "framework/Rect.h"
#include "framework/Signal.h"
#include "framework/xml/XMLLoadSave.h"
#include "platform/Region.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

class GfxWindowBuffer;
class HostWindow;

namespace Orv {

class GuiObject;
namespace Signal {
class _Base;
class Base;
class KeyPress;
} // namespace Signal

// What one host window shows: its root window object and a set of named screens, built lazily from
// XML, of which at most one is current; the back stack of screen names; the keyboard focus; the
// held mouse buttons; the dirty region and the drawing pass. Every input of the host becomes one
// call here that builds one signal, delivers it to the current screen (the root window when none
// is current) under the GUI lock and answers whether a redraw is needed.
//
// Screens are not children of the root window: while a screen is current, the root window's own
// children get no input and are not drawn. Screen objects belong to the object factory, never to
// the manager. GUI thread only.
class ScreenManager : public XMLLoadSave {
public:
    struct ScreenEntry {
        std::string name;
        GuiObject* screen = nullptr;  // null until built; owned by the object factory
        bool destroyOnDeactivate = false;
        bool pendingDestroy = false;  // dropped at the next timer tick
        // Built from a spec that has since been replaced: forgotten once it stops being current.
        bool respecified = false;
    };
    struct ScreenSpec {
        std::string objectName;  // the type the object factory creates
        std::string fileName;    // the XML document that describes the screen
    };

    // host is not owned and may be null (no native window: the wheel point counts as a window
    // point and the left Control key as up). Joins the process-wide collection.
    explicit ScreenManager(HostWindow* host = nullptr);
    ~ScreenManager() override;  // leaves it; loaded documents that name it as their host forget it
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // ---- screens and the back stack ----
    // Declares (or re-declares) a screen; a re-declared screen that is current stays shown until it
    // is deactivated, later activations build it from the new spec.
    void AddScreenSpec(std::string name, bool destroyOnDeactivate, const std::string& objectName,
                       const std::string& fileName);
    // Builds the declared screen from its file; nothing for an undeclared name or a file or type
    // that does not make an object.
    void CreateScreen(std::string name);
    // "" gives the root window; other names the screen, built on first use. Null unless it exists
    // and is visible.
    GuiObject* GetScreen(const std::string& name);
    // Deactivates the current screen and shows name ("" shows the root window); the next drawing
    // pass repaints the whole window.
    void ActivateScreen(const std::string& name, bool addToBackStack);
    void ActivateScreenSlot(std::string name, bool addToBackStack);
    void ScreenBack();      // back one name, when there are two or more
    void ResetBackStack();  // keeps only the newest name
    // Hands the screens deactivated with destroyOnDeactivate back to the object factory.
    void DestroyPendingScreens();
    const std::vector<std::string>& GetBackStack() const { return m_backStack; }
    const ScreenEntry* FindScreenEntry(const std::string& name) const;  // null when there is none
    GuiObject* GetCurrentScreen();  // the current screen, else the root window; either may be null
    bool GetCurrentScreenName(std::string& out) const;  // false while the root window is shown
    // Objects (not owned) that also get the Timer signal and are drawn, alone, after the screen; an
    // object that dies leaves them.
    void AddOverlayObject(GuiObject* object);

    // ---- focus, buttons, root ----
    // Sends FocusChange(lost) to the old focus object and FocusChange(gained) to the new one. An
    // object that dies while it has the focus leaves the focus empty.
    void SetFocusedObject(GuiObject* object);
    bool HasFocus(GuiObject* object) const { return object == GetFocusedObject(); }
    GuiObject* GetFocusedObject() const;
    GuiObject* GetRootObject() const { return m_root; }
    void SetRootObject(GuiObject* root) { m_root = root; }  // not owned
    bool IsLeftButtonDown() const { return m_leftButtonDown; }
    // Either Shift key is held; false without a host window.
    bool IsShiftDown() const;
    void SetLeftButtonDown(bool down) { m_leftButtonDown = down; }
    bool IsRightButtonDown() const { return m_rightButtonDown; }
    void SetRightButtonDown(bool down) { m_rightButtonDown = down; }
    void SetClientSize(int width, int height);

    // ---- input from the host; each answers whether a redraw is needed ----
    // Points are in the host's client coordinates unless said otherwise.
    bool OnSize(int width, int height);
    bool OnFocusChange(bool focused);
    bool OnLeftButtonDown(int x, int y);
    bool OnLeftButtonUp(int x, int y);
    bool OnRightButtonDown(int x, int y);  // ignored while the left Control key is held
    bool OnRightButtonUp(int x, int y);
    bool OnLeftButtonDblClk(int x, int y);
    bool OnRightButtonDblClk(int x, int y);
    bool OnMouseMove(int x, int y, bool hostHasFocus);
    bool OnMouseWheel(int screenX, int screenY, int delta);  // the point in screen coordinates
    bool OnKey(std::uint32_t code);  // a character, or a virtual-key code with bit 31 set
    bool OnDropFile(const std::string& path, int x, int y);
    // Tells the root window and every built screen where the host went (screen coordinates),
    // without the GUI lock; nothing while the object factory is clearing.
    void OnHostWindowMoved(int x, int y);
    // Drops pending screens, then sends Timer (milliseconds since this manager was made).
    bool OnTimer();

    // Binds a key press (only its code counts) to a signal, in the process-wide list shared by
    // every manager; a key that is bound already keeps its first binding.
    void ConnectKeyToSignal(const Signal::KeyPress& pattern, const boost::shared_ptr<Signal::_Base>& signal);

    static bool GetClipboardText(std::string& out);  // false when the clipboard holds no text
    static void SetClipboardText(const std::string& text);

    // ---- redraw requests and the drawing pass ----
    // Adds rect (window coordinates) to the area to repaint; empty rectangles are ignored.
    void Invalidate(const Rect& rect);
    bool InvalidateAll();  // the next pass repaints the whole window; true
    bool NeedsRedraw() const { return m_needsRedraw; }
    bool NeedsFullRedraw() const { return m_fullRedraw; }
    const Region& GetDirtyRegion() const { return m_dirty; }
    // Renders the shown screen into the back buffer, clipped to the dirty region, draws the overlay
    // objects on top and presents; the region is empty afterwards. Nothing while nothing visible
    // is shown.
    void Draw(GfxWindowBuffer& buffer);

private:
    void SendToScreens(Signal::Base& signal, bool triggersOnly = false);
    // The root window and every built screen, shown or not.
    void SendToEveryScreen(Signal::Base& signal);
    void EmitToScreen(Signal::Base& signal, GuiObject* target, bool triggersOnly);
    // Both phases of a Timer over target, collecting again only when a tree changed since the
    // last tick.
    void DeliverTimer(Signal::Base& signal, GuiObject* target);
    GuiObject* VisibleTarget();
    ScreenEntry& Entry(const std::string& name);  // made, named, when there is none

    std::vector<std::string> m_backStack;  // the newest name last
    std::map<std::string, ScreenEntry> m_screens;
    std::map<std::string, ScreenSpec> m_specs;
    ScreenEntry* m_current = nullptr;  // an entry of m_screens; null while the root window is shown
    struct Overlay {
        GuiObject* object;  // not owned; valid only while life lives
        boost::weak_ptr<void> life;
    };
    std::list<Overlay> m_overlay;
    // The Timer's targets in each tree it went to, as collected at m_timerGeneration.
    std::map<GuiObject*, std::vector<Signal::Target>> m_timerTargets;
    std::uint64_t m_timerGeneration = 0;
    GuiObject* m_root = nullptr;       // not owned
    HostWindow* m_host;                // not owned
    bool m_leftButtonDown = false;
    bool m_rightButtonDown = false;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    std::int64_t m_startClock;  // NowMs() when made
    Region m_dirty;
    bool m_needsRedraw = false;
    bool m_fullRedraw = false;
    GuiObject* m_focused = nullptr;  // not owned; valid only while m_focusedLife lives
    boost::weak_ptr<void> m_focusedLife;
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
