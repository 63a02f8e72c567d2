#pragma once

#include "platform/Geometry.h"

#include <string>
#include <vector>

// Reads X window state back through Xlib, on a connection of its own: the independent reference
// for the display tests; and sends what a window manager would. Kept apart because X's headers clash with the program's Region.

// The rectangles of the window's bounding shape; empty when it has none or cannot be read.
std::vector<RectI> ReadBoundingShape(unsigned long xid);
// The window's override-redirect attribute.
bool IsOverrideRedirect(unsigned long xid);
// The window that has the keyboard focus; 0 for none (or a pointer-root focus).
unsigned long KeyboardFocusWindow();
// What xwininfo reports of a window: its rectangle on the screen and its place in its parent; -1
// where it cannot tell.
struct XwininfoGeometry {
    RectI onScreen;
    int inParentX = 0;
    int inParentY = 0;
};
XwininfoGeometry XwininfoOf(unsigned long xid);
// XwininfoOf(xid).onScreen.
RectI OnScreenGeometry(unsigned long xid);
// Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW).
bool SendDeleteWindow(unsigned long xid);
