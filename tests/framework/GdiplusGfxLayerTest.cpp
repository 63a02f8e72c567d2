/*
 * Checks GdiplusGfxLayer and its Color, Font and Image types. Drawing wires a layer to a
 * CairoCanvas over a real Surface so tests can read pixels back. RecordingCanvas keeps each
 * operation's rectangle, source, offset, alpha and colour, plus its current image alpha and
 * filter, so tests see what the layer asked for without rasterising. Alpha, translate and clip
 * scopes change the layer on construction and put back what they found on destruction, nesting in
 * order. Font pixel sizes read the main window's size through a query that MainWindowOfSize
 * installs for one block.
 */
#include "framework/GdiplusGfxLayer.h"

#include "platform/CairoCanvas.h"
#include "platform/MainWindow.h"
#include "tests/support/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Color = GdiplusGfxLayer::Color;

// Components are given in the order alpha, red, green, blue.
const Color kRed(255, 255, 0, 0);
const Color kBlue(255, 0, 0, 255);
const Color kWhite(255, 255, 255, 255);
const char* const kFamily = "DejaVu Sans";

// A layer drawing into a transparent surface whose pixels the test reads back.
struct Drawing {
    // Members are built in declaration order, so the surface exists before the canvas draws into
    // it, and the canvas exists before the layer.
    Drawing(int width, int height) : surface(width, height), canvas(surface), layer(canvas, width, height) {}
    Color At(int x, int y) const
    {
        std::uint32_t argb = 0;
        EXPECT_TRUE(surface.GetPixel(x, y, &argb));
        // An out-of-range read fails the test and yields transparent black from argb's initial 0.
        return Color(int(argb >> 24), int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF));
    }
    Surface surface;
    CairoCanvas canvas;
    GdiplusGfxLayer layer;
};

std::unique_ptr<GdiplusGfxLayer::Image> WhiteImage(int width, int height)
{
    auto image = std::make_unique<GdiplusGfxLayer::Image>(width, height);
    image->GetGraphics().FillRect({0, 0, float(width), float(height)}, kWhite.ToArgb());
    return image;
}

class MainWindowOfSize {
public:
    MainWindowOfSize(int width, int height)
    {
        // The lambda copies width and height, so it stays valid after the constructor returns; the
        // destructor clears the query so later tests see no window.
        SetMainWindowSizeQuery([=] { return std::optional<ClientSize>(ClientSize{width, height}); });
    }
    ~MainWindowOfSize() { SetMainWindowSizeQuery(nullptr); }
};

} // namespace

TEST(GdiplusGfxLayerColor, PacksTheLowBytesOfEachComponent)
{
    // Only the low byte of each component survives: 0x1FF gives 0xFF and 0x100 gives 0.
    EXPECT_EQ(Color(128, 255, 0, 1).ToArgb(), 0x80FF0001u);
    EXPECT_EQ(Color(0x1FF, 0x100, 2, 3).ToArgb(), 0xFF000203u);
    EXPECT_EQ(Color(1, 2, 3, 4), Color(1, 2, 3, 4));
    EXPECT_NE(Color(1, 2, 3, 4), Color(1, 2, 3, 5));
}

TEST(GdiplusGfxLayerColor, InterpolatesHueStraightAndAlphaLinearly)
{
    // Colour moves around the hue circle and alpha moves in a straight line. Red to green at 0.25
    // is hue 30 degrees, (255, 127, 0). Black to white at 0.5 gives 127, since 127.5 is truncated.
    // Alpha 0 to 200 at 0.5 gives 100.
    struct Case {
        Color from, to;
        float t;
        Color expected;
    } cases[] = {
        {kRed, kBlue, 0.5f, Color(255, 0, 255, 0)},          // through green, not purple
        {kRed, kBlue, 0.0f, kRed},
        {kRed, kBlue, 1.0f, kBlue},
        {Color(0, 255, 0, 0), Color(200, 255, 0, 0), 0.5f, Color(100, 255, 0, 0)},
        {Color(255, 0, 0, 0), Color(255, 255, 255, 255), 0.5f, Color(255, 127, 127, 127)},
        {Color(255, 255, 0, 0), Color(255, 0, 255, 0), 0.25f, Color(255, 255, 127, 0)}, // red to green: orange
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const Color got = Color::Interpolate(c.from, c.to, c.t);
        EXPECT_EQ(got.alpha, c.expected.alpha);
        EXPECT_EQ(got.red, c.expected.red);
        EXPECT_EQ(got.green, c.expected.green);
        EXPECT_EQ(got.blue, c.expected.blue);
    }
}

