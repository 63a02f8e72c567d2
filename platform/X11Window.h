#pragma once

#include "platform/Geometry.h"

#include <string>
#include <vector>

// The few X11 calls SDL does not offer, on the X window behind an SDL window (an SDL_Window*).
// Off X11 (the dummy driver) each does nothing and reports false or 0. GUI thread only.
namespace X11Window {

unsigned long XidOf(void* sdlWindow);  // 0 off X11
// Makes the window bypass the window manager, as menus and tooltips do; before it is mapped.
bool SetOverrideRedirect(void* sdlWindow);
// Puts child inside parent's window at (x, y) of the parent.
bool Reparent(void* childSdlWindow, void* parentSdlWindow, int x, int y);
bool MoveInParent(void* sdlWindow, int x, int y);
// The window's rectangle as the X server has it now: in its parent's coordinates, or on the
// screen. SDL's own idea of a reparented window's position is not to be trusted.
bool RectInParent(void* sdlWindow, RectI& rect);
bool RectOnScreen(void* sdlWindow, RectI& rect);
// Cuts the window to the union of rects (client coordinates, disjoint, sorted top to bottom).
bool SetShape(void* sdlWindow, const std::vector<RectI>& rects);
// True when a window manager runs on the window's display.
bool HasWindowManager(void* sdlWindow);
// From now on a broken connection to the window's display calls onLost (from inside Xlib, with
// later calls on that display doing nothing) instead of ending the process. False off X11.
bool WatchForLostDisplay(void* sdlWindow, void (*onLost)());

// An X protocol error: a request the server refused.
struct ProtocolError {
    unsigned long resource = 0;  // the X id the request named
    bool resourceGone = false;   // no such window or drawable (destroyed under the program, say)
    std::string text;            // what Xlib says of it, with the request
};
// From now on a protocol error calls onError instead of ending the process; errors about a
// resource already reported gone are dropped. onError is called from inside Xlib: it must make
// no X call. Process-wide; false off X11.
bool WatchForProtocolErrors(void* sdlWindow, void (*onError)(const ProtocolError& error));

// From now on the destruction of an X window (by another client, say) calls onDestroyed with its
// id, once, as SDL reads the news: before SDL reports what came with it, such as the focus leaving
// the window, and before any refusal about it, which is then dropped. SDL itself would go on
// treating the window as alive. onDestroyed must make no X or SDL call. Process-wide.
void WatchForDestroyedWindows(void (*onDestroyed)(unsigned long xid));

// Waiting on the display's connection directly, so that SDL is asked for input only when there
// is some: SDL looks at the connection several times over on every call, each a system call.
// From now on the calls below use the window's display (SDL's one, for as long as its video
// runs). False off X11.
bool WatchForInput(void* sdlWindow);
// Sends the requests still buffered, then waits at most timeoutMs for input. True at once when
// Xlib already holds events (read while waiting for a reply, say, which leaves nothing to read
// on the connection); true when the connection became readable or broke, or a signal came.
// False at once when no display is watched.
bool AwaitInput(int timeoutMs);

} // namespace X11Window
