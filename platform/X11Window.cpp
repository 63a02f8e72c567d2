/*
 * Reaches through SDL windows to their X11 display and window ids for what SDL does not offer:
 * reparenting, moving, shaping, reading geometry, detecting a window manager and waiting on the
 * connection. The Xlib error handlers and the SDL event filter share state here. g_goneResources
 * ensures each destroyed window is reported once. g_displayLost makes every later call fail once
 * the connection breaks. Callbacks fire only after their Watch function is called, and AwaitInput
 * needs WatchForInput first. Calls on a null or non-X11 window return false or 0.
 */
#include "platform/X11Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace X11Window {
namespace {

// Set once the connection is lost; every Info call then fails, so no further Xlib request is made.
bool g_displayLost = false;
void (*g_onLostDisplay)() = nullptr;
void (*g_onProtocolError)(const ProtocolError&) = nullptr;
void (*g_onDestroyed)(unsigned long) = nullptr;
// X ids known to be destroyed, filled by both the error handler and the destruction filter so each
// is reported once; entries are never removed.
std::vector<unsigned long> g_goneResources;
// The display AwaitInput waits on; null until WatchForInput succeeds.
Display* g_inputDisplay = nullptr;

bool Info(void* sdlWindow, Display** display, Window* xwindow)
{
    // A broken connection answers nothing, and Xlib would complain of it on every call.
    if (g_displayLost)
        return false;
    SDL_SysWMinfo info;
    // SDL requires the caller's SDL version in info before it fills in the rest.
    SDL_VERSION(&info.version);
    if (!sdlWindow || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return false;
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return true;
}

// The window's rectangle in its parent's coordinates, and the root of its screen.
bool Geometry(Display* display, Window xwindow, RectI& rect, Window* root)
{
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, xwindow, root, &x, &y, &width, &height, &border, &depth))
        return false;
    rect = RectI{x, y, static_cast<int>(width), static_cast<int>(height)};
    return true;
}

// Xlib's own message would come before the program's, which says it in words a user reads.
int QuietIOError(Display*)
{
    // Returning lets Xlib go on to the exit handler set by WatchForLostDisplay.
    return 0;
}

// Returning would hand SDL back a dead connection in the middle of its call, and it may then read
// what never arrived (seen as a crash): the program ends here, in its own words.
void LostDisplay(Display*, void*)
{
    // Marked first so that any Info call made from the callback fails instead of using the dead
    // connection.
    g_displayLost = true;
    if (g_onLostDisplay)
        g_onLostDisplay();
    std::fputs("tuner: the connection to the display was lost\n", stderr);
    // _Exit skips atexit handlers and static destructors, so nothing else runs after this point.
    std::_Exit(1);
}

// Xlib's own handler prints and ends the process at any refused request, and a window destroyed
// under the program by another client makes every later request on it refused.
int OnProtocolError(Display* display, XErrorEvent* event)
{
    ProtocolError error;
    error.resource = event->resourceid;
    // Only BadWindow and BadDrawable mean the resource is gone. For those, only the first error
    // per id is reported and later ones are dropped silently, as are errors on an id
    // PassOnDestructions has already recorded.
    error.resourceGone = event->error_code == BadWindow || event->error_code == BadDrawable;
    if (error.resourceGone) {
        if (std::find(g_goneResources.begin(), g_goneResources.end(), error.resource) != g_goneResources.end())
            return 0;
        g_goneResources.push_back(error.resource);
    }
    char description[256] = {};
    XGetErrorText(display, event->error_code, description, sizeof description);
    char text[400];
    std::snprintf(text, sizeof text, "X error: %s (request %u.%u, resource 0x%lx)", description,
                  static_cast<unsigned>(event->request_code), static_cast<unsigned>(event->minor_code),
                  event->resourceid);
    error.text = text;
    if (g_onProtocolError)
        g_onProtocolError(error);
    // Xlib ignores the return value; returning keeps the process running.
    return 0;
}

// SDL reads the news of a destruction along with what came with it (the focus leaving the
// window), and reports those first: the news is passed on at once, the raw event is not queued.
int PassOnDestructions(void*, SDL_Event* event)
{
    // Returning 1 keeps every other kind of event in SDL's queue.
    if (event->type != SDL_SYSWMEVENT)
        return 1;
    const SDL_SysWMmsg* message = event->syswm.msg;
    if (message && message->subsystem == SDL_SYSWM_X11 && message->msg.x11.event.type == DestroyNotify) {
        const unsigned long xid = message->msg.x11.event.xdestroywindow.window;
        // A window already reported through a protocol error is not reported again here.
        if (std::find(g_goneResources.begin(), g_goneResources.end(), xid) == g_goneResources.end()) {
            g_goneResources.push_back(xid);
            if (g_onDestroyed)
                g_onDestroyed(xid);
        }
    }
    // Every window-manager event is dropped from the queue, DestroyNotify or not.
    return 0;
}

} // namespace