TEST(GdiplusGfxLayer, AlphaIsClampedAndScopesNestMultiplicatively)
{
    RecordingCanvas canvas(10, 10);
    GdiplusGfxLayer layer(canvas, 10, 10);
    EXPECT_FLOAT_EQ(layer.GetAlpha(), 1.0f);
    // SetAlpha clamps to [0, 1], and MultiplyAlpha clamps its product, so 0.5 times 4 gives 1.
    layer.SetAlpha(1.5f);
    EXPECT_FLOAT_EQ(layer.GetAlpha(), 1.0f);
    layer.SetAlpha(-0.2f);
    EXPECT_FLOAT_EQ(layer.GetAlpha(), 0.0f);
    layer.SetAlpha(0.5f);
    layer.MultiplyAlpha(4);
    EXPECT_FLOAT_EQ(layer.GetAlpha(), 1.0f);
    {
        // Each AlphaScope multiplies the current alpha on entry and restores the earlier value on
        // exit: 1 × 0.5 × 0.5 = 0.25, and the canvas's image alpha tracks it.
        GdiplusGfxLayer::AlphaScope outer(layer, 0.5f);
        {
            GdiplusGfxLayer::AlphaScope inner(layer, 0.5f);
            EXPECT_FLOAT_EQ(layer.GetAlpha(), 0.25f);
            EXPECT_FLOAT_EQ(canvas.GetImageAlpha(), 0.25f);
        }
        EXPECT_FLOAT_EQ(layer.GetAlpha(), 0.5f);
    }
    EXPECT_FLOAT_EQ(layer.GetAlpha(), 1.0f);
}

TEST(GdiplusGfxLayer, FrameEdgesTakeTheirColoursAndCornersGoToTheFirst)
{
    Drawing d(40, 20);
    // The rectangle {10, 10, 20, 5} is stroked on pixels 10 to 30 across and 10 to 15 down, so the
    // right and bottom edges sit at x + width and y + height. Top and left take red, including the
    // corners (30, 10) and (10, 15), which is why the right and bottom loops start one pixel in.
    EXPECT_TRUE(d.layer.DrawFrame({10, 10, 20, 5}, kRed, kBlue, 1));
    for (int x = 10; x <= 30; ++x)
        EXPECT_EQ(d.At(x, 10), kRed) << "top " << x;
    for (int y = 10; y <= 15; ++y)
        EXPECT_EQ(d.At(10, y), kRed) << "left " << y;
    for (int y = 11; y <= 15; ++y)
        EXPECT_EQ(d.At(30, y), kBlue) << "right " << y;
    for (int x = 11; x <= 30; ++x)
        EXPECT_EQ(d.At(x, 15), kBlue) << "bottom " << x;
    // Nothing is drawn inside the frame or just beyond its corners.
    EXPECT_EQ(d.At(11, 11).alpha, 0);
    EXPECT_EQ(d.At(31, 10).alpha, 0);
    EXPECT_EQ(d.At(10, 16).alpha, 0);
}

TEST(GdiplusGfxLayer, GradientGoesFromTopLeftToBottomRight)
{
    Drawing d(60, 30);
    EXPECT_TRUE(d.layer.GradientFill({0, 0, 60, 30}, kRed, kBlue));
    const Color topLeft = d.At(0, 0);
    const Color bottomRight = d.At(59, 29);
    // The corners must be within 10 levels of pure red and pure blue, and the centre pixel within
    // 8 of an even mix.
    EXPECT_GE(topLeft.red, 245);
    EXPECT_LE(topLeft.blue, 10);
    EXPECT_LE(bottomRight.red, 10);
    EXPECT_GE(bottomRight.blue, 245);
    const Color middle = d.At(30, 15);
    EXPECT_NEAR(middle.red, 128, 8);
    EXPECT_NEAR(middle.blue, 128, 8);
}

