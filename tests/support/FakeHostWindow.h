#pragma once

#include "platform/HostWindow.h"
#include "platform/Surface.h"

#include <cstdint>
#include <string>
#include <vector>

// A host window in memory for tests: its screen is a Surface that Present copies frames into
// through the clip; every call on it is recorded by name; the test scripts its size, place on the
// screen, visibility and modifier keys through the public fields.
class FakeHostWindow : public HostWindow {
public:
    FakeHostWindow(int width, int height);

    int ClientWidth() const override { return width; }
    int ClientHeight() const override { return height; }
    void Present(const Surface& frame, const Region& clip) override;
    ScreenPoint ClientOrigin() const override { return origin; }
    bool IsVisible() const override { return visible; }
    void SetFocus() override;
    void SetCapture() override;
    void ReleaseCapture() override;
    bool IsLeftControlDown() const override { return leftControlDown; }
    bool IsShiftDown() const override { return shiftDown; }

    // Straight ARGB of one pixel of the window's screen; 0 outside it.
    std::uint32_t ScreenPixel(int x, int y) const;

    int width;
    int height;
    ScreenPoint origin;
    bool visible = true;
    bool leftControlDown = false;
    bool shiftDown = false;
    bool focused = false;
    bool captured = false;
    Surface screen;                  // what has been presented, sized at construction
    std::vector<std::string> calls;  // "Present", "SetFocus", "SetCapture", "ReleaseCapture"
};
