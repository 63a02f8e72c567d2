#include "vis/SignalVis.h"

#include "framework/xml/XMLLoadSave.h"
#include "tests/vis/SignalDocuments.h"
#include "tests/vis/VisDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vis_test;

namespace {

constexpr std::uint32_t kNothing = 0;

struct Signal {
    Signal() : document(kFixtures + "/SignalVis.xml") { EXPECT_TRUE(document.LoadFile()); }
    TiXmlElement* Root() { return document.RootElement(); }
    VectorSource Source() { return [this]() -> std::vector<float>& { return values; }; }
    XmlDocument document;
    std::vector<float> values;
};

int Alpha(std::uint32_t argb) { return static_cast<int>(argb >> 24); }
// Pens of width 1 cover half of the pixels on each side, so pixels read lighter or, where
// strokes meet, darker than the pen itself: faint and dark are told apart, not matched exactly.
bool Faint(std::uint32_t argb) { return Alpha(argb) < 64; }
bool Dark(std::uint32_t argb) { return Alpha(argb) > 200; }

} // namespace

TEST(OScope, TracesTheBlockWithPositiveSamplesBelowTheMiddle)
{
    // 102 high: a line of 2 leaves 100, so a sample of 1.0 lies 50 below the middle at 51.
    Signal s;
    s.values.assign(40, 1.0f);
    OScope scope(s.Root(), s.Source());
    Drawing d(40, 110);
    scope.Draw(d.layer, 0, 0, 40, 102);
    EXPECT_EQ(d.At(20, 101), kGreen);
    EXPECT_EQ(d.At(20, 51), kNothing);

    s.values.assign(40, 0.0f);
    Drawing flat(40, 110);
    scope.Draw(flat.layer, 0, 0, 40, 102);
    EXPECT_EQ(flat.At(20, 51), kGreen);
}

TEST(OScope, AHotSawtoothRunsAlongTheEdgesInOnePieceAndStaysInside)
{
    // Teeth from -1.5 to 1.5: a third of each lies beyond the trace's range, past the edges.
    constexpr int kWidth = 60;
    constexpr int kTop = 10;
    constexpr int kHeight = 42;
    constexpr int kTooth = 20;
    Signal s;
    for (int i = 0; i < kWidth; ++i)
        s.values.push_back(-1.5f + 3.0f * static_cast<float>(i % kTooth) / (kTooth - 1));
    OScope scope(s.Root(), s.Source());
    Drawing d(kWidth, kTop + kHeight + kTop);
    scope.Draw(d.layer, 0, kTop, kWidth, kHeight);
    for (int x = 0; x < kWidth; ++x) {
        SCOPED_TRACE(x);
        int inside = 0;
        for (int y = 0; y < kTop + kHeight + kTop; ++y) {
            const bool drawn = d.At(x, y) != kNothing;
            if (y < kTop || y >= kTop + kHeight)
                EXPECT_FALSE(drawn) << "outside the panel at " << y;
            else
                inside += drawn;
        }
        // Each stroke ends where the next column begins: the last column has none of its own.
        if (x < kWidth - 1) {
            EXPECT_GT(inside, 0) << "a gap in the trace";
        }
    }
}

