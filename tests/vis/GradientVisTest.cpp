/*
 * Tests GradientVis, a level bar loaded from the SignalVis fixture that fills from the left in
 * proportion to a level read through a lambda. BarLength draws one vis at 100 x 10 and counts the
 * lit columns of row 5, turning a level into a length in pixels. The repaint test checks that
 * HasNewPicture agrees with whether two successive draws give different pixels.
 */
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
    // One row taller than the vis, so the bottom rule drawn on row 10 lands on the surface.
    Drawing d(100, 11);
    vis.Draw(d.layer, 0, 0, 100, 10);
    // The alpha byte is masked off, so only the rule's colour is compared.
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

// The screen repaints the level only when it asks: it must ask exactly when the bar would change.
TEST(GradientVis, AsksForARepaintExactlyWhenTheBarWouldChange)
{
    struct Case {
        float from;
        float to;
        bool changes;
    } cases[] = {{0.5f, 0.5f, false}, {0.5f, 0.501f, false}, {0.5f, 0.6f, true}, {0.0f, std::nanf(""), false},
                 {0.3f, -1.0f, true}, {1.2f, 3.0f, false}, {0.0f, 0.05f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        SignalDocument xml;
        float level = c.from;
        GradientVis vis(xml.document.RootElement(), [&level] { return level; });
        EXPECT_TRUE(vis.HasNewPicture()) << "never drawn";
        Drawing before(100, 11);
        vis.Draw(before.layer, 0, 0, 100, 10);
        EXPECT_FALSE(vis.HasNewPicture()) << "just drawn";
        level = c.to;
        EXPECT_EQ(vis.HasNewPicture(), c.changes);
        Drawing after(100, 11);
        vis.Draw(after.layer, 0, 0, 100, 10);
        EXPECT_EQ(after.SamePixels(before), !c.changes);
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
