#include "vis/AnalogMeter.h"

#include "vis/VisBase.h"
#include "tests/vis/VisDrawing.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace vis_test;
using Point = GdiplusGfxLayer::Point;

namespace {

// The fixture's dial (width 1.0, tick length 0.05) laid out in (0, 0, 200, 100): margin 10, inner
// (10, 10, 180, 80), pivot (100, 90), semi-axes 90 and 80, 90 points on each half.
struct Dial {
    explicit Dial(const std::string& tickCount = "10") : tickCount(tickCount) { meter.SetGeometry(0, 0, 200, 100); }
    TiXmlElement* Configured()
    {
        TiXmlElement* element = xml.Child("Meter");
        element->FirstChildElement("Analog")->SetAttribute("TicCount", tickCount.c_str());
        return element;
    }
    // Right-half dial point indices of the ticks added for the right half, in order.
    std::vector<int> RightHalfTicks() const
    {
        const auto& dial = meter.GetDialPoints();
        const auto& ticks = meter.GetTickLines();
        const int half = static_cast<int>(dial.size()) / 2;
        std::vector<int> indices;
        for (std::size_t t = ticks.size() / 2; t < ticks.size(); ++t)
            for (int i = 0; i < half; ++i)
                if (dial[half + i].x == ticks[t].first.x && dial[half + i].y == ticks[t].first.y) {
                    indices.push_back(i);
                    break;
                }
        return indices;
    }
    std::string tickCount;
    TuneVisDocument xml;
    float value = 0.5f;
    AnalogMeter<FloatSource> meter{Configured(), [this] { return value; }};
};

} // namespace

TEST(AnalogMeter, DialRunsFromTheLeftEndOverTheTopToTheRightEnd)
{
    Dial dial;
    const auto& points = dial.meter.GetDialPoints();
    ASSERT_EQ(points.size(), 180u);   // the top stands twice
    EXPECT_EQ(dial.meter.GetPivot().x, 100);
    EXPECT_EQ(dial.meter.GetPivot().y, 90);
    EXPECT_EQ(points.front().x, 10);
    EXPECT_EQ(points.front().y, 90);
    EXPECT_EQ(points[90].x, 100);
    EXPECT_EQ(points[90].y, 10);
    EXPECT_EQ(points.back().x, 190);
    EXPECT_EQ(points.back().y, 90);
}

TEST(AnalogMeter, NeedlePointsAtTheDialPointOfTheValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each case names a pixel on the needle that no other part of the dial covers.
    struct Case {
        float value;
        Point lit;
    } cases[] = {
        {0.5f, {100, 50}},     // straight up
        {0.0f, {55, 90}},      // flat to the left
        {-1.0f, {55, 90}},     // below the range rests on the left end
        {nan, {55, 90}},       // not a number rests there too
        {2.0f, {145, 90}},
        {inf, {145, 90}},
        // 25 cents sharp of 440 Hz on the cents dial is 0.75: point trunc(179 × 0.75) = 134, the
        // right half's point 44 at (144, 21); the needle's middle is (122, 55).
        {0.75f, {122, 55}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Dial dial;
        dial.value = c.value;
        Drawing drawing(200, 100);
        dial.meter.Draw(drawing.layer);
        EXPECT_EQ(drawing.At(c.lit.x, c.lit.y), kGreen);
        if (c.value != 0.5f) {
            EXPECT_NE(drawing.At(100, 50), kGreen);
        }
    }
}

TEST(AnalogMeter, TicksFollowTheCountOrTheMode)
{
    struct Case {
        const char* what;
        std::string tickCount;
        int mode;
        std::vector<int> ticks;   // right half, in the order they are made
    } cases[] = {
        {"count 10", "10", -1, {0, 9, 19, 29, 39, 49, 59, 69, 79, 89}},
        {"mode 5: top, middle, end", "10", 5, {0, 45, 89}},
        {"mode 4: end, a third from the top", "10", 4, {89, 30}},
        // Guarded: no whole interval per half, none at all, or more marks than points.
        {"mode 1", "10", 1, {0, 89}},
        {"count 0", "0", -1, {0, 89}},
        {"count tiny", "1e-30", -1, {0, 89}},
        {"mode 1000", "10", 1000, {89}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dial dial(c.tickCount);
        dial.meter.SetTickMode(c.mode);
        dial.meter.BuildGeometry();
        EXPECT_EQ(dial.RightHalfTicks(), c.ticks);
        EXPECT_EQ(dial.meter.GetTickLines().size(), 2 * dial.RightHalfTicks().size());
    }
}

TEST(AnalogMeter, DegenerateRectanglesHaveNoDial)
{
    struct Case {
        int width, height;
    } cases[] = {{0, 100}, {200, 0}, {-10, 100}, {200, -50}, {200, 20}};   // 20: the margin eats it all
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Dial dial;
        dial.meter.SetGeometry(0, 0, c.width, c.height);
        EXPECT_TRUE(dial.meter.GetDialPoints().empty());
        EXPECT_TRUE(dial.meter.GetTickLines().empty());
        Drawing drawing(200, 100);
        dial.meter.Draw(drawing.layer);
        EXPECT_EQ(drawing.At(100, 50), 0u);
    }
}

TEST(AnalogMeter, MissingAnalogElementIsAnXmlError)
{
    XmlDocument document("dial.xml");
    document.Parse("<Meter><Analog Color=\"0,0,0,255\" Width=\"1\" LineWidth=\"0.1\" DialWidth=\"0.1\" TicCount=\"3\" /></Meter>");
    EXPECT_THROW(AnalogMeter<FloatSource>(document.RootElement(), [] { return 0.0f; }),
                 XMLLoadSave::XMLLoadSaveException);
    document.Parse("<Meter />");
    EXPECT_THROW(AnalogMeter<FloatSource>(document.RootElement(), [] { return 0.0f; }),
                 XMLLoadSave::XMLLoadSaveException);
}
