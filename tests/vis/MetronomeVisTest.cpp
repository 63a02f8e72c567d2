/*
 * Drives MetronomeVis through a fixture that stores a view index in the profile, then loads the
 * vis from XML over a fake metronome stream at 100 x 100. The tests check which view a stored
 * index selects, how clicks cycle the views and what is stored back, that the columns track the
 * stream's phases, and that layouts with too few children or an extra one throw.
 */
#include "vis/MetronomeVis.h"

#include "framework/Signals.h"
#include "framework/xml/XMLLoadSave.h"
#include "model/ProfileSettings.h"
#include "tests/vis/FakeMetronomeStream.h"
#include "tests/vis/SignalDocuments.h"
#include "tests/vis/VisDrawing.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vis_test;

namespace {

constexpr std::uint32_t kNothing = 0;

struct Metronome {
    explicit Metronome(int stored)
    {
        // The index must be in the profile before construction, since the constructor picks the
        // first view from it.
        ProfileSettingsInstance().SetInt(MetronomeVis::kTypeName, stored);
        EXPECT_TRUE(document.LoadFile());
        vis = std::make_unique<MetronomeVis>(document.RootElement(), stream.Stream());
        vis->SetPosition(0, 0);
        vis->Resize(100, 100);
    }
    void Click()
    {
        Orv::Signal::MouseClick click(10, 10);
        vis->Emit(click);
    }
    FakeMetronomeStream stream;
    XmlDocument document{kFixtures + "/MetronomeVis.xml"};
    std::unique_ptr<MetronomeVis> vis;
};

}  // namespace

TEST(MetronomeVis, AFreshProfileShowsTheBeatColumnsAndClicksCycleThreeViews)
{
    Metronome m(Vis::kNoChild);
    EXPECT_EQ(m.vis->GetTypeName(), "MetronomeVis");
    EXPECT_EQ(m.vis->GetCurrentIndex(), MetronomeVis::BeatColumns);
    m.Click();
    EXPECT_EQ(m.vis->GetCurrentIndex(), MetronomeVis::BarMarkers);
    m.Click();
    EXPECT_EQ(m.vis->GetCurrentIndex(), MetronomeVis::Blank);
    m.Click();
    EXPECT_EQ(m.vis->GetCurrentIndex(), MetronomeVis::BeatColumns);
    m.Click();
    // Four clicks come back round to BarMarkers; once the vis is gone the profile holds that
    // index, where the default -7 would show if nothing had been stored.
    m.vis.reset();
    EXPECT_EQ(ProfileSettingsInstance().GetInt("MetronomeVis", -7), MetronomeVis::BarMarkers);
}

TEST(MetronomeVis, AStoredViewIsShownAfterARestartWhenItExists)
{
    EXPECT_EQ(Metronome(2).vis->GetCurrentIndex(), MetronomeVis::Blank);
    // 3 and 7 lie past the three views (Blank is 2), so the vis falls back to the beat columns.
    for (int stored : {3, 7})
        EXPECT_EQ(Metronome(stored).vis->GetCurrentIndex(), MetronomeVis::BeatColumns) << stored;
}

TEST(MetronomeVis, TheColumnsFollowThePhasesOfTheBarPlaying)
{
    // 120 bpm, 0.6 s in: beat phase 0.2, bar phase (0.6 + 0.5) / 2 = 0.55.
    Metronome m(Vis::kNoChild);
    m.stream.frames = 0.6 * 44100;
    Drawing d(100, 100);
    m.vis->Paint(d.layer);
    // A column's top row is its phase times the height: beat phase 0.2 starts the beat column (x
    // 25) at row 20, and bar phase 0.55 starts the bar column (x 65) at row 55.
    EXPECT_EQ(d.At(25, 19), kNothing);
    EXPECT_EQ(d.At(25, 20), kGreen);
    EXPECT_EQ(d.At(65, 54), kNothing);
    EXPECT_EQ(d.At(65, 55), kGreen);

    m.stream.running = false;  // stopped: one-pixel lines at the bottom
    Drawing stopped(100, 100);
    m.vis->Paint(stopped.layer);
    // A stopped stream gives phase 1, so each column shrinks to the last row, 99.
    EXPECT_EQ(stopped.At(25, 98), kNothing);
    EXPECT_EQ(stopped.At(25, 99), kGreen);
}

TEST(MetronomeVis, AMissingChildIsAnXmlError)
{
    FakeMetronomeStream stream;
    for (const char* text :
         {"<MetronomeVis><BeatVis Color=\"0,255,0,255\" /></MetronomeVis>",
          "<MetronomeVis><BeatVis Color=\"0,255,0,255\" /><TimeVis Color=\"0,255,0,255\" />"
          "<BarVis Color=\"0,255,0,255\" /><DualAnalogVis Color=\"255,0,0,255\" /></MetronomeVis>"}) {
        SCOPED_TRACE(text);
        ParsedDocument document(text);
        EXPECT_THROW(MetronomeVis(document.Root(), stream.Stream()), XMLLoadSave::XMLLoadSaveException);
    }
}
