/*
 * Tests CairoCanvas drawing into a Surface, judged only by the pixels it leaves there. Painted
 * gathers every pixel with nonzero alpha into a Region, so most cases compare the painted area
 * with an expected rectangle or region. The cases cover pixel-exact fills and thin lines, line
 * caps, joined traces that paint each pixel once, a repeating gradient, image alpha and scaling,
 * clip read-back in device pixels, the order in which transforms combine, text placement and
 * wrapping, and IsVisible agreeing with what FillRect paints.
 */
#include "platform/CairoCanvas.h"
#include "platform/Surface.h"
#include "platform/TextFont.h"

#include <gtest/gtest.h>

namespace {

constexpr Argb kRed = 0xFFFF0000;
constexpr Argb kBlue = 0xFF0000FF;
constexpr Argb kWhite = 0xFFFFFFFF;

Argb PixelAt(const Surface& s, int x, int y)
{
    // The starting value shows only if GetPixel writes nothing, and EXPECT_TRUE reports that case
    // as well.
    std::uint32_t argb = 0xDEADBEEF;
    EXPECT_TRUE(s.GetPixel(x, y, &argb));
    return argb;
}

// The pixels of the surface that are not transparent, as a region.
Region Painted(const Surface& s)
{
    Region r;
    // The top byte of an Argb is alpha, as the constants above show, so any nonzero alpha counts
    // as painted.
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (PixelAt(s, x, y) >> 24)
                r.Union(RectI{x, y, 1, 1});
    return r;
}

// Shift 16 picks the red byte and shift 0 the blue byte.
int Channel(Argb argb, int shift)
{
    return int((argb >> shift) & 0xFF);
}

} // namespace

// The rectangle at 2,3 of size 4x5 covers x 2..5 and y 3..7 with no soft edge, so the corner pixel
// (5,7) is fully red.
TEST(CairoCanvas, FillCoversExactlyTheRectanglesPixels)
{
    Surface s(12, 12);
    CairoCanvas canvas(s);
    canvas.FillRect({2, 3, 4, 5}, kRed);
    EXPECT_EQ(Painted(s), Region(RectI{2, 3, 4, 5}));
    EXPECT_EQ(PixelAt(s, 2, 3), kRed);
    EXPECT_EQ(PixelAt(s, 5, 7), kRed);
}

TEST(CairoCanvas, ThinLinesCoverBothEndPixels)
{
    struct Case {
        PointF from, to;
        // A one-pixel line between whole coordinates covers both end pixels in either direction:
        // 1..6 across is six pixels, and 2..9 down is eight.
        RectI covered;
    } cases[] = {
        {{1, 1}, {6, 1}, {1, 1, 6, 1}},
        {{6, 1}, {1, 1}, {1, 1, 6, 1}},
        {{3, 2}, {3, 9}, {3, 2, 1, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " - " << c.to.x << "," << c.to.y);
        Surface s(12, 12);
        CairoCanvas canvas(s);
        canvas.DrawLine(LineStyle{kBlue, 1}, c.from, c.to);
        EXPECT_EQ(Painted(s), Region(c.covered));
    }
}

TEST(CairoCanvas, CappedLinesPaintBeyondTheirFlatShape)
{
    Surface flat(30, 30), capped(30, 30);
    CairoCanvas a(flat), b(capped);
    LineStyle style{kBlue, 3};
    a.DrawLine(style, {5, 15}, {20, 15});
    style.startCap = LineCap::Round;
    style.endCap = LineCap::ArrowAnchor;
    b.DrawLine(style, {5, 15}, {20, 15});
    // The round start and arrow end add paint beyond the flat line. The 3-wide line around y 15
    // cannot reach rows above 13, so only the arrow head can.
    Region outside = Painted(capped);
    EXPECT_NE(outside, Painted(flat));
    outside.Intersect(RectI{0, 0, 30, 13}); // the arrow head is wider than the line
    EXPECT_FALSE(outside.IsEmpty());
}

// A trace of lines cover at least what its lines cover one by one, and a translucent pen does not
// darken the pixels where they meet.
TEST(CairoCanvas, LinesStrokedTogetherCoverTheirLinesAndPaintEachPixelOnce)
{
    const std::vector<PointF> zigzag{{1, 10}, {2, 2}, {3, 18}, {4, 9}, {5, 9}, {6, 15}, {12, 1}};
    for (const float width : {1.0f, 2.0f, 3.0f}) {
        SCOPED_TRACE(width);
        Surface apart(16, 20), together(16, 20);
        CairoCanvas one(apart), all(together);
        // Half-transparent red makes overlaps visible: a pixel painted twice would show alpha
        // above 0x80.
        const LineStyle style{0x80FF0000, width};
        for (std::size_t i = 1; i < zigzag.size(); ++i)
            one.DrawLine(style, zigzag[i - 1], zigzag[i]);
        all.DrawLines(style, zigzag);

        Region both = Painted(together);
        both.Union(Painted(apart));
        // The union with the separate segments equals the trace alone, so the trace covers at
        // least everything the segments do.
        EXPECT_EQ(both, Painted(together));
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 16; ++x) {
                if (const Argb pixel = PixelAt(together, x, y)) {
                    EXPECT_NEAR(int(pixel >> 24), 0x80, 1) << x << "," << y;
                }
            }
        }
    }
    Surface s(4, 4);
    CairoCanvas canvas(s);
    // A single point and an empty list both draw nothing.
    canvas.DrawLines(LineStyle{kRed, 2}, {{1, 1}});
    canvas.DrawLines(LineStyle{kRed, 2}, {});
    EXPECT_TRUE(Painted(s).IsEmpty());
}