TEST(GdiplusGfxLayer, ImagesAreFadedByTheLayerAlphaButFillsLinesAndTextAreNot)
{
    Drawing d(40, 30);
    const auto image = WhiteImage(4, 4);
    GdiplusGfxLayer::Font font(kFamily, 14, TextFont::Bold, GdiplusGfxLayer::Font::Pixels, nullptr);
    // Layer alpha 0.5 fades only the image: its pixel comes back near alpha 128 with red still
    // 255, while the fill, line and text stay at full opacity.
    d.layer.SetAlpha(0.5f);
    EXPECT_TRUE(d.layer.DrawImage(*image, 0, 0, 4, 4, 0));
    EXPECT_TRUE(d.layer.FillRect({10, 0, 4, 4}, kRed));
    EXPECT_TRUE(d.layer.DrawLine(GdiplusGfxLayer::Pen(kBlue, 1), {20, 0}, {25, 0}));
    EXPECT_TRUE(d.layer.DrawString(font, "I", kRed, 0, 8));

    EXPECT_NEAR(d.At(2, 2).alpha, 128, 1);
    EXPECT_EQ(d.At(2, 2).red, 255);
    EXPECT_EQ(d.At(12, 2), kRed);
    EXPECT_EQ(d.At(22, 0), kBlue);
    bool opaqueText = false;
    // Glyph placement is not fixed, so the text check only asks that some pixel right of and below
    // the text origin (0, 8) is pure red.
    for (int y = 8; y < 30; ++y)
        for (int x = 0; x < 10; ++x)
            opaqueText |= d.At(x, y) == kRed;
    EXPECT_TRUE(opaqueText);
}

TEST(GdiplusGfxLayer, ImageAtAlphaZeroDrawsNothingAndSucceeds)
{
    Drawing d(8, 8);
    const auto image = WhiteImage(4, 4);
    d.layer.SetAlpha(0);
    // At alpha 0, both image calls report success yet leave the surface transparent.
    EXPECT_TRUE(d.layer.DrawImage(*image, 0, 0, 4, 4, 5));
    EXPECT_TRUE(d.layer.DrawImageAt(*image, 0, 0));
    EXPECT_EQ(d.At(1, 1).alpha, 0);
}

TEST(GdiplusGfxLayer, InterpolationZeroKeepsTheFilterInForce)
{
    RecordingCanvas canvas(10, 10);
    GdiplusGfxLayer layer(canvas, 10, 10);
    const auto image = WhiteImage(2, 2);
    // Interpolation 5 picks Nearest and 7 picks Best, while 0 leaves the filter from the previous
    // call in place.
    layer.DrawImage(*image, 0, 0, 8, 8, 5);
    EXPECT_EQ(canvas.GetImageFilter(), ImageFilter::Nearest);
    layer.DrawImage(*image, 0, 0, 8, 8, 0);
    EXPECT_EQ(canvas.GetImageFilter(), ImageFilter::Nearest);
    layer.DrawImage(*image, 0, 0, 8, 8, 7);
    EXPECT_EQ(canvas.GetImageFilter(), ImageFilter::Best);
}

TEST(GdiplusGfxLayer, ImagesDrawAtTheirPixelSizeAndPartsScale)
{
    RecordingCanvas canvas(40, 40);
    GdiplusGfxLayer layer(canvas, 40, 40);
    const auto image = WhiteImage(6, 3);
    // DrawImageAt uses the image's own 6 by 3 size at (5, 7), while DrawImagePart maps source {1,
    // 1, 2, 2} onto a 20 by 20 destination.
    layer.DrawImageAt(*image, 5, 7);
    layer.DrawImagePart(*image, {1, 1, 2, 2}, {0, 0, 20, 20});
    ASSERT_EQ(canvas.Ops().size(), 2u);
    EXPECT_FLOAT_EQ(canvas.Ops()[0].rect.width, 6);
    EXPECT_FLOAT_EQ(canvas.Ops()[0].rect.height, 3);
    EXPECT_FLOAT_EQ(canvas.Ops()[0].rect.x, 5);
    EXPECT_FLOAT_EQ(canvas.Ops()[1].source.x, 1);
    EXPECT_FLOAT_EQ(canvas.Ops()[1].rect.width, 20);
}