void WatchForDestroyedWindows(void (*onDestroyed)(unsigned long xid))
{
    g_onDestroyed = onDestroyed;
    // Replaces any event filter SDL had; window-manager events are off by default and must be
    // enabled to reach the filter.
    SDL_SetEventFilter(&PassOnDestructions, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool WatchForProtocolErrors(void* sdlWindow, void (*onError)(const ProtocolError& error))
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!Info(sdlWindow, &display, &xwindow))
        return false;
    g_onProtocolError = onError;
    // The error handler is process-wide; the window only shows that an X11 display is there.
    XSetErrorHandler(&OnProtocolError);
    return true;
}

bool WatchForLostDisplay(void* sdlWindow, void (*onLost)())
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!Info(sdlWindow, &display, &xwindow))
        return false;
    g_onLostDisplay = onLost;
    XSetIOErrorHandler(&QuietIOError);
    // The exit handler is set for this display only, while the I/O error handler is process-wide.
    XSetIOErrorExitHandler(display, &LostDisplay, nullptr);
    return true;
}

bool WatchForInput(void* sdlWindow)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!Info(sdlWindow, &display, &xwindow))
        return false;
    g_inputDisplay = display;
    return true;
}

bool AwaitInput(int timeoutMs)
{
    // After the display is lost there is nothing to wait for, so the call returns at once.
    if (!g_inputDisplay || g_displayLost)
        return false;
    // Requests still in Xlib's buffer are sent before waiting, since their replies can arrive only
    // once the server has them.
    XFlush(g_inputDisplay);
    // Events Xlib has already read from the socket would not wake poll, so they are checked first.
    if (XEventsQueued(g_inputDisplay, QueuedAlready) > 0)
        return true;
    pollfd connection{ConnectionNumber(g_inputDisplay), POLLIN, 0};
    // A negative time-out becomes 0, a check without waiting; the result is true when the
    // connection has something to read before the time-out.
    return poll(&connection, 1, std::max(0, timeoutMs)) != 0;
}

unsigned long XidOf(void* sdlWindow)
{
    Display* display = nullptr;
    Window xwindow = 0;
    // 0 doubles as "no X11 window", since X never gives a window the id 0.
    return Info(sdlWindow, &display, &xwindow) ? xwindow : 0;
}

bool SetOverrideRedirect(void* sdlWindow)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!Info(sdlWindow, &display, &xwindow))
        return false;
    XSetWindowAttributes attributes;
    // An override-redirect window is placed and sized by the program alone, without the window
    // manager framing or moving it; the change takes effect when the window is next mapped.
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, xwindow, CWOverrideRedirect, &attributes);
    XFlush(display);
    return true;
}

bool Reparent(void* childSdlWindow, void* parentSdlWindow, int x, int y)
{
    Display* display = nullptr;
    Window child = 0;
    Display* parentDisplay = nullptr;
    Window parent = 0;
    if (!Info(childSdlWindow, &display, &child) || !Info(parentSdlWindow, &parentDisplay, &parent))
        return false;
    // x and y are relative to the new parent's origin.
    XReparentWindow(display, child, parent, x, y);
    XFlush(display);
    return true;
}

bool MoveInParent(void* sdlWindow, int x, int y)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!Info(sdlWindow, &display, &xwindow))
        return false;
    XMoveWindow(display, xwindow, x, y);
    XFlush(display);
    return true;
}

bool RectInParent(void* sdlWindow, RectI& rect)
{
    Display* display = nullptr;
    Window xwindow = 0;
    Window root = 0;
    return Info(sdlWindow, &display, &xwindow) && Geometry(display, xwindow, rect, &root);
}

bool RectOnScreen(void* sdlWindow, RectI& rect)
{
    Display* display = nullptr;
    Window xwindow = 0;
    Window root = 0;
    Window child = 0;
    // Geometry gives the size and a position in the parent; translating the window's origin to the
    // root replaces that position with the one on screen and keeps the size.
    return Info(sdlWindow, &display, &xwindow) && Geometry(display, xwindow, rect, &root) &&
           XTranslateCoordinates(display, xwindow, root, 0, 0, &rect.x, &rect.y, &child);
}

bool SetShape(void* sdlWindow, const std::vector<RectI>& rects)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!Info(sdlWindow, &display, &xwindow))
        return false;
    // Xlib rectangles hold 16-bit coordinates and sizes.
    std::vector<XRectangle> xrects;
    xrects.reserve(rects.size());
    for (const RectI& r : rects)
        xrects.push_back(XRectangle{static_cast<short>(r.x), static_cast<short>(r.y),
                                    static_cast<unsigned short>(r.width), static_cast<unsigned short>(r.height)});
    // ShapeSet makes exactly these rectangles the window's visible area, at offset (0, 0).
    // YXBanded tells the server they are sorted by y and then x, in bands sharing a y-range, an
    // order callers must keep.
    XShapeCombineRectangles(display, xwindow, ShapeBounding, 0, 0, xrects.data(), static_cast<int>(xrects.size()),
                            ShapeSet, YXBanded);
    XFlush(display);
    return true;
}

bool HasWindowManager(void* sdlWindow)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!Info(sdlWindow, &display, &xwindow))
        return false;
    // With only_if_exists True, a name no client has ever interned comes back as 0, so no window
    // manager has announced itself through this property.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads at most one window id from the root's property; a root without the property gives no
    // data, which counts as no window manager.
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data);
    const bool present = status == Success && data && count == 1;
    if (data)
        XFree(data);
    return present;
}

} // namespace X11Window
