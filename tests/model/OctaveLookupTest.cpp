/*
 * Tests OctaveLookup, the frequency-sorted note table built from a NoteStore: entry order and
 * labels, rebuilding, the nearest-note search with its tie and edge rules, and the previous and
 * next frequencies around a pitch. The NoteTable helper keeps the parsed document beside the
 * lookup built from it. It exposes the lookup through * and -> for reading and through Lookup()
 * for rebuilding.
 */
#include "model/OctaveLookup.h"

#include "framework/xml/XmlDocument.h"
#include "model/NoteStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// A table built the way the tuner screen builds it: from a "NoteStore" element.
class NoteTable {
public:
    // The body parses first, so the root element exists when NoteStore reads it for Build.
    explicit NoteTable(const char* xml)
    {
        m_document.Parse(xml);
        m_lookup.Build(NoteStore(m_document.RootElement()));
    }
    const OctaveLookup& operator*() const { return m_lookup; }
    const OctaveLookup* operator->() const { return &m_lookup; }
    OctaveLookup& Lookup() { return m_lookup; }

private:
    XmlDocument m_document;
    OctaveLookup m_lookup;
};

// Stored in name order, which is not frequency order.
constexpr const char* kFourNotes = R"(<NoteStore>
    <Note Name="C4" Frequency="261.63"/>
    <Note Name="A4" Frequency="440"/>
    <Note Name="D#5" Frequency="622.25"/>
    <Note Name="Bb3" Frequency="233.08"/>
</NoteStore>)";

} // namespace

TEST(OctaveLookup, SortsTheStoreByFrequencyAndLabelsEachNote)
{
    const NoteTable table(kFourNotes);
    struct Expected {
        const char* name;
        const char* label;
        float frequency;
    };
    // Sorted ascending by frequency, from Bb3 at 233.08 to D#5 at 622.25, although the store held
    // them in name order A4, Bb3, C4, D#5.
    const Expected expected[] = {
        {"Bb3", "B", 233.08f}, {"C4", "C", 261.63f}, {"A4", "A", 440.0f}, {"D#5", "D#", 622.25f}};
    ASSERT_EQ(table->GetEntries().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table->GetEntries()[i].Name, expected[i].name);
        EXPECT_EQ(table->GetEntries()[i].Label, expected[i].label);
        EXPECT_EQ(table->GetEntries()[i].Frequency, expected[i].frequency);
    }
}

TEST(OctaveLookup, LabelKeepsOnlyCapitalNoteLettersAndSharps)
{
    struct Case {
        const char* name;
        const char* label;
    };
    // Only capital A to G and '#' survive. "Bb3" loses the flat b and the digit, "c#4" keeps just
    // '#', "H2" keeps nothing and "G#-1" drops '-' and '1'.
    const Case cases[] = {{"D#5", "D#"}, {"Bb3", "B"}, {"A4", "A"}, {"c#4", "#"}, {"H2", ""}, {"", ""}, {"G#-1", "G#"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OctaveLookup::MakeLabel(c.name), c.label);
    }
}

TEST(OctaveLookup, BuildingAgainReplacesTheTable)
{
    NoteTable table(kFourNotes);
    XmlDocument other;
    other.Parse(R"(<NoteStore><Note Name="E2" Frequency="82.41"/></NoteStore>)");
    // Building again on the same lookup discards the four earlier entries.
    table.Lookup().Build(NoteStore(other.RootElement()));
    ASSERT_EQ(table->GetEntries().size(), 1u);
    EXPECT_EQ(table->GetEntries()[0].Name, "E2");
}

