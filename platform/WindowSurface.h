#pragma once

class Region;
class Surface;

// A native window as the drawing layer sees it: a client area to present finished frames on.
// The host window implements it; GUI thread only.
class WindowSurface {
public:
    virtual ~WindowSurface() = default;
    virtual int ClientWidth() const = 0;   // pixels
    virtual int ClientHeight() const = 0;
    // Copies the frame onto the window at (0, 0), unscaled, only inside the clip (device pixels).
    virtual void Present(const Surface& frame, const Region& clip) = 0;
};
