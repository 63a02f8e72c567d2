#include "vis/MetronomeDisplays.h"

#include "vis/BeatPhase.h"
#include "tests/vis/VisDrawing.h"

#include <gtest/gtest.h>

using namespace vis_test;

namespace {

constexpr std::uint32_t kNothing = 0;

struct Metronome {
    Metronome() : document(kFixtures + "/SignalVis.xml") { EXPECT_TRUE(document.LoadFile()); }
    TiXmlElement* Root() { return document.RootElement(); }
    FloatSource Beat() { return [this] { return beat; }; }
    FloatSource Bar() { return [this] { return bar; }; }
    XmlDocument document;
    float beat = 1.0f;   // stopped
    float bar = 1.0f;
};

// The rows of column x that are drawn.
int Filled(const Drawing& d, int x, int height)
{
    int n = 0;
    for (int y = 0; y < height; ++y)
        n += d.At(x, y) != kNothing;
    return n;
}

} // namespace

TEST(BeatVis, ColumnsShrinkAsThePhaseGrows)
{
    Metronome m;
    BeatVis vis(m.Root(), m.Beat(), m.Bar());
    Drawing stopped(100, 100);
    vis.Draw(stopped.layer, 0, 0, 100, 100);
    EXPECT_EQ(Filled(stopped, 25, 100), 1);   // beat column, 20..39
    EXPECT_EQ(Filled(stopped, 65, 100), 1);   // bar column, 60..79
    EXPECT_EQ(Filled(stopped, 50, 100), 0);

    m.beat = 0.25f;
    m.bar = 0.0f;
    Drawing running(100, 100);
    vis.Draw(running.layer, 0, 0, 100, 100);
    EXPECT_EQ(running.At(25, 24), kNothing);
    EXPECT_EQ(running.At(25, 25), kGreen);
    EXPECT_EQ(Filled(running, 65, 100), 100);
}

TEST(BarVis, StoppedMarkersRestAtTheRightOfEachHalf)
{
    // 100 wide: markers 4 wide, centred on the phase's place in a half of 50.
    Metronome m;
    BarVis vis(m.Root(), m.Beat(), m.Bar());
    Drawing d(100, 40);
    vis.Draw(d.layer, 0, 0, 100, 40);
    EXPECT_EQ(d.At(49, 20), kGreen);   // both markers at 48..51 and the divider at 49..50
    EXPECT_EQ(d.At(99, 20), kGreen);   // the second half's pair at 98..101
    EXPECT_EQ(d.At(99, 5), kGreen);    // the bar marker is taller (from 4) than the beat one (from 10)
    EXPECT_EQ(d.At(20, 20), kNothing);

    m.beat = 0.5f;
    m.bar = 0.5f;
    Drawing half(100, 40);
    vis.Draw(half.layer, 0, 0, 100, 40);
    EXPECT_EQ(half.At(24, 20), kGreen);
    EXPECT_EQ(half.At(74, 20), kGreen);
}

TEST(TimeVis, TicksMarkTheEndsOfBeatsAndBars)
{
    // 120 bpm in 4/4 running: beats end every 0.5 s and bars every 2 s; 500 pixels show 5 s.
    Metronome m;
    auto beatAt = [](float t) { return PeriodPhase(t, 0.5f); };
    auto barAt = [](float t) { return PeriodPhase(t + 0.5f, 2.0f); };
    TimeVis vis(m.Root(), [] { return 10.25f; }, beatAt, barAt);
    Drawing d(500, 40);
    vis.Draw(d.layer, 0, 0, 500, 40);
    EXPECT_NE(d.At(250, 5), kNothing);   // "now"
    // Beats end at 8.0, 8.5, ... 12.5; "now" is 10.25 at column 250, 0.1 pixel a millisecond.
    // A tick starts where the phase passes 0.99, 5 ms (half a pixel) before its end: the bar at 9.5
    // from column 175, the beat at 10.0 from 225, half height.
    EXPECT_EQ(d.At(180, 5), kGreen);
    EXPECT_EQ(d.At(230, 5), kNothing);
    EXPECT_EQ(d.At(230, 30), kGreen);
    EXPECT_EQ(d.At(234, 30), kGreen);    // ticks are 10 wide
    EXPECT_EQ(d.At(236, 30), kNothing);
    EXPECT_EQ(d.At(224, 30), kNothing);

    TimeVis stopped(m.Root(), [] { return 0.0f; }, [](float) { return 1.0f; }, [](float) { return 1.0f; });
    Drawing still(500, 40);
    stopped.Draw(still.layer, 0, 0, 500, 40);
    EXPECT_EQ(still.At(230, 30), kNothing);
    EXPECT_NE(still.At(250, 30), kNothing);
}
