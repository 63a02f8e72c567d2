#include "vis/SignalVis.h"

#include "tests/vis/VisDrawing.h"

#include <gtest/gtest.h>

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
