/*
 * Tests the sliding tuner meter: how Phase places a pitch between neighbouring notes, the ring of
 * line heights built from the Shape element, and where note marks and labels fall for a given
 * pitch. Further tests check that degenerate tables, pitches and sizes still draw, and that
 * non-positive note or line counts throw. SetNotes replaces the global note table, so each Meter
 * rebuilds it from kNotes before a test changes anything. Scale attributes are edited before Make,
 * because building the meter reads them. Texts records the label calls on a recording canvas,
 * while Drawing reads back real pixels.
 */
#include "vis/SlidingMeterVis.h"

#include "model/AppConfig.h"
#include "model/NoteStore.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/vis/VisDrawing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace vis_test;

namespace {

using Sliding = SlidingMeterVis<FloatSource, FloatSource>;

// Replaces AppConfig's note table.
void SetNotes(const std::vector<std::pair<std::string, float>>& notes)
{
    // Each pair becomes a Note element; std::to_string writes the frequency with six decimals,
    // which keeps these round values exact.
    std::string xml = "<Notes>";
    for (const auto& [name, hertz] : notes)
        xml += "<Note Name=\"" + name + "\" Frequency=\"" + std::to_string(hertz) + "\" />";
    xml += "</Notes>";
    XmlDocument document("notes.xml");
    document.Parse(xml.c_str());
    // The table is global state and persists until the next call; an empty list leaves it with no
    // notes.
    AppConfigInstance().NoteTable.Build(NoteStore(document.RootElement()));
}

// Round numbers so that half-way is exact: 440 Hz lies between 400 and 480.
const std::vector<std::pair<std::string, float>> kNotes = {{"G#4", 400.0f}, {"A4", 440.0f}, {"A#4", 480.0f}};

// The fixture's sliding meter in (0, 0, 200, 100): a 20-pixel label band, line unit 200 / (2 × 4)
// = 25, lines 5 to 20 pixels wide, scale (20, 40, 160, 40), a ring of 9, spacing 160 / 18.
struct Meter {
    // Rebuilding the table first keeps a previous test's notes from leaking in.
    Meter() { SetNotes(kNotes); }
    TiXmlElement* Scale() { return xml.Child("SlidingMeter")->FirstChildElement("Scale"); }
    std::unique_ptr<Sliding> Make()
    {
        // The first lambda reads the measured field each time it is called, so a test sets
        // measured before drawing; the second source always reports 0.
        return std::make_unique<Sliding>(xml.Child("SlidingMeter"), [this] { return measured; }, [] { return 0.0f; });
    }
    std::vector<RecordingCanvas::Op> Texts(Sliding& meter)
    {
        RecordingCanvas canvas(200, 100);
        GdiplusGfxLayer layer(canvas, 200, 100);
        meter.Draw(layer, 0, 0, 200, 100);
        // Only the DrawText calls are kept, in the order the meter made them.
        return canvas.OpsOf(RecordingCanvas::Kind::DrawText);
    }
    TuneVisDocument xml;
    float measured = 440.0f;
};

bool HasMarkNear(const std::vector<int>& marks, int x)
{
    // A one-pixel tolerance absorbs rounding of comb positions, since the spacing 160 / 18 is not
    // a whole number.
    for (int mark : marks)
        if (std::abs(mark - x) <= 1)
            return true;
    return false;
}

} // namespace

TEST(SlidingMeterVis, PhaseRunsFromOneNoteToTheNext)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value, previous, nearest, next, expected;
    } cases[] = {
        {440, 400, 440, 480, 1.0f},       // on the note: a whole step, the same place as 0
        {460, 400, 440, 480, 0.5f},       // half-way up
        {420, 400, 440, 480, 0.5f},       // half-way up from the note below
        {430, 400, 440, 480, 0.75f},
        {390, 400, 440, 480, 0.0f},       // below the previous note
        {490, 400, 440, 480, 0.0f},       // above the next
        {480, 400, 440, 480, 0.0f},
        {445, 440, 440, 480, 0.0f},       // no note below: the table's lowest
        {435, 440, 440, 480, 0.0f},
        {445, 400, 440, 440, 0.0f},       // no note above
        {nan, 400, 440, 480, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // At or below the note the cases fit (value - previous) / (nearest - previous): 430 lies
        // 30 of the 40 Hz from 400 to 440, giving 0.75. A value outside previous..next, a
        // neighbour equal to nearest, or NaN gives 0.
        EXPECT_FLOAT_EQ(Sliding::Phase(c.value, c.previous, c.nearest, c.next), c.expected);
    }
}

TEST(SlidingMeterVis, BuildsTheRingFromTheShape)
{
    Meter fixture;
    auto meter = fixture.Make();
    // The ring is read after one draw at 200 x 100, whose scale rectangle gives the heights below.
    fixture.Texts(*meter);
    const auto& ring = meter->GetRing();
    ASSERT_EQ(ring.size(), 9u);   // mark, 1, 2, 3, 4, 4, 3, 2, 1
    // Entry 0 is the note mark, covering the scale's full 40 rows from y 40 to 80.
    EXPECT_EQ(ring[0].top, 40);
    EXPECT_EQ(ring[0].bottom, 80);
    EXPECT_EQ(ring[1].bottom - ring[1].top, 30);   // shape 0.75 of 40
    EXPECT_EQ(ring[4].bottom - ring[4].top, 20);
    // Entries 1..4 mirror entries 8..5, so the heights shrink towards the middle of the ring and
    // grow back.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(ring[i].top, ring[9 - i].top);
        EXPECT_EQ(ring[i].bottom, ring[9 - i].bottom);
    }
}