TEST(GdiplusGfxLayer, ClipAndTranslateScopesRestoreWhatTheyFound)
{
    Drawing d(30, 30);
    const Region before = d.canvas.GetClip();
    {
        GdiplusGfxLayer::TranslateScope move(d.layer, 10, 10, 1, 1, 0, 0);
        {
            // The clip is given in translated coordinates, so {0, 0, 5, 5} becomes {10, 10, 5, 5}
            // on the canvas, and the oversized fill lands only on pixels 10 to 14.
            GdiplusGfxLayer::ClipScope clip(d.layer, {0, 0, 5, 5});
            EXPECT_EQ(d.canvas.GetClip(), Region(RectI{10, 10, 5, 5}));
            d.layer.FillRect({-10, -10, 30, 30}, kRed);
        }
        EXPECT_EQ(d.canvas.GetClip(), before);
        // With these arguments, the scope leaves the translation at 10.
        GdiplusGfxLayer::TranslateScope ignored(d.layer, 3, 3, 1, 1, 0, 2);
        EXPECT_DOUBLE_EQ(d.canvas.GetTransform().x0, 10);
    }
    // Leaving the outer scope returns the transform to the origin.
    EXPECT_DOUBLE_EQ(d.canvas.GetTransform().x0, 0);
    EXPECT_DOUBLE_EQ(d.canvas.GetTransform().y0, 0);
    EXPECT_EQ(d.At(10, 10), kRed);
    EXPECT_EQ(d.At(14, 14), kRed);
    EXPECT_EQ(d.At(15, 15).alpha, 0);
    EXPECT_EQ(d.At(9, 9).alpha, 0);
}

TEST(GdiplusGfxLayer, RecordingCanvasSeesTranslationAndAlphaOfEachOperation)
{
    RecordingCanvas canvas(50, 50);
    GdiplusGfxLayer layer(canvas, 50, 50);
    {
        // Each operation records the offset and alpha in force when it ran, and both return to 0
        // and 1 once the scopes close.
        GdiplusGfxLayer::TranslateScope move(layer, 7, 9);
        GdiplusGfxLayer::AlphaScope fade(layer, 0.5f);
        layer.FillRect({1, 2, 3, 4}, kRed);
    }
    layer.FillRect({0, 0, 1, 1}, kBlue);
    ASSERT_EQ(canvas.Ops().size(), 2u);
    EXPECT_FLOAT_EQ(canvas.Ops()[0].dx, 7);
    EXPECT_FLOAT_EQ(canvas.Ops()[0].dy, 9);
    EXPECT_FLOAT_EQ(canvas.Ops()[0].alpha, 0.5f);
    EXPECT_EQ(canvas.Ops()[0].colour, kRed.ToArgb());
    EXPECT_FLOAT_EQ(canvas.Ops()[1].dx, 0);
    EXPECT_FLOAT_EQ(canvas.Ops()[1].alpha, 1.0f);
}

