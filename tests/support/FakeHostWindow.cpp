/*
 * Each recorded HostWindow call appends its name to calls and sets its flag. Present draws the
 * frame onto the screen surface at the origin, limited to the clip.
 */
#include "tests/support/FakeHostWindow.h"

#include "platform/CairoCanvas.h"

FakeHostWindow::FakeHostWindow(int width, int height) : width(width), height(height), screen(width, height)
{
}

void FakeHostWindow::Present(const Surface& frame, const Region& clip)
{
    calls.push_back("Present");
    CairoCanvas canvas(screen);
    canvas.SetClip(clip);
    // Source and destination rectangles are equal, so the frame is copied unscaled to the window's
    // top left.
    const RectF whole{0, 0, float(frame.Width()), float(frame.Height())};
    canvas.DrawImage(frame, whole, whole);
}

void FakeHostWindow::SetFocus()
{
    calls.push_back("SetFocus");
    focused = true;
}

void FakeHostWindow::SetCapture()
{
    calls.push_back("SetCapture");
    captured = true;
}

void FakeHostWindow::ReleaseCapture()
{
    calls.push_back("ReleaseCapture");
    captured = false;
}

std::uint32_t FakeHostWindow::ScreenPixel(int x, int y) const
{
    // Stays 0 when GetPixel writes nothing, as for a point outside the screen.
    std::uint32_t argb = 0;
    screen.GetPixel(x, y, &argb);
    return argb;
}