TEST(SlidingMeterVis, ThePlayedNoteStandsUnderTheMiddle)
{
    Meter fixture;
    auto meter = fixture.Make();
    const auto texts = fixture.Texts(*meter);
    // Marks lie one ring apart, 9 steps of 160 / 18 making 80 pixels, so on the note they fall at
    // the middle 100 and at the scale's ends 20 and 180.
    EXPECT_EQ(meter->GetMarkPositions(), (std::vector<int>{20, 100, 180}));
    ASSERT_EQ(texts.size(), 3u);
    // The played note's label comes first, then the note above, then the one below.
    EXPECT_EQ(texts[0].text, "A4");
    EXPECT_EQ(texts[1].text, "A#4");
    EXPECT_EQ(texts[2].text, "G#4");
    const auto& font = GdiplusGfxLayer::Font("DejaVu Sans", 20, 0, GdiplusGfxLayer::Font::Pixels, nullptr);
    const auto box = font.MeasureRange("A4", -1, -1, -1);
    // The label is centred on 100 by its measured ink box: half its width and its left offset are
    // both taken off.
    EXPECT_FLOAT_EQ(texts[0].from.x, static_cast<float>(100 - box.width / 2 - box.x));

    Drawing drawing(200, 100);
    meter->Draw(drawing.layer, 0, 0, 200, 100);
    // Row 42 lies just inside the scale, whose top is at 40.
    EXPECT_EQ(drawing.At(100, 42), kCentreRed);   // the note mark, as tall as the scale
}

TEST(SlidingMeterVis, HalfWayToTheNextNoteShiftsTheCombHalfANoteLeft)
{
    Meter fixture;
    fixture.measured = 460.0f;
    auto meter = fixture.Make();
    Drawing drawing(200, 100);
    meter->Draw(drawing.layer, 0, 0, 200, 100);
    // 460 lies half-way from 440 to 480, phase 0.5, so the comb moves half its 80-pixel pitch, 40
    // pixels left: marks at 60 and 140, none at the middle.
    EXPECT_TRUE(HasMarkNear(meter->GetMarkPositions(), 60));
    EXPECT_TRUE(HasMarkNear(meter->GetMarkPositions(), 140));
    EXPECT_FALSE(HasMarkNear(meter->GetMarkPositions(), 100));
    EXPECT_EQ(drawing.At(60, 42), kCentreRed);
    EXPECT_NE(drawing.At(100, 42), kCentreRed);
}

TEST(SlidingMeterVis, AnOddNoteCountStillCentresThePlayedNote)
{
    Meter fixture;
    // Set before Make, because the count is read when the meter is built; the played note must
    // still get a mark within a pixel of 100 and the first label.
    fixture.Scale()->SetAttribute("NoteCount", "3");
    auto meter = fixture.Make();
    const auto texts = fixture.Texts(*meter);
    EXPECT_TRUE(HasMarkNear(meter->GetMarkPositions(), 100));
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, "A4");
}

TEST(SlidingMeterVis, DegenerateInputsDrawWithoutFault)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, float>> notes;
        float measured;
        int width, height;
        const char* maxWidth;
        bool emptyShape;
    } cases[] = {
        {"empty note table", {}, 440.0f, 200, 100, "0.8", false},
        {"no pitch", kNotes, -1.0f, 200, 100, "0.8", false},
        {"not a number", kNotes, nan, 200, 100, "0.8", false},
        {"infinite", kNotes, inf, 200, 100, "0.8", false},
        {"two notes alike", {{"A4", 440.0f}, {"A4b", 440.0f}}, 445.0f, 200, 100, "0.8", false},
        {"empty shape", kNotes, 440.0f, 200, 100, "0.8", true},
        {"lines wider than the scale", kNotes, 440.0f, 200, 100, "20", false},
        {"zero width", kNotes, 440.0f, 0, 100, "0.8", false},
        {"negative height", kNotes, 440.0f, 200, -4, "0.8", false},
        {"one pixel", kNotes, 440.0f, 1, 1, "0.8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Meter fixture;
        // Replaces the table the fixture just built with this case's own notes, which may be empty
        // or hold two notes at one frequency.
        SetNotes(c.notes);
        fixture.measured = c.measured;
        // Every case sets MaxWidth; only the "20" case makes lines wider than the scale.
        fixture.Scale()->FirstChildElement("Bar")->SetAttribute("MaxWidth", c.maxWidth);
        if (c.emptyShape)
            fixture.Scale()->FirstChildElement("Shape")->Clear();
        auto meter = fixture.Make();
        Drawing drawing(200, 100);
        // Draw must report success in every case, even when there is nothing it can draw.
        EXPECT_TRUE(meter->Draw(drawing.layer, 0, 0, c.width, c.height));
        if (c.width <= 0 || c.height <= 0) {
            // A size of zero or below must leave the canvas untouched, so its corner pixel stays
            // 0.
            EXPECT_EQ(drawing.At(0, 0), 0u);
        }
    }
}

TEST(SlidingMeterVis, NoteAndLineCountsMustBePositive)
{
    struct Case {
        const char* attribute;
        const char* value;
    } cases[] = {{"NoteCount", "0"}, {"NoteCount", "-2"}, {"LineCount", "0"}, {"LineCount", "-1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attribute << "=" << c.value);
        Meter fixture;
        fixture.Scale()->SetAttribute(c.attribute, c.value);
        // The counts are checked while the meter is built, so Make itself throws.
        EXPECT_THROW(fixture.Make(), XMLLoadSave::XMLLoadSaveException);
    }
}
