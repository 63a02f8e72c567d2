/*
 * Reads X window state for the tests through Xlib, each call on a display connection of its own
 * that the Connection guard opens and closes, so no call depends on another or on their order.
 * Shape rectangles, the override-redirect flag and the input focus come from Xlib queries. Window
 * geometry instead comes from parsing the text that xwininfo prints. SendDeleteWindow builds and
 * sends the WM_PROTOCOLS client message that a window manager sends.
 */
#include "tests/framework/XShapeReadBack.h"

#include "tests/support/ToolOutput.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <cstdlib>
#include <string>

namespace {

struct Connection {
    // XOpenDisplay with a null name connects to the display named by the DISPLAY environment
    // variable; on failure display stays null, and every caller checks it before use.
    Connection() : display(XOpenDisplay(nullptr)) {}
    ~Connection()
    {
        if (display)
            XCloseDisplay(display);
    }
    Display* display;
};

} // namespace

std::vector<RectI> ReadBoundingShape(unsigned long xid)
{
    std::vector<RectI> result;
    Connection connection;
    if (!connection.display)
        return result;
    // Starts at 0 so that, when nothing is reported, the loop below adds no rectangles and the
    // result stays empty.
    int count = 0;
    int ordering = 0;
    XRectangle* rects = XShapeGetRectangles(connection.display, xid, ShapeBounding, &count, &ordering);
    for (int i = 0; i < count; ++i)
        result.push_back(RectI{rects[i].x, rects[i].y, rects[i].width, rects[i].height});
    // Xlib allocates the array, so it is released with XFree, and a null pointer is skipped.
    if (rects)
        XFree(rects);
    return result;
}

bool IsOverrideRedirect(unsigned long xid)
{
    Connection connection;
    XWindowAttributes attributes;
    return connection.display && XGetWindowAttributes(connection.display, xid, &attributes) &&
           attributes.override_redirect;
}

unsigned long KeyboardFocusWindow()
{
    Connection connection;
    if (!connection.display)
        return 0;
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(connection.display, &focus, &revertTo);
    // A PointerRoot focus is folded into 0, the same value that None has, so callers cannot tell
    // the two apart.
    return focus == PointerRoot ? 0 : focus;
}

XwininfoGeometry XwininfoOf(unsigned long xid)
{
    const std::string text = ToolOutput("xwininfo -id " + std::to_string(xid));
    const auto number = [&](const std::string& label) {
        const std::size_t at = text.find(label);
        // A missing label gives -1; otherwise atoi skips the spaces after the label and reads the
        // digits, so "Width: 320" gives 320. Only the first occurrence of each label is read.
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
    };
    XwininfoGeometry geometry;
    geometry.onScreen =
        RectI{number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"), number("Height:")};
    geometry.inParentX = number("Relative upper-left X:");
    geometry.inParentY = number("Relative upper-left Y:");
    return geometry;
}

RectI OnScreenGeometry(unsigned long xid)
{
    return XwininfoOf(xid).onScreen;
}

bool SendDeleteWindow(unsigned long xid)
{
    Connection connection;
    if (!connection.display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xid;
    event.xclient.message_type = XInternAtom(connection.display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // l[0] carries the WM_DELETE_WINDOW atom and l[1] the timestamp, which is the layout
    // WM_PROTOCOLS messages use; format 32 makes the data read as longs.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection.display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(connection.display, xid, False, NoEventMask, &event) != 0;
    // Flushes so the event is written out before the connection closes on return.
    XFlush(connection.display);
    return sent;
}
