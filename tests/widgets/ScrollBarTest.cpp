/*
 * Checks ScrollBar: where its start button, end button and track are placed, how steps and clicks
 * move the track's bar, and what the track signals. Most tests use the Bar of the shared scrolling
 * scene, while the layout test builds a lone 16 x 200 bar straight from LoneScrollBar.xml. A
 * Recorder on the track and another on the scroll bar show which of the two raises the signals.
 */
#include "framework/widgets/ScrollBar.h"

#include "framework/Signals.h"
#include "framework/xml/XMLLoadSave.h"
#include "tests/widgets/ScrollingScene.h"
#include "tests/widgets/WidgetFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <vector>

namespace {

using Orv::GuiObject;
using Orv::ScrollBar;
using Orv::TicScrollObject;
using Orv::Signal::ScrollObjectSignal;

using scrolling_scene::Recorder;

struct BarScene : widget_fixture::Scene {
    BarScene() : Scene(scrolling_scene::Register()), bar(Find<ScrollBar>("Bar")) {}

    ScrollBar* bar;  // vertical, 16 x 100 at (100, 0): buttons 16 high, track 68 with a bar of 13
};

TEST(ScrollBar, ButtonsSitAtTheEndsAndTheTrackBetweenThem)
{
    // The test types and the document root are set up by hand here, as no Scene does it for this
    // test.
    widget_fixture::RegisterTestTypes();
    XMLLoadSave loader;
    DllDocMapInstance().SetApplicationRoot(TUNER_FIXTURES_DIR "/widgets");
    TiXmlElement* element = loader.LoadXMLFile("LoneScrollBar.xml", nullptr, false);
    ASSERT_NE(element, nullptr);
    ScrollBar bar(element);
    // The buttons are 16 square at both ends and the track takes the rest: 200 - 2 x 16 = 168.
    const struct {
        const char* what;
        GuiObject* object;
        Orv::Rect rect;  // in the scroll bar
    } parts[] = {
        {"bar", &bar, {0, 0, 16, 200}},
        {"start", &bar.GetStartButton(), {0, 0, 16, 16}},
        {"end", &bar.GetEndButton(), {0, 184, 16, 16}},
        {"track", &bar.GetTrack(), {0, 16, 16, 168}},
    };
    for (const auto& p : parts) {
        SCOPED_TRACE(p.what);
        // Absolute coordinates equal positions inside the bar because the bar itself sits at (0,
        // 0).
        Orv::Rect r{p.object->GetAbsoluteX(), p.object->GetAbsoluteY(), p.object->GetWidth(), p.object->GetHeight()};
        EXPECT_EQ(r.x, p.rect.x);
        EXPECT_EQ(r.y, p.rect.y);
        EXPECT_EQ(r.width, p.rect.width);
        EXPECT_EQ(r.height, p.rect.height);
    }
    // Never shorter than the buttons and the smallest bar.
    bar.Resize(16, 20);
    EXPECT_EQ(bar.GetWidth(), 16);
    // 42 = 16 + 16 + a 10-pixel track, so a request for a height of 20 is raised to 42.
    EXPECT_EQ(bar.GetHeight(), 42);
    EXPECT_EQ(bar.GetTrack().GetHeight(), 10);
}

TEST(ScrollBar, AStepMovesThreeTicksAndIsSignalledFromTheTrack)
{
    BarScene scene;
    TicScrollObject& track = scene.bar->GetTrack();
    track.SetTickCount(10);
    // From tick 9 of 10, a forward step of 3 would pass the end, so it stops at 10 with the bar at
    // the end of its travel; stepping back from there gives 7.
    track.SetTick(9, false);
    Recorder fromTrack(track);
    Recorder fromBar(*scene.bar);
    scene.bar->StepForward();
    EXPECT_EQ(track.GetTick(), 10);
    EXPECT_EQ(track.GetBarPosition(), track.GetTravelLength());
    scene.bar->StepBack();
    EXPECT_EQ(track.GetTick(), 7);
    ASSERT_EQ(fromTrack.seen.size(), 2u);
    EXPECT_EQ(fromTrack.seen[0].kind, ScrollObjectSignal::Step);
    EXPECT_EQ(fromTrack.seen[0].direction, ScrollObjectSignal::Forward);
    EXPECT_EQ(fromTrack.seen[1].kind, ScrollObjectSignal::Step);
    EXPECT_EQ(fromTrack.seen[1].direction, ScrollObjectSignal::Back);
    EXPECT_FALSE(fromTrack.seen[0].horizontal);
    // The scroll bar relays nothing itself: only the track's recorder sees the two steps.
    EXPECT_TRUE(fromBar.seen.empty());
}

TEST(ScrollBar, ClicksOnTheButtonsAndBesideTheBarMoveIt)
{
    BarScene scene;
    TicScrollObject& track = scene.bar->GetTrack();
    ASSERT_EQ(track.GetAbsoluteY(), 16);
    ASSERT_EQ(track.GetHeight(), 68);
    track.SetTickCount(11);  // travel 55 (bar 13): 5 pixels a tick
    Recorder recorder(track);
    // Worked: x 108 is mid-width. y 92 is in the end button, so each click there is one tick
    // forward. At tick 2 the bar spans y 26 to 38, so y 80 is below it and steps forward 3 to tick
    // 5. y 5 is the start button, back to 4. The bar then spans 36 to 48, so y 20 is above it and
    // steps back 3 to 1.
    struct Step {
        const char* what;
        int y;
        int tick;
        int kind;
        int direction;
    } steps[] = {
        {"end button", 92, 1, ScrollObjectSignal::Tick, ScrollObjectSignal::Forward},
        {"end button again", 92, 2, ScrollObjectSignal::Tick, ScrollObjectSignal::Forward},
        {"track below the bar", 80, 5, ScrollObjectSignal::Step, ScrollObjectSignal::Forward},
        {"start button", 5, 4, ScrollObjectSignal::Tick, ScrollObjectSignal::Back},
        {"track above the bar", 20, 1, ScrollObjectSignal::Step, ScrollObjectSignal::Back},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        recorder.seen.clear();
        scene.Click(108, step.y);
        EXPECT_EQ(track.GetTickFromBar(), step.tick);
        // Each tick is 5 pixels of bar position.
        EXPECT_EQ(track.GetBarPosition(), 5 * step.tick);
        // One signal a click: the bar's own move is not signalled on top of it.
        ASSERT_EQ(recorder.seen.size(), 1u);
        EXPECT_EQ(recorder.seen[0].kind, step.kind);
        EXPECT_EQ(recorder.seen[0].direction, step.direction);
    }
}

} // namespace