TEST(OctaveLookup, NearestNoteWalksToTheClosestAndTakesTheLowerAtHalfway)
{
    const NoteTable table(R"(<NoteStore>
        <Note Name="C" Frequency="400"/><Note Name="D" Frequency="500"/><Note Name="E" Frequency="700"/>
    </NoteStore>)");
    struct Case {
        float hertz;
        const char* name;
        float previous;
        float next;
    };
    // Between 400 and 500 the midpoint is 450: exactly there C wins, while at 450.5 D does.
    // Previous and next are the neighbours of the nearest entry, or its own frequency at either
    // end of the table.
    const Case cases[] = {
        {450.0f, "C", 400.0f, 500.0f},  // halfway: the lower
        {450.5f, "D", 400.0f, 700.0f},
        {600.0f, "D", 400.0f, 700.0f},
        {10.0f, "C", 400.0f, 500.0f},   // below the lowest: its own frequency as previous
        {9000.0f, "E", 500.0f, 700.0f}, // above the highest: its own frequency as next
        {700.0f, "E", 500.0f, 700.0f},
        {-1.0f, "C", 400.0f, 500.0f},   // no pitch found
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hertz);
        const NoteTableEntry* nearest = table->FindNearest(c.hertz);
        ASSERT_NE(nearest, nullptr);
        EXPECT_EQ(nearest->Name, c.name);
        EXPECT_EQ(table->GetNoteName(c.hertz), c.name);
        // The names here are bare letters, so each label equals its name.
        EXPECT_EQ(table->GetNoteLabel(c.hertz), c.name);
        EXPECT_EQ(table->GetPreviousFrequency(c.hertz), c.previous);
        EXPECT_EQ(table->GetNextFrequency(c.hertz), c.next);
    }
}

TEST(OctaveLookup, NotesOfEqualFrequencyKeepNameOrderAndTheFirstIsFound)
{
    const NoteTable table(R"(<NoteStore>
        <Note Name="G#4" Frequency="415.3"/><Note Name="Ab4" Frequency="415.3"/><Note Name="A4" Frequency="440"/>
    </NoteStore>)");
    // Equal frequencies keep name order, so Ab4 sorts before G#4 and is the one found for both
    // 415.3 and 420.
    ASSERT_EQ(table->GetEntries().size(), 3u);
    EXPECT_EQ(table->GetEntries()[0].Name, "Ab4");
    EXPECT_EQ(table->GetEntries()[1].Name, "G#4");
    EXPECT_EQ(table->GetNoteName(415.3f), "Ab4");
    EXPECT_EQ(table->GetNoteName(420.0f), "Ab4");
    // The neighbours are searched by frequency, so both twins lead to the same notes.
    EXPECT_EQ(table->Next(table->GetEntries()[1]).Name, "G#4");
    // Previous of A4 is 415.3 whichever twin comes first.
    EXPECT_EQ(table->GetPreviousFrequency(440.0f), 415.3f);
}

TEST(OctaveLookup, WithoutANearestNoteTheQueriesShowNoNote)
{
    // Four cases find no nearest note: an empty table, NaN, infinity and 40000 Hz far above the
    // only note. Names come back empty and both neighbours return the asked frequency, checked
    // with isnan for NaN since NaN never equals itself.
    const NoteTable empty("<NoteStore/>");
    const NoteTable one(R"(<NoteStore><Note Name="A4" Frequency="440"/></NoteStore>)");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        const OctaveLookup& table;
        float hertz;
    };
    const Case cases[] = {{"empty", *empty, 440.0f}, {"nan", *one, nan}, {"inf", *one, inf}, {"far", *one, 40000.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.table.FindNearest(c.hertz), nullptr);
        EXPECT_EQ(c.table.GetNoteName(c.hertz), "");
        EXPECT_EQ(c.table.GetNoteLabel(c.hertz), "");
        const float previous = c.table.GetPreviousFrequency(c.hertz);
        const float next = c.table.GetNextFrequency(c.hertz);
        EXPECT_TRUE(previous == c.hertz || (std::isnan(previous) && std::isnan(c.hertz)));
        EXPECT_TRUE(next == c.hertz || (std::isnan(next) && std::isnan(c.hertz)));
    }
}

TEST(OctaveLookup, NeighboursOfAFrequencyNotInTheTableAreTheEntryItself)
{
    const NoteTable table(kFourNotes);
    // No table entry has this frequency, so Previous and Next hand back the very same object,
    // compared by address.
    const NoteTableEntry stray{"Q", "", 300.0f};
    EXPECT_EQ(&table->Previous(stray), &stray);
    EXPECT_EQ(&table->Next(stray), &stray);
}
