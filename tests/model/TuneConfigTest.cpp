/*
 * Tests that TuneConfig builds its stores from the TunerConfig.xml test document that LoadConfig
 * loads. It checks instruments and their styles, the note table, transpositions, input lines and
 * the loudness curve, including that lookups are exact and take the first match. It also checks
 * that a missing store element, a bare stored note, or a loudness point that is not a finite
 * number fails as an XML error. Some tests edit the loaded TiXmlElement tree before building
 * TuneConfig from it.
 */
#include "model/TuneConfig.h"

#include "tests/support/ConfigFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/XmlErrors.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

constexpr const char* kDocument = "TunerConfig.xml";

} // namespace

TEST(TuneConfig, ReadsEveryStoreOfTheTunerInDocumentOrder)
{
    XMLLoadSave loader;
    TuneConfig config(LoadConfig(loader, kDocument));

    InstrumentStore& instruments = config.GetInstruments();
    ASSERT_EQ(instruments.GetInstruments().size(), 3u);
    // Pointer equality with element 0 shows that FindInstrument gives the first entry carrying the
    // name.
    Instrument* guitar = instruments.FindInstrument("GUITAR");
    ASSERT_EQ(guitar, &instruments.GetInstruments()[0]);  // the first of the name
    ASSERT_EQ(guitar->Styles.size(), 2u);
    Style* dropD = guitar->FindStyle("DROP D");
    ASSERT_NE(dropD, nullptr);
    ASSERT_EQ(dropD->Notes.size(), 6u);
    EXPECT_EQ(dropD->Notes[0].Name, "D2");
    EXPECT_EQ(dropD->Notes[0].Frequency, 0.0f);  // a style gives names only
    EXPECT_EQ(dropD->HighestFrequency, 0.0f);
    // Style names match case exactly.
    EXPECT_EQ(guitar->FindStyle("drop d"), nullptr);
    EXPECT_EQ(instruments.FindInstrument("BASS")->Styles[0].Notes.back().Name, "G2");
    EXPECT_EQ(instruments.FindInstrument("UKULELE"), nullptr);

    // 11 notes remain once the second A4 is dropped, and a lookup sees the first one's 440.
    EXPECT_EQ(config.GetNotes().GetNotes().size(), 11u);
    EXPECT_EQ(config.GetNotes().Find("A4")->Frequency, 440.0f);  // the later A4 is dropped

    struct Shift {
        const char* name;
        int shift;
    };
    // BROKEN and UP 7 read 0, the same as NONE, while the store holds only three entries.
    const Shift shifts[] = {{"NONE", 0}, {"DOWN 2", -2}, {"BROKEN", 0}, {"UP 7", 0}};
    EXPECT_EQ(config.GetTranspositions().GetEntries().size(), 3u);
    for (const Shift& s : shifts) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(config.GetTranspositions().FindShift(s.name), s.shift);
    }

    EXPECT_EQ(config.GetInputLines().FindValue("LINE"), 2L);
    // 4000000000 is above 32-bit int range, so input lines hold long values.
    EXPECT_EQ(config.GetInputLines().FindValue("FAR"), 4000000000L);
    ASSERT_EQ(config.GetLoudnessCurve().GetEntries().size(), 3u);
    // A loudness point keeps its Name as text and its Value as a float.
    EXPECT_EQ(config.GetLoudnessCurve().GetEntries()[2].first, "4000");
    EXPECT_EQ(config.GetLoudnessCurve().GetEntries()[2].second, -3.25f);
}

TEST(TuneConfig, EveryStoreElementIsRequired)
{
    // The five store elements that must each be present; they are the stores read in the first
    // test.
    ExpectEveryStoreRequired<TuneConfig>(
        kDocument, {"InstrumentStore", "NoteStore", "TransposeStore", "InputStore", "PerceivedHearing"});
}

TEST(TuneConfig, AStyleNoteNeedsNoAttributesButAStoredNoteNeedsBoth)
{
    XMLLoadSave loader;
    TiXmlElement* config = LoadConfig(loader, kDocument);
    ASSERT_NE(config, nullptr);
    // A Note with no attributes is appended first to the first style of the first instrument,
    // where it reads with an empty name, and then to NoteStore, where it makes construction throw.
    TiXmlElement bare("Note");
    config->FirstChildElement("InstrumentStore")->FirstChildElement()->FirstChildElement()->InsertEndChild(bare);
    EXPECT_EQ(TuneConfig(config).GetInstruments().GetInstruments()[0].Styles[0].Notes.back().Name, "");

    config->FirstChildElement("NoteStore")->InsertEndChild(bare);
    LogCapture log;
    EXPECT_THROW(TuneConfig broken(config), XMLLoadSave::XMLLoadSaveException);
}

TEST(TuneConfig, ALoudnessPointThatIsNotAFiniteNumberIsAnXmlError)
{
    struct Case {
        const char* name;
        const char* value;
        const char* attribute;  // the one reported
    };
    // A bad name reports Name and a bad value reports Value. Names must be finite numbers too, so
    // "nan" and "" fail.
    const Case cases[] = {{"loud", "1", "Name"},  {"100x", "1", "Name"}, {"nan", "1", "Name"},
                          {"", "1", "Name"},      {"100", "inf", "Value"}, {"100", "1e999", "Value"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        XMLLoadSave loader;
        TiXmlElement* config = LoadConfig(loader, kDocument);
        ASSERT_NE(config, nullptr);
        // Only the first Data of PerceivedHearing is changed, and a fresh load each round keeps
        // the cases independent.
        TiXmlElement* point = config->FirstChildElement("PerceivedHearing")->FirstChildElement("Data");
        point->SetAttribute("Name", c.name);
        point->SetAttribute("Value", c.value);
        ExpectXmlError([config] { TuneConfig broken(config); },
                       std::string("Element = Data Attribute = ") + c.attribute);
    }
}
