#include "vis/LogMeter.h"

#include "vis/VisBase.h"
#include "tests/vis/VisDrawing.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vis_test;

namespace {

// The fixture's scale: 10 lines a side, shape (1.0, 0.5), widths 0.2 and 0.6 of the spacing.
struct Scale {
    Scale() { meter.SetGeometry(0, 0, 200, 100); }
    TuneVisDocument xml;
    float value = 0.5f;
    LogMeter<FloatSource> meter{xml.Child("Meter"), [this] { return value; }};
};

} // namespace

TEST(LogMeter, BuildsASymmetricRowFollowingTheShape)
{
    Scale scale;
    const auto& lines = scale.meter.GetLines();
    ASSERT_EQ(lines.size(), 21u);
    // Spacing 200 / 10 = 20: thick lines 12 pixels, thin ones 4; inner (12, 12, 176, 76).
    EXPECT_FLOAT_EQ(scale.meter.GetMaximumPixels(), 12.0f);
    EXPECT_FLOAT_EQ(scale.meter.GetMinimumPixels(), 4.0f);
    EXPECT_FLOAT_EQ(lines[10].position, 0.5f);
    EXPECT_EQ(lines[10].x1, 100);
    EXPECT_EQ(lines[10].y2 - lines[10].y1, 76);
    // The outermost lines have shape value 0.5: half the length, positions 0.25 and 0.75.
    EXPECT_FLOAT_EQ(lines.front().position, 0.25f);
    EXPECT_FLOAT_EQ(lines.back().position, 0.75f);
    EXPECT_EQ(lines.front().y2 - lines.front().y1, 38);
    EXPECT_EQ(lines.front().x1, 12);
    EXPECT_EQ(lines.back().x1, 188);
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_LE(lines[i - 1].position, lines[i].position);
}

TEST(LogMeter, ShapeInterpolatesAndAnEmptyShapeIsFlat)
{
    EXPECT_FLOAT_EQ(InterpolateShape({1.0f, 0.5f}, 0.25f), 0.75f);
    EXPECT_FLOAT_EQ(InterpolateShape({1.0f, 0.5f}, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(InterpolateShape({1.0f, 0.5f, 0.0f}, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(InterpolateShape({}, 0.3f), 1.0f);
}

TEST(LogMeter, TheLineAtTheValueIsThickAndInItsOwnColour)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value;
        std::uint32_t centre;     // pixel 5 right of the centre line: inside a thick line only
        std::uint32_t leftEnd;    // pixel on the left end line
    } cases[] = {
        {0.5f, kCentreRed, kScaleGrey},
        {0.0f, 0u, kScaleGrey},    // below every position: the end line thick, the centre thin
        {-3.0f, 0u, kScaleGrey},
        {nan, 0u, kScaleGrey},     // rests where "no pitch" does
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Scale scale;
        scale.value = c.value;
        Drawing drawing(200, 100);
        scale.meter.Draw(drawing.layer);
        EXPECT_EQ(drawing.At(105, 50), c.centre);
        EXPECT_EQ(drawing.At(12, 50), c.leftEnd);
        EXPECT_EQ(drawing.At(100, 50), c.value == 0.5f ? kCentreRed : kScaleGrey);
    }
}

TEST(LogMeter, LineCountMustBePositive)
{
    for (const char* count : {"0", "-2", "nan"}) {
        SCOPED_TRACE(count);
        TuneVisDocument xml;
        xml.Child("Meter")->FirstChildElement("Log")->SetAttribute("LineCount", count);
        EXPECT_THROW(LogMeter<FloatSource>(xml.Child("Meter"), [] { return 0.0f; }),
                     XMLLoadSave::XMLLoadSaveException);
    }
}

TEST(LogMeter, TooSmallForItsLinesDrawsNothing)
{
    for (int width : {0, -20}) {
        SCOPED_TRACE(width);
        Scale scale;
        scale.meter.SetGeometry(0, 0, width, 100);
        Drawing drawing(200, 100);
        scale.meter.Draw(drawing.layer);
        EXPECT_TRUE(scale.meter.GetLines().empty());
        EXPECT_EQ(drawing.At(0, 50), 0u);
    }
}
