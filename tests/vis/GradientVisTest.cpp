#include "vis/GradientVis.h"

#include "tests/vis/VisDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace vis_test;

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000;   // ColorHigh, the rules
constexpr std::uint32_t kNothing = 0;

struct SignalDocument {
    SignalDocument() : document(kFixtures + "/SignalVis.xml") { EXPECT_TRUE(document.LoadFile()); }
    XmlDocument document;
};

// Columns 0..99 of row 5 that the bar covers in a 100 x 10 display.
int BarLength(float level)
{
    SignalDocument xml;
    GradientVis vis(xml.document.RootElement(), [level] { return level; });
    Drawing d(100, 11);
    vis.Draw(d.layer, 0, 0, 100, 10);
    EXPECT_EQ(d.At(50, 10) & 0x00FFFFFF, kRed & 0x00FFFFFF);   // the bottom rule, whatever the level
    int length = 0;
    while (length < 100 && d.At(length, 5) != kNothing)
        ++length;
    return length;
}

} // namespace

TEST(GradientVis, TheBarFollowsTheLevel)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float level;
        int length;
    } cases[] = {{0.2f, 20}, {0.5f, 50}, {1.0f, 100}, {1.7f, 100}, {0.0f, 0}, {-0.3f, 0}, {-inf, 0},
                 {std::nanf(""), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(BarLength(c.level), c.length);
    }
}

TEST(GradientVis, NoSizeDrawsNothing)
{
    SignalDocument xml;
    GradientVis vis(xml.document.RootElement(), [] { return 0.5f; });
    Drawing d(10, 10);
    vis.Draw(d.layer, 0, 0, 0, 10);
    vis.Draw(d.layer, 0, 0, 10, -1);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(d.At(x, 0), kNothing);
}
