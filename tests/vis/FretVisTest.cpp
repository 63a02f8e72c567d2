/*
 * Tests FretVis, a strip that marks each entry added with AddEntry at its frequency along an axis
 * and draws the measured frequency as a marker. The Fret fixture builds the vis from the test
 * document's Fret element with a lambda that reads its measured field, so a test sets measured
 * before Draw. Draw paints either a 200 x 60 Drawing checked by pixel or a RecordingCanvas whose
 * text operations give label positions. GetAxis reports the frequency range, start and span, that
 * pixel columns are mapped from.
 */
#include "vis/FretVis.h"

#include "model/NoteStore.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/vis/VisDrawing.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace vis_test;

namespace {

// Colour of the entry marks.
constexpr std::uint32_t kMarkGreen = 0xFF00FF00;
// Colour of the axis line and of the measured marker.
constexpr std::uint32_t kMainRed = 0xFFFF0000;

struct Fret {
    explicit Fret(const std::vector<std::pair<std::string, float>>& notes = {})
    {
        // Each pair becomes a Note passed to AddEntry, so duplicate and NaN frequencies go through
        // the vis's own checks.
        for (const auto& [name, hertz] : notes)
            fret.AddEntry(Note(name, hertz));
    }
    // Drawn into (0, 0, width, 60) of a 200 x 60 surface.
    Drawing& Draw(int width = 200)
    {
        // The height is always 60; only the width varies, and it decides how wide the marks are.
        fret.Draw(drawing.layer, 0, 0, width, 60);
        return drawing;
    }
    TuneVisDocument xml;
    float measured = 0.0f;
    FretVis<FloatSource> fret{xml.Child("Fret"), [this] { return measured; }};
    Drawing drawing{200, 60};
};

} // namespace

TEST(FretVis, AxisSpansTheEntriesWithATenthToSpare)
{
    float lo = 0, span = 0;
    // With no entries GetAxis returns false, and lo and span are left unchecked.
    EXPECT_FALSE(Fret().fret.GetAxis(lo, span));

    // For E2 and E4 the entries span 247.2 Hz; a tenth of that, 24.72, on each side gives lo 57.68
    // and span 296.64. For Low and High the tenth is 99, so lo would be -89; it is held at 0, and
    // the top 1099 sets the span.
    struct Case {
        std::vector<std::pair<std::string, float>> notes;
        float lo, span;
    } cases[] = {
        {{{"A3", 220.0f}}, 110.0f, 220.0f},                  // one entry in the middle
        {{{"E2", 82.4f}, {"E4", 329.6f}}, 57.68f, 296.64f},
        {{{"Low", 10.0f}, {"High", 1000.0f}}, 0.0f, 1099.0f},  // the start never goes below 0
        {{{"Zero", 0.0f}}, -0.5f, 1.0f},                     // no span of its own: 1 Hz around it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notes.front().first);
        Fret fixture(c.notes);
        ASSERT_TRUE(fixture.fret.GetAxis(lo, span));
        EXPECT_NEAR(lo, c.lo, 1e-3);
        EXPECT_NEAR(span, c.span, 1e-3);
    }
}

TEST(FretVis, WithoutEntriesOnlyTheAxisIsDrawn)
{
    Fret fixture;
    Drawing& drawing = fixture.Draw();
    EXPECT_EQ(drawing.At(100, 30), kMainRed);
    EXPECT_EQ(drawing.At(1, 20), 0u);   // no marker at the start
}

TEST(FretVis, MarksStandWhereTheirFrequenciesLie)
{
    // One entry at 220 Hz: axis 110 Hz over 220 Hz, the mark at round(0.5 × 200) - 1 = 99, two
    // pixels wide from 98; its band is y 20 .. 40.
    Fret fixture({{"A3", 220.0f}});
    fixture.measured = 275.0f;   // round(165 / 220 × 200) = 150: the marker covers 148 .. 151
    Drawing& drawing = fixture.Draw();
    EXPECT_EQ(drawing.At(98, 25), kMarkGreen);
    EXPECT_EQ(drawing.At(99, 25), kMarkGreen);
    EXPECT_NE(drawing.At(97, 25), kMarkGreen);
    EXPECT_NE(drawing.At(100, 25), kMarkGreen);
    EXPECT_EQ(drawing.At(148, 16), kMainRed);
    EXPECT_EQ(drawing.At(151, 16), kMainRed);
    EXPECT_NE(drawing.At(147, 16), kMainRed);
    EXPECT_NE(drawing.At(152, 16), kMainRed);
}

