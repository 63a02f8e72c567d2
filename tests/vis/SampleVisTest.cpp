/*
 * Drives a SampleVis composite through its views with mouse clicks and reads pixels back to see
 * which view is painted. It also checks that the chosen view is stored in the profile under the
 * SampleVis key for both the tuner and metronome composites. A third test checks that a missing or
 * incomplete child element makes construction throw. Signals owns the document and both sample
 * vectors the composite reads, so it must outlive every composite made from it.
 */
#include "vis/SampleVis.h"

#include "framework/Signals.h"
#include "framework/xml/XMLLoadSave.h"
#include "model/ProfileSettings.h"
#include "tests/vis/SignalDocuments.h"
#include "tests/vis/VisDrawing.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vis_test;

namespace {

// What a pixel reads back as where no view painted anything.
constexpr std::uint32_t kNothing = 0;

// A composite 95 x 100 whose waveform and spectrum the test sets; ten bars as in the bar tests.
struct Signals {
    // picture is declared before document, so it is built first and SpecAn can read its path here;
    // swapping the two members would read a picture not yet constructed.
    Signals() : document("<SampleVis><OScope Color=\"0,255,0,255\" />" + picture.SpecAn(10) + "</SampleVis>") {}
    template <class T>
    std::unique_ptr<T> Make()
    {
        // Both sources return references into this object's vectors, so a test can change waveform
        // or spectrum after Make and the next Paint sees the new values.
        auto vis = std::make_unique<T>(document.Root(), Source(waveform), Source(spectrum));
        vis->SetPosition(0, 0);
        vis->Resize(95, 100);
        return vis;
    }
    static VectorSource Source(std::vector<float>& values)
    {
        // The lambda captures the vector by reference, so the source is valid only while that
        // vector lives.
        return [&values]() -> std::vector<float>& { return values; };
    }
    BarPicture picture;
    ParsedDocument document;
    std::vector<float> waveform = std::vector<float>(512, 0.5f);
    std::vector<float> spectrum = std::vector<float>(64, 1.0f);
};

void Click(Vis& vis)
{
    // The point 10,10 lies inside the 95 x 100 area that Make gives every composite.
    Orv::Signal::MouseClick click(10, 10);
    vis.Emit(click);
}

std::unique_ptr<Drawing> Painted(Vis& vis)
{
    auto drawing = std::make_unique<Drawing>(95, 100);
    vis.Paint(drawing->layer);
    return drawing;
}

void ForgetView()
{
    // Storing kNoChild makes the next composite start on Scope, as the first test checks; without
    // it a view left stored by an earlier test would carry over.
    ProfileSettingsInstance().SetInt(SampleVis::kTypeName, Vis::kNoChild);
}

}  // namespace

TEST(SampleVis, AFreshProfileShowsTheScopeAndClicksStepThroughEveryView)
{
    ForgetView();
    Signals s;
    auto vis = s.Make<SampleVis>();
    EXPECT_EQ(vis->GetTypeName(), "SampleVis");
    // Oscilloscope: the waveform at 0.5, a quarter of the trace height below the middle (50 + 24).
    EXPECT_EQ(vis->GetCurrentIndex(), SampleVis::Scope);
    EXPECT_EQ(Painted(*vis)->At(40, 74), kGreen);

    // Both bar views share the one configuration: ten bars, red markers, the blue picture.
    Click(*vis);
    auto spectrum = Painted(*vis);
    EXPECT_EQ(spectrum->At(4, 11), kPictureBlue);  // the spectrum at 1: a full bar
    // A full bar's marker takes the top ten rows.
    EXPECT_EQ(spectrum->At(4, 5), kMarkerRed);
    Click(*vis);
    auto waveformBars = Painted(*vis);
    EXPECT_EQ(waveformBars->At(4, 40), kNothing);  // the waveform at 0.5: a bar 45 high
    // The marker sits on the bar's top edge, rows 45..54 as in the bar tests, with the picture
    // showing below it.
    EXPECT_EQ(waveformBars->At(4, 50), kMarkerRed);
    EXPECT_EQ(waveformBars->At(4, 60), kPictureBlue);

    Click(*vis);
    EXPECT_EQ(vis->GetCurrentIndex(), SampleVis::Curtain);
    auto curtain = Painted(*vis);
    EXPECT_EQ(curtain->At(40, 20), kNothing);  // a stroke from 25 to 75
    EXPECT_NE(curtain->At(40, 50), kNothing);

    Click(*vis);
    EXPECT_EQ(vis->GetCurrentIndex(), SampleVis::Blank);
    auto blank = Painted(*vis);
    for (int y = 0; y < 100; y += 3)
        EXPECT_EQ(blank->At(40, y), kNothing) << y;
    Click(*vis);
    EXPECT_EQ(vis->GetCurrentIndex(), SampleVis::Scope);
}

TEST(SampleVis, TheTunerAndMetronomeCompositesShareOneSavedView)
{
    ForgetView();
    Signals s;
    {
        auto tuner = s.Make<SampleVis>();
        // In the order the first test walks, three clicks take Scope to Curtain, and the loop
        // clicks Curtain times.
        for (int i = 0; i < SampleVis::Curtain; ++i)
            Click(*tuner);
    }
    // The tuner has been destroyed by now; -7 comes back only if nothing is stored under the key.
    EXPECT_EQ(ProfileSettingsInstance().GetInt("SampleVis", -7), SampleVis::Curtain);
    {
        auto metronome = s.Make<MetronomeSampleVis>();
        EXPECT_EQ(metronome->GetCurrentIndex(), SampleVis::Curtain);
        // One click moves the metronome on from Curtain to Blank, and the checks below show it
        // writes under the SampleVis key, not under its own.
        Click(*metronome);
    }
    EXPECT_EQ(ProfileSettingsInstance().GetInt("SampleVis", -7), SampleVis::Blank);
    EXPECT_EQ(ProfileSettingsInstance().GetInt("MetronomeSampleVis", -7), -7);
    auto tuner = s.Make<SampleVis>();
    EXPECT_EQ(tuner->GetCurrentIndex(), SampleVis::Blank);  // a stored 4 shows the empty view
}

TEST(SampleVis, AMissingChildIsAnXmlError)
{
    BarPicture picture;
    std::vector<float> values;
    // The three texts lack, in turn, the SpecAn child, the OScope child, and the OScope's Color.
    for (const std::string& text : {std::string("<SampleVis><OScope Color=\"0,255,0,255\" /></SampleVis>"),
                                    "<SampleVis>" + picture.SpecAn(4) + "</SampleVis>",
                                    "<SampleVis><OScope />" + picture.SpecAn(4) + "</SampleVis>"}) {
        SCOPED_TRACE(text);
        ParsedDocument document(text);
        // One empty vector serves as both the waveform and the spectrum source.
        EXPECT_THROW(SampleVis(document.Root(), Signals::Source(values), Signals::Source(values)),
                     XMLLoadSave::XMLLoadSaveException);
    }
}