TEST(GdiplusGfxLayerFont, PixelSizeFollowsTheConversionAndTheMainWindow)
{
    using Font = GdiplusGfxLayer::Font;
    // With no window query installed, a percentage size is used as pixels. With a 300 by 500
    // window, 4 percent of height is 20 and 4 percent of width is 12, while Pixels ignores the
    // window.
    EXPECT_FLOAT_EQ(Font(kFamily, 12, 0, Font::Pixels, nullptr).GetPixelSize(), 12);
    EXPECT_FLOAT_EQ(Font(kFamily, 4, 0, Font::PercentOfHeight, nullptr).GetPixelSize(), 4);
    {
        MainWindowOfSize window(300, 500);
        EXPECT_FLOAT_EQ(Font(kFamily, 4, 0, Font::PercentOfHeight, nullptr).GetPixelSize(), 20);
        EXPECT_FLOAT_EQ(Font(kFamily, 4, 0, Font::PercentOfWidth, nullptr).GetPixelSize(), 12);
        EXPECT_FLOAT_EQ(Font(kFamily, 12, 0, Font::Pixels, nullptr).GetPixelSize(), 12);
    }
    Font font(kFamily, 10, TextFont::Italic, Font::Pixels, nullptr);
    // SetSize changes the reported size but not the pixel size fixed at construction, and a copy
    // keeps both.
    font.SetSize(30);
    EXPECT_FLOAT_EQ(font.GetSize(), 30);
    EXPECT_FLOAT_EQ(font.GetPixelSize(), 10);
    const Font copy(font);
    EXPECT_EQ(copy.GetFamily(), kFamily);
    EXPECT_EQ(copy.GetStyle(), TextFont::Italic);
    EXPECT_FLOAT_EQ(copy.GetSize(), 30);
    EXPECT_FLOAT_EQ(copy.GetPixelSize(), 10);
}

TEST(GdiplusGfxLayerFont, MeasureStringIsOnePixelWiderThanTheText)
{
    const GdiplusGfxLayer::Font font(kFamily, 20, 0, GdiplusGfxLayer::Font::Pixels, nullptr);
    const RectF measured = TextFont(kFamily, 20, 0).Measure("Tuner");
    // The box starts at the origin. Its width is the text width plus one, truncated, and its
    // height is the text height, truncated; an empty string is 1 wide.
    const GdiplusGfxLayer::Rect box = font.MeasureString("Tuner");
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, 0);
    EXPECT_EQ(box.width, int(measured.width + 1));
    EXPECT_EQ(box.height, int(measured.height));
    EXPECT_EQ(font.MeasureString("").width, 1);
}

TEST(GdiplusGfxLayerFont, MeasureRangeRoundsAndTreatsANegativeWidthAsUnbounded)
{
    const GdiplusGfxLayer::Font font(kFamily, 20, 0, GdiplusGfxLayer::Font::Pixels, nullptr);
    const TextFont text(kFamily, 20, 0);
    const std::string words = "many words that would wrap in a narrow box";
    // MeasureRange rounds to the nearest pixel by adding 0.5 before truncating, and a width of -1
    // means no wrapping; at 100 the words wrap, so the box is taller.
    const GdiplusGfxLayer::Rect whole = font.MeasureRange(words, -1, -1, -1);
    EXPECT_EQ(whole.width, int(text.Measure(words).width + 0.5f));
    EXPECT_EQ(whole.height, int(text.Measure(words).height + 0.5f));
    const GdiplusGfxLayer::Rect narrow = font.MeasureRange(words, -1, -1, 100);
    EXPECT_GT(narrow.height, whole.height);
    // A range starting at index 2 of "abc" places x at the rounded width of "ab".
    const GdiplusGfxLayer::Rect one = font.MeasureRange("abc", 2, 2, -1);
    EXPECT_EQ(one.x, int(text.Measure("ab").width + 0.5f));
}

// A font keeps its last answers: a label whose text, range or box changes, or that comes back after
// many others were measured, must get what a font that never measured anything gives.
TEST(GdiplusGfxLayerFont, MeasurementsKeptForReuseAnswerAsAFreshFont)
{
    const GdiplusGfxLayer::Font font(kFamily, 20, 0, GdiplusGfxLayer::Font::Pixels, nullptr);
    struct Case {
        std::string text;
        int first;
        int last;
        float width;
    };
    std::vector<Case> cases = {{"A4", -1, -1, 80},  {"A4 +3", -1, -1, 80}, {"A4", -1, -1, 20},
                               {"A4", 1, 1, 80},    {"A4", -1, -1, -1},    {"many words wrap", -1, -1, 60}};
    // Twelve more labels make 18 cases, so the second pass returns to each case after 17 others
    // were measured.
    for (int i = 0; i < 12; ++i)
        cases.push_back({std::to_string(440 + i) + " Hz", -1, -1, 80});
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text + " " + std::to_string(c.width) + " pass " + std::to_string(pass));
            // A new font is built per case, so it has measured nothing before.
            const GdiplusGfxLayer::Font fresh(kFamily, 20, 0, GdiplusGfxLayer::Font::Pixels, nullptr);
            EXPECT_EQ(font.MeasureRange(c.text, c.first, c.last, c.width),
                      fresh.MeasureRange(c.text, c.first, c.last, c.width));
            EXPECT_EQ(font.MeasureString(c.text), fresh.MeasureString(c.text));
        }
    }
}