TEST(CairoCanvas, GradientRunsCornerToCornerAndRepeats)
{
    Surface s(40, 1);
    CairoCanvas canvas(s);
    // Red at x 0 turns to blue at x 20 across a 40-wide strip, so the ramp repeats once. At x 10,
    // t is 0.5, giving about 127 in both red and blue.
    canvas.GradientFill({0, 0, 40, 1}, {0, 0}, kRed, {20, 0}, kBlue);
    EXPECT_EQ(PixelAt(s, 0, 0), kRed);
    for (int x : {5, 10, 19}) {
        const double t = x / 20.0; // pixel centres lie on whole coordinates, as in GDI+
        EXPECT_NEAR(Channel(PixelAt(s, x, 0), 16), 255 * (1 - t), 2) << x;
        EXPECT_NEAR(Channel(PixelAt(s, x, 0), 0), 255 * t, 2) << x;
    }
    // Pixel x equals pixel x+20, so past its end the gradient starts again rather than holding the
    // last colour.
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(PixelAt(s, x, 0), PixelAt(s, x + 20, 0)) << x;
}

TEST(CairoCanvas, ImageAlphaFadesImagesOnly)
{
    Surface image(2, 2);
    CairoCanvas(image).FillRect({0, 0, 2, 2}, kWhite);

    Surface s(10, 4);
    CairoCanvas canvas(s);
    // At alpha 0.5 the white image lands with about 128 alpha and full colour bytes. The red fill
    // drawn after it stays opaque, and (2,1) is just past the 2x2 image, so it stays empty.
    canvas.SetImageAlpha(0.5f);
    canvas.DrawImage(image, {0, 0, 2, 2}, {0, 0, 2, 2});
    canvas.FillRect({4, 0, 2, 2}, kRed);
    EXPECT_NEAR(int(PixelAt(s, 1, 1) >> 24), 128, 1);
    EXPECT_EQ(PixelAt(s, 1, 1) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(PixelAt(s, 5, 1), kRed);
    EXPECT_EQ(PixelAt(s, 2, 1), 0u);
}

TEST(CairoCanvas, ImagesScaleIntoTheDestination)
{
    Surface image(2, 1);
    image.SetPixel(0, 0, kRed);
    image.SetPixel(1, 0, kBlue);
    Surface s(8, 2);
    CairoCanvas canvas(s);
    // Nearest filtering of a 2x1 source into 8x2 gives each source pixel a 4x2 block: x 0..3 red
    // and x 4..7 blue, with no blend at the boundary.
    canvas.SetImageFilter(ImageFilter::Nearest);
    canvas.DrawImage(image, {0, 0, 2, 1}, {0, 0, 8, 2});
    EXPECT_EQ(PixelAt(s, 0, 0), kRed);
    EXPECT_EQ(PixelAt(s, 3, 1), kRed);
    EXPECT_EQ(PixelAt(s, 4, 0), kBlue);
    EXPECT_EQ(PixelAt(s, 7, 1), kBlue);
}

TEST(CairoCanvas, ClipIsReadBackInDevicePixelsAndLimitsDrawing)
{
    Surface s(20, 20);
    CairoCanvas canvas(s);
    // With no clip set, the clip is the whole surface.
    EXPECT_EQ(canvas.GetClip(), Region(RectI{0, 0, 20, 20}));

    canvas.Translate(5, 5);
    canvas.IntersectClip({0, 0, 4, 4});
    // The clip is given in translated space and read back moved by 5,5 into device pixels. A fill
    // far larger than the surface paints only that box.
    EXPECT_EQ(canvas.GetClip(), Region(RectI{5, 5, 4, 4}));
    canvas.FillRect({-5, -5, 20, 20}, kRed);
    EXPECT_EQ(Painted(s), Region(RectI{5, 5, 4, 4}));

    Region twoBoxes(RectI{0, 0, 2, 2});
    twoBoxes.Union(RectI{10, 10, 3, 3});
    // SetClip takes the region in device pixels, because after Translate(5,5) the clip reads back
    // unshifted.
    canvas.SetClip(twoBoxes);
    EXPECT_EQ(canvas.GetClip(), twoBoxes);
    // An empty region clips everything away rather than removing the clip.
    canvas.SetClip(Region());
    EXPECT_TRUE(canvas.GetClip().IsEmpty());
}

TEST(CairoCanvas, TransformsApplyBeforeTheCurrentOne)
{
    Surface s(20, 20);
    CairoCanvas canvas(s);
    canvas.Translate(10, 0);
    canvas.Scale(2, 2);
    canvas.FillRect({1, 1, 1, 1}, kRed); // (1,1) scaled to (2,2), then moved to (12,2)
    EXPECT_EQ(Painted(s), Region(RectI{12, 2, 2, 2}));
    const Affine t = canvas.GetTransform();
    EXPECT_DOUBLE_EQ(t.x0, 10);
    EXPECT_DOUBLE_EQ(t.xx, 2);
}

TEST(CairoCanvas, TextIsDrawnInsideItsMeasuredBox)
{
    const TextFont font("DejaVu Sans", 20, TextFont::Regular);
    Surface s(120, 40);
    CairoCanvas canvas(s);
    // Image alpha is set to 0.25 to show that text ignores it; if the text were faded, no pixel
    // could be fully red.
    canvas.SetImageAlpha(0.25f);
    canvas.DrawText(font, "Hello", kRed, {10, 5});
    const RectF box = font.Measure("Hello");
    const Region painted = Painted(s);
    ASSERT_FALSE(painted.IsEmpty());
    Region outside = painted;
    // The measured box, one pixel larger each way, placed at the draw point. Intersecting with it
    // must leave painted unchanged, so no pixel falls outside.
    Region inside(RectI{10, 5, int(box.width) + 1, int(box.height) + 1});
    outside.Intersect(inside);
    EXPECT_EQ(outside, painted);

    int opaque = 0;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            opaque += PixelAt(s, x, y) == kRed;
    EXPECT_GT(opaque, 20) << "text is not faded by the image alpha";
}

TEST(CairoCanvas, TextInARectangleWrapsAndDropsLinesThatDoNotFit)
{
    const TextFont font("DejaVu Sans", 10, TextFont::Regular);
    // The height of one line of this font, used to size a box two lines high.
    const float lineHeight = font.Measure("x").height;
    Surface wide(200, 60), narrow(200, 60);
    CairoCanvas(wide).DrawTextInRect(font, "one two three", kRed, {0, 0, 200, 60}, TextAlignment::Near,
                                     TextTrimming::None);
    // At 30 wide, "one two three" must wrap, and the box is two lines high, so any third line is
    // dropped: paint ends within two line heights.
    CairoCanvas(narrow).DrawTextInRect(font, "one two three", kRed, {0, 0, 30, lineHeight * 2},
                                       TextAlignment::Near, TextTrimming::None);
    // In the wide box all the text fits on one line.
    EXPECT_LT(Painted(wide).Bounds().height, int(lineHeight) + 1);
    const RectI twoLines = Painted(narrow).Bounds();
    EXPECT_GT(twoLines.y + twoLines.height, int(lineHeight));
    EXPECT_LE(twoLines.y + twoLines.height, int(lineHeight * 2) + 1);

    Surface right(200, 20);
    CairoCanvas(right).DrawTextInRect(font, "x", kRed, {0, 0, 200, 20}, TextAlignment::Far, TextTrimming::None);
    // Far alignment puts the single "x" near the right edge of the 200-wide box.
    EXPECT_GT(Painted(right).Bounds().x, 180);
}

// Whether a rectangle can be drawn at all is what filling it paints, under any clip and transform.
TEST(CairoCanvas, ARectangleIsVisibleExactlyWhenFillingItPaintsAPixel)
{
    // Translate(1,0) shifts the rectangles but not a clip set before it, so some rectangles land
    // on clip edges. For example 11,12 1x1 moves to 12,12, just inside the second box.
    Region twoBoxes(RectI{2, 2, 4, 4});
    twoBoxes.Union(RectI{12, 10, 5, 3});
    const RectF rects[] = {
        {0, 0, 2, 2}, {0, 0, 3, 3}, {6, 6, 6, 4}, {7, 3, 4, 10}, {11, 12, 1, 1}, {16.5f, 12.5f, 2, 2}, {-9, -9, 40, 40},
    };
    for (const RectF& r : rects) {
        // clipped 0 has no clip, 1 has the two boxes, and 2 also cuts to translated x 10 and
        // beyond, which is device x 11 and beyond.
        for (int clipped = 0; clipped < 3; ++clipped) {
            SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " " << r.width << "x" << r.height << " clip " << clipped);
            Surface s(20, 20);
            CairoCanvas canvas(s);
            if (clipped >= 1)
                canvas.SetClip(twoBoxes);
            canvas.Translate(1, 0);
            if (clipped == 2)
                canvas.IntersectClip({10, 0, 10, 20});
            // IsVisible is asked before the fill, so its answer cannot depend on what the fill
            // paints.
            const bool visible = canvas.IsVisible(r);
            canvas.FillRect(r, kRed);
            EXPECT_EQ(visible, !Painted(s).IsEmpty());
        }
    }
}
