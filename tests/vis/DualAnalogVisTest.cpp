/*
 * Tests the metronome's dual analog vis and its SwingFunctor against the MetronomeVis fixture
 * file. Swinging loads the DualAnalogVis element and builds the vis with four lambdas that read
 * its beat, bar, running and beats fields, so a test changes what the vis sees by assigning a
 * field between draws. Pixels are checked with Along, which samples points on the segment from the
 * meter's pivot to one of its dial points.
 */
#include "vis/DualAnalogVis.h"

#include "framework/xml/XMLLoadSave.h"
#include "tests/vis/VisDrawing.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vis_test;

namespace {

// Colour of the fixture's dial line, distinct from the needle's kGreen.
constexpr std::uint32_t kDialRed = 0xFFFF0000;

// The swinging meter of the metronome composite's fixture, drawn 200 x 100.
struct Swinging {
    Swinging()
    {
        EXPECT_TRUE(document.LoadFile());
        element = document.RootElement()->FirstChildElement("DualAnalogVis");
    }
    std::unique_ptr<DualAnalogVis> Make(bool onTop)
    {
        // OnTop is written before construction because the vis reads its settings when it is made.
        // MakeAsIs skips this step, so an attribute a test removed stays removed.
        element->SetAttribute("OnTop", onTop ? "true" : "false");
        return MakeAsIs();
    }
    std::unique_ptr<DualAnalogVis> MakeAsIs()
    {
        return std::make_unique<DualAnalogVis>(
            element, [this] { return beat; }, [this] { return bar; }, [this] { return running; },
            [this] { return beats; });
    }
    XmlDocument document{kFixtures + "/MetronomeVis.xml"};
    TiXmlElement* element = nullptr;
    float beat = 1.0f;
    float bar = 1.0f;
    bool running = false;
    int beats = 4;
};

// The pixel a fraction of the way from a to b.
std::uint32_t Along(const Drawing& d, GdiplusGfxLayer::Point a, GdiplusGfxLayer::Point b, float fraction)
{
    // Rounds to the nearest pixel; e.g. fraction 0.25 from (100, 90) to (10, 90) gives x 77.5,
    // which lround takes to 78.
    return d.At(static_cast<int>(std::lround(a.x + (b.x - a.x) * fraction)),
                static_cast<int>(std::lround(a.y + (b.y - a.y) * fraction)));
}

}  // namespace

TEST(SwingFunctor, EachWrapOfThePhaseReversesTheSweep)
{
    std::vector<float> phases = {0.2f, 0.6f, 0.1f, 0.5f, 0.3f};
    std::size_t next = 0;
    bool running = true;
    SwingFunctor swing([&] { return phases[next++]; }, [&] { return running; });
    // 0.2 and 0.6 run forward. The drop to 0.1 is a wrap, so the sweep reverses: 1 - 0.1 = 0.9,
    // then 1 - 0.5 = 0.5. The drop to 0.3 wraps again and runs forward.
    const std::vector<float> expected = {0.2f, 0.6f, 0.9f, 0.5f, 0.3f};
    for (float value : expected)
        EXPECT_FLOAT_EQ(swing(), value);

    running = false;  // stopped: rests at 0 and starts forward again
    EXPECT_EQ(swing(), 0.0f);
    running = true;
    // After the stop, the next phase is taken forward as given, with no reversal carried over.
    phases = {0.4f};
    next = 0;
    EXPECT_FLOAT_EQ(swing(), 0.4f);
}

TEST(DualAnalogVis, StoppedBothNeedlesRestAtTheLeftEndWithTheDialOnTopAsAsked)
{
    // Drawn without a resize first: the first draw lays the meter out.
    Swinging s;
    for (bool onTop : {true, false}) {
        SCOPED_TRACE(onTop);
        auto vis = s.Make(onTop);
        Drawing d(200, 100);
        vis->Draw(d.layer, 0, 0, 200, 100);
        const auto& meter = vis->GetMeter();
        ASSERT_FALSE(meter.GetDialPoints().empty());
        const GdiplusGfxLayer::Point pivot = meter.GetPivot();
        const GdiplusGfxLayer::Point left = meter.GetDialPoints().front();
        // The dial (red, half as long) over or under the needle (green) on the same line.
        EXPECT_EQ(Along(d, pivot, left, 0.25f), onTop ? kDialRed : kGreen);
        EXPECT_EQ(Along(d, pivot, left, 0.75f), kGreen);
    }
}

TEST(DualAnalogVis, TheTicksFollowTheBeatsOfTheBar)
{
    Swinging s;
    auto vis = s.Make(true);
    vis->Resize(200, 100);
    // Before any draw the mode is still the count from the XML. Each draw reads beats: four beats
    // give mode 5, three give mode 4, and the tick lines are rebuilt.
    EXPECT_EQ(vis->GetTickMode(), AnalogMeter<FloatSource>::kTicksByCount);
    Drawing d(200, 100);
    vis->Draw(d.layer, 0, 0, 200, 100);
    EXPECT_EQ(vis->GetTickMode(), 5);
    const std::size_t fourBeats = vis->GetMeter().GetTickLines().size();
    s.beats = 3;
    vis->Draw(d.layer, 0, 0, 200, 100);
    EXPECT_EQ(vis->GetTickMode(), 4);
    EXPECT_NE(vis->GetMeter().GetTickLines().size(), fourBeats);
}

TEST(DualAnalogVis, NoSizeDrawsNothingAndAMissingSettingIsAnXmlError)
{
    Swinging s;
    auto vis = s.Make(true);
    Drawing d(20, 20);
    // A zero width and a negative height must both leave every pixel of the surface at 0.
    vis->Draw(d.layer, 0, 0, 0, 20);
    vis->Draw(d.layer, 0, 0, 20, -1);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(d.At(x, y), 0u);
    for (const char* name : {"Color", "DialLength", "DialWidth", "OnTop"}) {
        SCOPED_TRACE(name);
        Swinging missing;
        missing.element->RemoveAttribute(name);
        EXPECT_THROW(missing.MakeAsIs(), XMLLoadSave::XMLLoadSaveException);
    }
}
