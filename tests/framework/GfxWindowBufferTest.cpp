/*
 * Tests the window buffer against a window whose screen is an in-memory surface, covering layer
 * reuse across refreshes, presenting through a clip, and turning the rendering's alpha into a
 * window region.
 */
#include "framework/GfxWindowBuffer.h"

#include "platform/CairoCanvas.h"

#include <gtest/gtest.h>

namespace {

// A window whose screen is a surface: Present copies the frame into it through the clip.
class SurfaceWindow : public WindowSurface {
public:
    SurfaceWindow(int width, int height) : width(width), height(height), screen(width, height) {}
    int ClientWidth() const override { return width; }
    int ClientHeight() const override { return height; }
    // Draws the whole frame at the origin at its own size, so only the clip limits what reaches
    // the screen. Each call is counted.
    void Present(const Surface& frame, const Region& clip) override
    {
        CairoCanvas canvas(screen);
        canvas.SetClip(clip);
        canvas.DrawImage(frame, {0, 0, float(frame.Width()), float(frame.Height())},
                         {0, 0, float(frame.Width()), float(frame.Height())});
        ++presents;
    }
    std::uint32_t ScreenPixel(int x, int y) const
    {
        // Starts at zero, so a pixel never drawn, or a failed read, reads as 0.
        std::uint32_t argb = 0;
        screen.GetPixel(x, y, &argb);
        return argb;
    }

    int width;
    int height;
    Surface screen;
    int presents = 0;
};

const GdiplusGfxLayer::Color kRed(255, 255, 0, 0);

} // namespace

TEST(GfxWindowBuffer, RefreshKeepsTheLayerUntilTheWindowSizeChanges)
{
    SurfaceWindow window(40, 30);
    GfxWindowBuffer buffer(window);
    EXPECT_EQ(buffer.GetLayer().GetWidth(), 40);
    GdiplusGfxLayer* first = &buffer.GetLayer();
    first->SetAlpha(0.5f);
    // With the client size unchanged, Refresh keeps the same layer object and the alpha set on it.
    buffer.Refresh();
    EXPECT_EQ(&buffer.GetLayer(), first);
    EXPECT_FLOAT_EQ(buffer.GetLayer().GetAlpha(), 0.5f);

    // Changing the width the window reports makes the next Refresh build a new layer and back
    // buffer at 50 wide, with alpha back at 1.
    window.width = 50;
    buffer.Refresh();
    EXPECT_EQ(buffer.GetLayer().GetWidth(), 50);
    EXPECT_EQ(buffer.GetBackBuffer().GetWidth(), 50);
    EXPECT_FLOAT_EQ(buffer.GetLayer().GetAlpha(), 1.0f);
}

TEST(GfxWindowBuffer, PresentCopiesOnlyTheClippedArea)
{
    SurfaceWindow window(20, 20);
    GfxWindowBuffer buffer(window);
    // The clip covers x and y from 5 to 14, so (5,5) and (14,14) are its corners.
    buffer.SetClipRegion(Region(RectI{5, 5, 10, 10}));
    buffer.GetLayer().FillRect({0, 0, 20, 20}, kRed);
    buffer.Present();
    EXPECT_EQ(window.presents, 1);
    EXPECT_EQ(window.ScreenPixel(5, 5), kRed.ToArgb());
    EXPECT_EQ(window.ScreenPixel(14, 14), kRed.ToArgb());
    // Pixel (4,4) lies outside the clip. The screen stays zero there, and the back buffer also has
    // alpha 0 although the layer was filled everywhere.
    EXPECT_EQ(window.ScreenPixel(4, 4), 0u);
    EXPECT_EQ(buffer.GetBackBuffer().GetPixel(4, 4).alpha, 0);
}

// The shape comes from the rendering's own alpha: a faint shadow (alpha below 10) and the
// untouched background are cut away, the opaque panel stays.
TEST(GfxWindowBuffer, ImageToRegionKeepsOnlyThePixelsThatAreOpaqueEnough)
{
    SurfaceWindow window(30, 20);
    GfxWindowBuffer buffer(window);
    buffer.GetLayer().FillRect({0, 0, 30, 20}, GdiplusGfxLayer::Color(9, 0, 0, 0));
    buffer.GetLayer().FillRect({4, 3, 10, 8}, kRed);
    // Alpha 9 is cut and alpha 10 kept, so a pixel counts from alpha 10 up. The expected region is
    // the panel plus this 2x2 square.
    buffer.GetLayer().FillRect({20, 3, 2, 2}, GdiplusGfxLayer::Color(10, 0, 0, 0));
    Region expected(RectI{4, 3, 10, 8});
    expected.Union(RectI{20, 3, 2, 2});
    EXPECT_EQ(buffer.ImageToRegion(), expected);
}
