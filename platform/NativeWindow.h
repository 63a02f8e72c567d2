#pragma once

#include "platform/Geometry.h"
#include "platform/HostWindow.h"
#include "platform/Region.h"

#include <cstdint>
#include <memory>
#include <string>

// What a native window reports, in the form the framework's windows handle: points in client coordinates (the wheel's in screen coordinates), a press within the
// double-click time as a double click, characters as their Latin-1 codes, Ctrl+letter as control
// codes, Backspace 8, Tab 9, Return 13, and the navigation keys Backspace, End, Home, the arrows
// and Delete first as their virtual-key codes with bit 31 set. A mouse move to the point of the
// last one is not reported, a hidden window gets no timer tick, a window whose input is disabled
// gets no input, a minimised window reports no size, a drop of several files reports only the
// first. A click that takes the keyboard from an open menu (a shown popup that holds it) only
// does that: its press and release are not reported. GUI thread only.
class NativeWindowEvents {
public:
    virtual ~NativeWindowEvents() = default;
    virtual void OnSize(int width, int height) = 0;
    virtual void OnPaint() = 0;             // the whole client area needs painting
    virtual void OnMove(int x, int y) = 0;  // screen coordinates of the client area
    virtual void OnKey(std::uint32_t code) = 0;
    virtual void OnLeftButtonDown(int x, int y) = 0;
    virtual void OnLeftButtonUp(int x, int y) = 0;
    virtual void OnLeftButtonDblClk(int x, int y) = 0;
    virtual void OnRightButtonDown(int x, int y) = 0;
    virtual void OnRightButtonUp(int x, int y) = 0;
    virtual void OnRightButtonDblClk(int x, int y) = 0;
    virtual void OnMouseMove(int x, int y, bool hasFocus) = 0;
    virtual void OnMouseWheel(int screenX, int screenY, int delta) = 0;  // 120 a notch, up positive
    virtual void OnFocusChange(bool focused) = 0;
    virtual void OnDropFile(const std::string& path, int x, int y) = 0;
    virtual void OnTimer() = 0;  // every kTimerPeriodMs while the window is visible
    virtual void OnClose() {}    // the window manager asks the window to close
};

// One native window on SDL's video driver (X11 in the program, the dummy driver in tests). The
// kinds follow the framework's windows: an application window is a borderless top-level window
// with a taskbar entry, a child window lives inside its parent's window, a popup is an
// override-redirect window kept on top. Maximise, minimise and restore keep their own state, so
// they behave the same with or without a window manager. Created hidden. GUI thread only.
class NativeWindow : public HostWindow {
public:
    enum class Kind { Application, Child, Popup };
    enum CursorKind { kArrow = 0, kSizeNwse = 1, kSizeNs = 2 };
    struct Options {
        Kind kind = Kind::Application;
        RectI rect;                      // screen coordinates; a child's relative to its parent
        NativeWindow* parent = nullptr;  // not owned; child and popup windows
        std::string title;
        std::string iconPath;  // an image file; empty for none
    };

    // Null when the window cannot be made (no video, or the system refused). events is not owned
    // and must outlive the window; it may be null.
    static std::unique_ptr<NativeWindow> Create(const Options& options, NativeWindowEvents* events);
    ~NativeWindow() override;
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    int ClientWidth() const override;
    int ClientHeight() const override;
    void Present(const Surface& frame, const Region& clip) override;
    ScreenPoint ClientOrigin() const override;
    bool IsVisible() const override { return m_visible; }  // shown, minimised or not
    void SetFocus() override;
    void SetCapture() override { Capture(true); }
    void ReleaseCapture() override { Capture(false); }
    bool IsLeftControlDown() const override;
    bool IsShiftDown() const override;

    static ScreenPoint CursorPosition();  // the pointer on the screen

    Kind GetKind() const { return m_kind; }
    NativeWindow* GetParent() const { return m_parent; }
    RectI WindowRect() const;   // screen coordinates, a child's too (borderless: the client area)
    RectI MonitorRect() const;  // the whole monitor nearest to the window, not its work area
    void MoveTo(int x, int y);  // screen coordinates; a child's relative to its parent
    void SetSize(int width, int height);
    void Show();
    void Hide();
    bool HasFocus() const;
    void SetTitle(const std::string& title);
    void SetCursorKind(int kind);  // CursorKind; other values do nothing
    void Maximize();  // fills the monitor (a child: its parent), remembering the normal placement
    void Minimize();  // remembers the normal placement unless maximised
    void Restore();   // back to the placement remembered by the last Maximize or Minimize
    bool IsMaximized() const { return m_maximized; }
    bool IsMinimized() const { return m_minimized; }
    // Cuts the window to shape (client coordinates); what lies outside is not part of the window.
    void SetShape(const Region& shape);
    void EnableInput(bool enabled) { m_inputEnabled = enabled; }
    bool IsInputEnabled() const { return m_inputEnabled; }
    bool HasCapture() const { return m_captured; }

    std::uint32_t GetSdlId() const { return m_sdlId; }  // the window id SDL events carry
    unsigned long GetXWindow() const { return m_xid; }  // the X window; 0 off X11
    // For the event loop: another client destroyed the X window. From then on the window is
    // neither shown nor hidden on the server, whose confirmation SDL would wait for in vain.
    void MarkGone() { m_gone = true; }

    // For the event loop: translates one SDL event addressed to this window.
    void HandleEvent(const void* sdlEvent);
    void Tick();  // the timer, when visible

private:
    NativeWindow(void* sdlWindow, const Options& options, NativeWindowEvents* events);
    void PressButton(int button, int x, int y);
    void ReleaseButton(int button, int x, int y);
    void Capture(bool on);
    void HandleKeyDown(int keycode, int modifiers);
    void HandleText(const char* utf8);
    void HandleDrop(int type, char* file);
    void HandleFocusLost();
    bool IsOpenMenu() const { return m_kind == Kind::Popup && m_visible && !m_gone; }
    // The window of ours that holds the keyboard, by SDL's account; null when none does.
    static NativeWindow* KeyboardHolder();
    void ApplyRect(const RectI& rect);
    RectI PlacementRect() const;  // as MoveTo and SetSize take it: a child's relative to its parent

    struct Press {
        int button = 0;
        std::int64_t timeMs = 0;
        int x = 0;
        int y = 0;
        bool wasDouble = false;
    };

    void* m_window;  // SDL_Window*
    std::uint32_t m_sdlId;
    unsigned long m_xid;
    Kind m_kind;
    NativeWindow* m_parent;  // not owned
    NativeWindowEvents* m_events;  // not owned
    bool m_visible = false;
    bool m_maximized = false;
    bool m_minimized = false;
    bool m_hiddenForMinimize = false;
    RectI m_normalRect;
    bool m_inputEnabled = true;
    bool m_captured = false;
    bool m_hasLastMove = false;
    int m_lastMoveX = 0;
    int m_lastMoveY = 0;
    Press m_lastPress;
    bool m_dropTaken = false;
    bool m_gone = false;
    // The keyboard came here from an open menu, given by the desktop for a press still to come.
    bool m_pressLeavesMenu = false;
    // A press here took the keyboard from an open menu; the keyboard has yet to arrive.
    bool m_awaitsMenuKeyboard = false;
    int m_unreportedButton = 0;  // the button whose release goes unreported; 0 for none
};

// The period of every window's timer tick.
constexpr int kTimerPeriodMs = 10;