TEST(FretVis, NarrowStripsDrawOnePixelMarks)
{
    // Width 40: marker round(0.8) = 1 pixel, entry marks 1 pixel (below 50).
    Fret fixture({{"A3", 220.0f}});
    fixture.measured = 275.0f;   // round(0.75 × 40) = 30
    Drawing& drawing = fixture.Draw(40);
    EXPECT_EQ(drawing.At(19, 25), kMarkGreen);
    EXPECT_NE(drawing.At(18, 25), kMarkGreen);
    EXPECT_NE(drawing.At(20, 25), kMarkGreen);
    EXPECT_EQ(drawing.At(30, 16), kMainRed);
    EXPECT_NE(drawing.At(29, 16), kMainRed);
    EXPECT_NE(drawing.At(31, 16), kMainRed);
}

TEST(FretVis, MeasuredValuesOffTheAxisStandAtItsEnds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float measured;
        int x;
    } cases[] = {{0.0f, 0}, {-1.0f, 0}, {50.0f, 0}, {nan, 0}, {-inf, 0}, {inf, 199}, {1e30f, 199}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measured);
        Fret fixture({{"A3", 220.0f}});
        fixture.measured = c.measured;
        EXPECT_EQ(fixture.Draw().At(c.x, 16), kMainRed);
    }
}

TEST(FretVis, LabelsAlternateTopAndBottom)
{
    Fret fixture({{"E2", 82.4f}, {"A2", 110.0f}, {"D3", 146.8f}});
    RecordingCanvas canvas(200, 60);
    GdiplusGfxLayer layer(canvas, 200, 60);
    fixture.fret.Draw(layer, 0, 0, 200, 60);
    // Labels come from the recorded text calls in entry order. The second label sits below the
    // middle of the 60-pixel height, while the first and third stay at the top.
    const std::vector<RecordingCanvas::Op> texts = canvas.OpsOf(RecordingCanvas::Kind::DrawText);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "E2");
    EXPECT_FLOAT_EQ(texts[0].from.y, 0.0f);
    EXPECT_GT(texts[1].from.y, 30.0f);
    EXPECT_FLOAT_EQ(texts[2].from.y, 0.0f);
}

TEST(FretVis, EntriesKeepTheFirstNameAndRefuseNonNumbers)
{
    // The second entry at the same 440 Hz is refused and the first name is kept; the NaN entry is
    // refused as well.
    Fret fixture({{"A4", 440.0f}, {"Bbb4", 440.0f}, {"Bad", std::numeric_limits<float>::quiet_NaN()}});
    ASSERT_EQ(fixture.fret.GetEntries().size(), 1u);
    EXPECT_EQ(fixture.fret.GetEntries().begin()->second, "A4");
    EXPECT_EQ(fixture.fret.GetCaption(), "Fret");
    fixture.fret.ClearEntries();
    EXPECT_TRUE(fixture.fret.GetEntries().empty());
}

TEST(FretVis, ZeroOrNegativeSizesDrawNothing)
{
    for (int width : {0, -10}) {
        Fret fixture({{"A3", 220.0f}});
        Drawing drawing(10, 10);
        // Draw still returns true when there is nothing to draw.
        EXPECT_TRUE(fixture.fret.Draw(drawing.layer, 0, 0, width, 10));
        EXPECT_TRUE(fixture.fret.Draw(drawing.layer, 0, 0, 10, width));
        EXPECT_EQ(drawing.At(0, 5), 0u);
    }
}
