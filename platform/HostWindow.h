#pragma once

#include "platform/WindowSurface.h"

// A native host window as the framework sees it: a client area to present frames on, its place on
// the screen, the keyboard focus, the mouse capture and the modifier keys the event loop tracks.
// The native host implements it; FakeHostWindow stands in for it in tests. GUI thread only.
class HostWindow : public WindowSurface {
public:
    struct ScreenPoint {
        int x = 0;
        int y = 0;
    };

    // Where the top-left pixel of the client area lies on the screen.
    virtual ScreenPoint ClientOrigin() const = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetFocus() = 0;
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    // The left Control key as the last input event left it.
    virtual bool IsLeftControlDown() const = 0;
    // Either Shift key, as the last input event left it.
    virtual bool IsShiftDown() const = 0;
};