// The screen repaints a trace only when it asks: it must ask exactly when a draw would move it.
TEST(OScope, AsksForARepaintExactlyWhenTheTraceWouldMove)
{
    struct Case {
        const char* what;
        float scale;
        float shift;
        bool moves;
    } cases[] = {{"the same values", 1.0f, 0.0f, false},
                 {"a change well under a row", 1.0f, 1e-4f, false},
                 {"louder", 1.6f, 0.0f, true},
                 {"silence", 0.0f, 0.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Signal s;
        for (int i = 0; i < 40; ++i)
            s.values.push_back(0.5f * std::sin(0.4f * static_cast<float>(i)));
        OScope scope(s.Root(), s.Source());
        EXPECT_TRUE(scope.HasNewPicture()) << "never drawn";
        Drawing before(40, 32);
        scope.Draw(before.layer, 0, 0, 40, 30);
        EXPECT_FALSE(scope.HasNewPicture()) << "just drawn";

        for (float& value : s.values)
            value = value * c.scale + c.shift;
        EXPECT_EQ(scope.HasNewPicture(), c.moves);
        Drawing after(40, 32);
        scope.Draw(after.layer, 0, 0, 40, 30);
        EXPECT_EQ(after.SamePixels(before), !c.moves);
    }
}

TEST(OScope, TooNarrowOrEmptyDrawsNothing)
{
    Signal s;
    s.values.assign(8, 0.5f);
    OScope scope(s.Root(), s.Source());
    Drawing d(4, 20);
    for (int w : {1, 0, -3})
        scope.Draw(d.layer, 0, 0, w, 20);
    scope.Draw(d.layer, 0, 0, 4, 0);
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(d.At(0, y), kNothing) << y;
}

TEST(OScopeCurtain, StrokesAreAsLongAsTheMagnitudeAndDarkerWhenLouder)
{
    Signal s;
    s.values = {0.0f, -0.5f, 1.0f, 3.0f};   // 3.0 lies beyond the palette: the darkest pen
    OScopeCurtain curtain(s.Root(), s.Source());
    Drawing d(4, 40);
    curtain.Draw(d.layer, 0, 0, 4, 40);
    EXPECT_EQ(d.At(0, 5), kNothing);      // silence: at most a dot at the middle
    EXPECT_NE(d.At(1, 15), kNothing);     // half: from 10 to 30
    EXPECT_EQ(d.At(1, 5), kNothing);
    EXPECT_NE(d.At(2, 1), kNothing);      // full: the whole height
    EXPECT_LT(Alpha(d.At(1, 20)), Alpha(d.At(2, 20)));
    EXPECT_TRUE(Dark(d.At(3, 20)));
}

TEST(TopdownRedraw, EachDrawAddsOneRowAtTheTop)
{
    // 16 rows of 2 pixels in a 32-high display.
    Signal s;
    s.values.assign(4, 1.0f);
    TopdownRedraw waterfall(s.Root(), s.Source());
    waterfall.Resize(4, 32);
    Drawing first(4, 32);
    waterfall.Draw(first.layer, 0, 0, 4, 32);
    EXPECT_TRUE(Dark(first.At(1, 0)));    // the newest row, at the top
    EXPECT_TRUE(Faint(first.At(1, 31)));  // older rows are silent

    s.values.assign(4, 0.0f);
    Drawing second(4, 32);
    waterfall.Draw(second.layer, 0, 0, 4, 32);
    EXPECT_TRUE(Faint(second.At(1, 0)));   // silent newest row
    EXPECT_TRUE(Dark(second.At(1, 3)));    // the loud row moved down one
    for (int i = 0; i < TopdownRedraw::kRows - 1; ++i)
        waterfall.Draw(second.layer, 0, 0, 4, 32);
    Drawing replaced(4, 32);
    waterfall.Draw(replaced.layer, 0, 0, 4, 32);
    for (int y = 0; y < 32; ++y)
        EXPECT_TRUE(Faint(replaced.At(1, y))) << y;   // every row replaced after 16 draws
}

namespace {

constexpr std::uint32_t kSkinPanel = 0xFF12161C;          // the dark panel the signal views sit on
const char* const kSkinAccent = "92,214,178,255";         // the trace's colour on that panel

int Channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }
int Red(std::uint32_t argb) { return Channel(argb, 16); }
int Green(std::uint32_t argb) { return Channel(argb, 8); }
int Blue(std::uint32_t argb) { return Channel(argb, 0); }

// Luma of an opaque pixel, 0..255 (Rec. 709 weights).
double Luma(std::uint32_t argb)
{
    return 0.2126 * Red(argb) + 0.7152 * Green(argb) + 0.0722 * Blue(argb);
}

double ContrastWithPanel(std::uint32_t argb) { return std::fabs(Luma(argb) - Luma(kSkinPanel)); }

// A signal view drawn over the panel, its pixels read back.
struct OnPanel {
    OnPanel(int width, int height) : d(width, height)
    {
        d.layer.FillRect({0, 0, width, height}, GdiplusGfxLayer::Color(255, 0x12, 0x16, 0x1C));
    }
    Drawing d;
};

// A full-scale signal in the views built from an element that sets the trace's and their colour.
struct LoudSignal {
    LoudSignal()
        : document(std::string("<SampleVis Color=\"") + kSkinAccent + "\"><OScope Color=\"" + kSkinAccent +
                   "\" /></SampleVis>")
    {
    }
    VectorSource Source() { return [this]() -> std::vector<float>& { return values; }; }
    ParsedDocument document;
    std::vector<float> values = std::vector<float>(64, 1.0f);
};

} // namespace