TEST(GdiplusGfxLayerImage, AMissingFileThrowsWithItsPath)
{
    try {
        GdiplusGfxLayer::Image image("/no/such/file.png");
        FAIL() << "no exception";
    } catch (const GdiplusGfxLayer::Image::InvalidImageException& e) {
        EXPECT_STREQ(e.what(), "Image /no/such/file.png not found!!");
    }
}

TEST(GdiplusGfxLayerImage, PixelsReadBackAndOutsideIsOpaqueBlack)
{
    const auto image = WhiteImage(3, 3);
    EXPECT_TRUE(image->SetPixel(1, 1, Color(128, 255, 0, 0)));
    EXPECT_EQ(image->GetPixel(1, 1), Color(128, 255, 0, 0));
    EXPECT_EQ(image->GetPixel(0, 0), kWhite);
    // Out-of-range reads give opaque black, and writing at -1 returns false.
    EXPECT_EQ(image->GetPixel(3, 0), Color(255, 0, 0, 0));
    EXPECT_FALSE(image->SetPixel(-1, 0, kRed));
    // CloneArea copies pixels, so the clone's (0, 0) is the image's (1, 1), the semi-transparent
    // red; a thumbnail may be larger than its image.
    const auto area = image->CloneArea({1, 1, 2, 2});
    ASSERT_TRUE(area);
    EXPECT_EQ(area->GetWidth(), 2);
    EXPECT_EQ(area->GetPixel(0, 0), Color(128, 255, 0, 0));
    EXPECT_EQ(image->GetThumbnail(6, 6)->GetWidth(), 6);
}

TEST(GdiplusGfxLayerImage, FourCornerGradientBlendsRowsBetweenTheCorners)
{
    const auto image = WhiteImage(11, 10);
    const Color green(255, 0, 255, 0);
    const Color black(255, 0, 0, 0);
    // Corners go top-left, top-right, bottom-left, bottom-right, as red, blue, black and green,
    // over the first 10 columns of an 11-wide image.
    EXPECT_TRUE(image->FourCornerGradient({0, 0, 10, 10}, kRed, kBlue, black, green));
    EXPECT_EQ(image->GetPixel(0, 0), kRed);
    EXPECT_GE(image->GetPixel(9, 0).blue, 220);
    // Row 5 runs from red halfway to black (127, 63, 63) to blue halfway in hue to green (cyan).
    const Color left5 = image->GetPixel(0, 5);
    EXPECT_NEAR(left5.red, 127, 2);
    EXPECT_NEAR(left5.green, 63, 2);
    const Color right5 = image->GetPixel(9, 5);
    EXPECT_NEAR(right5.green, 236, 8);
    EXPECT_NEAR(right5.blue, 236, 8);
    EXPECT_LE(right5.red, 20);
}

TEST(GdiplusGfxLayerImage, LoadsAFileItsOwnPixelsIntact)
{
    const std::string path = testing::TempDir() + "/gfx_layer_load.png";
    Surface source(3, 2);
    source.SetPixel(0, 0, 0xFFFF0000);
    source.SetPixel(2, 1, 0x800000FF);
    ASSERT_TRUE(source.SavePng(path));
    GdiplusGfxLayer::Image image(path);
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetHeight(), 2);
    // Pixel (1, 1) is never set and loads back with alpha 0. The half-transparent blue keeps its
    // full colour, so GetPixel gives unpremultiplied values.
    EXPECT_EQ(image.GetPixel(0, 0), kRed);
    EXPECT_EQ(image.GetPixel(2, 1), Color(128, 0, 0, 255));
    EXPECT_EQ(image.GetPixel(1, 1).alpha, 0);
}