// On the skin's near-black panel black strokes cannot be told from the panel: the curtain and the
// waterfall must stand out about as well as the trace does.
TEST(SignalVis, OnTheDarkPanelTheCurtainAndWaterfallStandOutLikeTheTrace)
{
    constexpr int kWidth = 64;
    constexpr int kHeight = 32;
    LoudSignal s;
    double traceContrast = 0;
    {
        std::vector<float> flat(kWidth, 0.0f);
        OScope scope(s.document.Root()->FirstChildElement("OScope"),
                     [&]() -> std::vector<float>& { return flat; });
        OnPanel p(kWidth, kHeight);
        scope.Draw(p.d.layer, 0, 0, kWidth, kHeight);
        // A flat trace: a 2-pixel line across the middle, the line width off the height.
        traceContrast = ContrastWithPanel(p.d.At(kWidth / 2, (kHeight - 2) / 2 + 1));
    }
    ASSERT_GT(traceContrast, 100.0) << "the trace itself is not visible on the panel";

    OScopeCurtain curtain(s.document.Root(), s.Source());
    TopdownRedraw waterfall(s.document.Root(), s.Source());
    waterfall.Resize(kWidth, kHeight);
    struct Case {
        const char* view;
        VisBase& display;
        int row;   // inside what one loud draw covers: the curtain's whole height, the waterfall's top row
    } cases[] = {{"curtain", curtain, kHeight / 2}, {"waterfall", waterfall, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        OnPanel p(kWidth, kHeight);
        c.display.Draw(p.d.layer, 0, 0, kWidth, kHeight);
        double weakest = traceContrast;
        for (int x = 0; x < kWidth; ++x)
            weakest = std::min(weakest, ContrastWithPanel(p.d.At(x, c.row)));
        EXPECT_GE(weakest, traceContrast / 2);
    }
}

// The strokes' colour comes from the element; without one they stay black, and the colour's own
// alpha makes every pen fainter.
TEST(SignalVis, TheCurtainAndWaterfallTakeTheElementsColourAndBlackWithoutOne)
{
    constexpr int kWidth = 16;
    constexpr int kHeight = 16;
    struct Case {
        const char* element;
        int red, green, blue;
        bool halfOpaque;
    } cases[] = {{"<SampleVis />", 0, 0, 0, false},
                 {"<SampleVis Color=\"92,214,178,255\" />", 92, 214, 178, false},
                 {"<SampleVis Color=\"255,214,90,128\" />", 255, 214, 90, true},
                 {"<SampleVis Color=\"not a colour\" />", 0, 0, 0, false}};
    std::vector<float> loud(kWidth, 1.0f);
    const VectorSource source = [&]() -> std::vector<float>& { return loud; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        ParsedDocument document(c.element);
        OScopeCurtain curtain(document.Root(), source);
        TopdownRedraw waterfall(document.Root(), source);
        waterfall.Resize(kWidth, kHeight);
        for (const std::pair<const char*, VisBase*>& view :
             {std::pair<const char*, VisBase*>{"curtain", &curtain}, {"waterfall", &waterfall}}) {
            SCOPED_TRACE(view.first);
            VisBase* display = view.second;
            Drawing d(kWidth, kHeight);
            display->Draw(d.layer, 0, 0, kWidth, kHeight);
            const std::uint32_t pixel = d.At(kWidth / 2, 0);
            EXPECT_NEAR(Red(pixel), c.red, 2);
            EXPECT_NEAR(Green(pixel), c.green, 2);
            EXPECT_NEAR(Blue(pixel), c.blue, 2);
            if (c.halfOpaque) {
                EXPECT_GT(Alpha(pixel), 64);
                EXPECT_LT(Alpha(pixel), 160);
            } else {
                EXPECT_TRUE(Dark(pixel));
            }
        }
    }
}

namespace {

// Ten bars in a 95 x 100 display: bars 8 wide at 1, 10, 20, ..., markers 7 wide; the markers take
// the top 10 rows, so a full bar is 90 high.
struct Spectrum {
    explicit Spectrum(int bars = 10) : document(picture.SpecAn(bars)) {}
    VectorSource Source() { return [this]() -> std::vector<float>& { return values; }; }
    BarPicture picture;
    ParsedDocument document;
    std::vector<float> values = std::vector<float>(10, 0.0f);
};

} // namespace

TEST(SpecAnVis, BarsRevealThePictureAndMarkersSitOnThePeaks)
{
    Spectrum s;
    s.values[0] = 1.0f;
    s.values[1] = 0.5f;
    SpecAnVis bars(s.document.Root(), s.Source());
    bars.Resize(95, 100);
    Drawing d(95, 100);
    bars.Draw(d.layer, 0, 0, 95, 100);
    EXPECT_EQ(d.At(4, 50), kPictureBlue);      // bar 0: rows 10..99
    EXPECT_EQ(d.At(8, 50), kPictureBlue);      // 8 wide
    EXPECT_EQ(d.At(9, 50), kNothing);
    EXPECT_EQ(d.At(4, 5), kMarkerRed);         // its marker: rows 0..9
    EXPECT_EQ(d.At(7, 5), kMarkerRed);
    EXPECT_EQ(d.At(8, 5), kNothing);           // markers are 7 wide
    EXPECT_EQ(d.At(13, 56), kPictureBlue);     // bar 1: 45 high from x 10
    EXPECT_EQ(d.At(13, 50), kMarkerRed);       // its marker: rows 45..54
    EXPECT_EQ(d.At(13, 44), kNothing);
    EXPECT_EQ(d.At(23, 89), kNothing);         // a silent bar shows no picture, only its marker
    EXPECT_EQ(d.At(23, 95), kMarkerRed);       // at the bottom: rows 90..99

    // Silence: the bar falls by a sixth (75 high), the marker holds.
    s.values.assign(10, 0.0f);
    Drawing next(95, 100);
    bars.Draw(next.layer, 0, 0, 95, 100);
    EXPECT_EQ(next.At(4, 24), kNothing);
    EXPECT_EQ(next.At(4, 26), kPictureBlue);
    EXPECT_EQ(next.At(4, 5), kMarkerRed);
}

TEST(SpecAnVis, BarsFallBySixthsAndPeaksHoldTwelveDrawsThenFallFaster)
{
    Spectrum s;
    s.values[0] = 1.0f;
    SpecAnVis bars(s.document.Root(), s.Source());
    bars.Resize(95, 100);
    Drawing d(95, 100);
    bars.Draw(d.layer, 0, 0, 95, 100);
    s.values[0] = 0.0f;
    float shown = 1.0f;
    for (int draw = 1; draw <= 12; ++draw) {
        bars.Draw(d.layer, 0, 0, 95, 100);
        shown *= 0.8333333f;
        EXPECT_NEAR(bars.GetShownValues()[0], shown, 1e-6) << draw;
        EXPECT_EQ(bars.GetPeaks()[0], 1.0f) << draw;
    }
    bars.Draw(d.layer, 0, 0, 95, 100);
    EXPECT_NEAR(bars.GetPeaks()[0], 1.0f / 1.002f, 1e-6);
    bars.Draw(d.layer, 0, 0, 95, 100);
    EXPECT_NEAR(bars.GetPeaks()[0], 1.0f / 1.002f / 1.008f, 1e-6);

    // A peak never falls below the current value, and a new high raises it at once.
    s.values[0] = 0.5f;
    for (int draw = 0; draw < 60; ++draw) {
        bars.Draw(d.layer, 0, 0, 95, 100);
        ASSERT_GE(bars.GetPeaks()[0], 0.5f);
    }
    EXPECT_EQ(bars.GetPeaks()[0], 0.5f);
    s.values[0] = 0.75f;
    bars.Draw(d.layer, 0, 0, 95, 100);
    EXPECT_EQ(bars.GetPeaks()[0], 0.75f);
    EXPECT_EQ(bars.GetShownValues()[0], 0.75f);
}

TEST(SpecAnVis, NoBarsTooNarrowOrNoSizeDrawNothing)
{
    for (int count : {0, -3, 10}) {
        SCOPED_TRACE(count);
        Spectrum s(count);
        s.values.assign(10, 1.0f);
        SpecAnVis bars(s.document.Root(), s.Source());
        EXPECT_EQ(bars.GetShownValues().size(), static_cast<std::size_t>(std::max(count, 0)));
        bars.Resize(20, 20);
        Drawing d(20, 20);
        // Ten bars in 20 pixels leave no room between their gaps; sizes of 0 or below draw nothing.
        for (auto size : {std::pair<int, int>{20, 20}, {0, 20}, {20, 0}, {-5, -5}})
            bars.Draw(d.layer, 0, 0, size.first, size.second);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(d.At(x, y), kNothing) << x << "," << y;
    }
}

TEST(SpecAnVis, AMissingSettingIsAnXmlError)
{
    BarPicture picture;
    const std::string image = "<Image ImageFile=\"" + picture.path + "\" />";
    for (const std::string& text : {"<SpecAn>" + image + "<Bar Color=\"1,2,3,255\" /><Config NumBars=\"4\" /></SpecAn>",
                                    "<SpecAn>" + image + "<Bar PercOfVizForBar=\"0.1\" Color=\"1,2,3,255\" /></SpecAn>",
                                    std::string("<SpecAn><Bar PercOfVizForBar=\"0.1\" Color=\"1,2,3,255\" /><Config NumBars=\"4\" /></SpecAn>")}) {
        SCOPED_TRACE(text);
        ParsedDocument document(text);
        std::vector<float> values;
        EXPECT_THROW(SpecAnVis(document.Root(), [&]() -> std::vector<float>& { return values; }),
                     XMLLoadSave::XMLLoadSaveException);
    }
}
