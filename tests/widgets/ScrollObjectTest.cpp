/*
 * Checks ScrollObject and TicScrollObject through the scrolling scene's Track, Inert and Across
 * objects. It covers how the bar moves, clamps and is sized, how ticks map to bar positions and
 * back, what each move signals, and how the bar is drawn. Recorder collects the ScrollObjectSignal
 * values a track emits, and ExpectSignal compares all four fields of one. The main Track is 100
 * pixels long with a 20-pixel bar, so its travel of 80 is the number most expected positions
 * derive from.
 */
#include "framework/widgets/ScrollObject.h"

#include "framework/Signals.h"
#include "framework/widgets/ScrollBar.h"
#include "tests/widgets/ScrollingScene.h"
#include "tests/widgets/WidgetFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Orv::GuiObject;
using Orv::ScrollBar;
using Orv::TicScrollObject;
using Orv::Signal::ScrollObjectSignal;

constexpr std::uint32_t kBufferBlue = 0xFF0000FF;
constexpr std::uint32_t kMiddleGreen = 0xFF00FF00;
constexpr std::uint32_t kCapWhite = 0xFFFFFFFF;

using scrolling_scene::Recorder;

void ExpectSignal(const ScrollObjectSignal& s, int direction, int kind, int value, bool horizontal)
{
    EXPECT_EQ(s.direction, direction);
    EXPECT_EQ(s.kind, kind);
    EXPECT_EQ(s.value, value);
    EXPECT_EQ(s.horizontal, horizontal);
}

struct ScrollScene : widget_fixture::Scene {
    ScrollScene() : Scene(scrolling_scene::Register()), track(Find<TicScrollObject>("Track")) {}

    TicScrollObject* track;  // vertical, 16 x 100 at (10, 0), bar 20 high
};

TEST(ScrollObject, MoveBarStopsAtBothEndsAndSaysWhere)
{
    ScrollScene scene;
    ASSERT_EQ(scene.track->GetBar().GetHeight(), 20);
    ASSERT_EQ(scene.track->GetTravelLength(), 80);
    Recorder recorder(*scene.track);
    // The last two cases add the int limits to a position, and the result has to clamp to 80 and 0
    // without overflowing.
    struct Case {
        int from, delta, to, kind;
    } cases[] = {
        {0, 500, 80, ScrollObjectSignal::ReachedEnd},
        {80, -500, 0, ScrollObjectSignal::ReachedStart},
        {30, 10, 40, ScrollObjectSignal::Moved},
        {70, 10, 80, ScrollObjectSignal::ReachedEnd},
        {10, -10, 0, ScrollObjectSignal::ReachedStart},
        {0, std::numeric_limits<int>::max(), 80, ScrollObjectSignal::ReachedEnd},
        {80, std::numeric_limits<int>::min(), 0, ScrollObjectSignal::ReachedStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " + " << c.delta);
        // Places the bar at from without a signal, then clears the recorder so that only the move
        // under test is counted.
        scene.track->MoveBar(c.from - scene.track->GetBarPosition(), false);
        recorder.seen.clear();
        scene.track->MoveBar(c.delta, true);
        EXPECT_EQ(scene.track->GetBarPosition(), c.to);
        ASSERT_EQ(recorder.seen.size(), 1u);
        // The signal carries the requested delta, not the distance moved: a move of 500 from 0
        // travels 80 but reports 500.
        ExpectSignal(recorder.seen[0], ScrollObjectSignal::Forward, c.kind, c.delta, false);
        // The buffers fill the track on both sides of the bar.
        EXPECT_EQ(scene.track->GetBufferBefore().GetHeight(), c.to);
        // The after-buffer starts below the 20-pixel bar and takes whatever is left of the 80
        // pixels of travel.
        EXPECT_EQ(scene.track->GetBufferAfter().GetY(), c.to + 20);
        EXPECT_EQ(scene.track->GetBufferAfter().GetHeight(), 80 - c.to);
    }
}

TEST(ScrollObject, TheBarSizeFollowsItsShareWithAMinimum)
{
    ScrollScene scene;
    // Worked on the 100-pixel track: 0.5 gives 50; 0.119 gives 11.9, kept as 11; 0.05 gives 5 but
    // is raised to the minimum of 10, while 0 stays 0. 1.7 is stored as 1.0, and -2 and NaN are
    // stored as 0.
    struct Case {
        float fraction;
        int length;
        float stored;
    } cases[] = {
        {0.05f, 10, 0.05f}, {0.0f, 0, 0.0f},   {1.7f, 100, 1.0f},
        {0.5f, 50, 0.5f},   {-2.0f, 0, 0.0f},  {std::nanf(""), 0, 0.0f},
        {1.0f, 100, 1.0f},  {0.119f, 11, 0.119f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        scene.track->SetBarSizeFraction(c.fraction);
        EXPECT_EQ(scene.track->GetBar().GetHeight(), c.length);
        EXPECT_EQ(scene.track->GetBar().GetWidth(), 16);
        EXPECT_FLOAT_EQ(scene.track->GetBarSizeFraction(), c.stored);
        // Travel is whatever the bar leaves of the 100 pixels.
        EXPECT_EQ(scene.track->GetTravelLength(), 100 - c.length);
    }
    // A resize keeps the share; the caps keep their thickness.
    scene.track->SetBarSizeFraction(0.2f);
    scene.track->Resize(16, 50);
    // 0.2 of 50 is 10; with 3-pixel caps, the end cap starts at 7 and the middle is 10 - 6 = 4.
    EXPECT_EQ(scene.track->GetBar().GetHeight(), 10);
    EXPECT_EQ(scene.track->GetBar().GetStart().GetHeight(), 3);
    EXPECT_EQ(scene.track->GetBar().GetEnd().GetAbsoluteY() - scene.track->GetBar().GetAbsoluteY(), 7);
    EXPECT_EQ(scene.track->GetBar().GetMiddle().GetHeight(), 4);
}

TEST(TicScrollObject, TicksMapToBarPositionsAndBack)
{
    ScrollScene scene;
    TicScrollObject& track = *scene.track;
    track.SetTickCount(10);  // travel 80: 8 pixels a tick
    struct Case {
        int tick;
        bool inRange;
        int stored;
        int position;
    } cases[] = {
        {3, true, 3, 24}, {12, false, 10, 80}, {-1, false, 0, 0}, {10, true, 10, 80}, {0, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        // SetTick reports whether the tick was in range but stores the clamped value either way:
        // 12 becomes 10 at position 80, and -1 becomes 0.
        EXPECT_EQ(track.SetTick(c.tick, false), c.inRange);
        EXPECT_EQ(track.GetTick(), c.stored);
        EXPECT_EQ(track.GetBarPosition(), c.position);
    }
    // When reading back, any part of a tick counts as the next tick: 25 pixels is 3.125 ticks and
    // reads 4, 73 is 9.125 and reads 10, while 24 is exactly 3.
    const struct {
        int position, tick;
    } readBack[] = {{25, 4}, {24, 3}, {0, 0}, {73, 10}, {80, 10}};
    for (const auto& r : readBack) {
        SCOPED_TRACE(r.position);
        track.MoveBar(r.position - track.GetBarPosition(), false);
        EXPECT_EQ(track.GetTickFromBar(), r.tick);
    }

    // The bar stays on its tick when the track changes size.
    track.SetTick(5, false);
    track.Resize(16, 50);  // bar 10, travel 40
    // Tick 5 of 10 on 40 pixels of travel is 5 x 4 = 20.
    EXPECT_EQ(track.GetBarPosition(), 20);

    // Step ticks are the tick count divided by the divisor, rounded up, so 10 / 3 gives 4; a
    // divisor of 0 or below gives the whole count of 10.
    const struct {
        int divisor, step;
    } steps[] = {{3, 4}, {10, 1}, {1, 10}, {0, 10}, {-4, 10}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.divisor);
        track.SetStepDivisor(s.divisor);
        EXPECT_EQ(track.GetStepTicks(), s.step);
    }
}

TEST(TicScrollObject, NoTicksOrNoTravelKeepTheBarAtTheStart)
{
    ScrollScene scene;
    TicScrollObject& track = *scene.track;
    for (const int count : {0, -3}) {
        SCOPED_TRACE(count);
        // A count of 0 or below is stored as 0, and with no ticks SetTick refuses 5 and leaves
        // everything at 0.
        track.SetTickCount(count);
        EXPECT_EQ(track.GetTickCount(), 0);
        EXPECT_FALSE(track.SetTick(5, false));
        EXPECT_EQ(track.GetTick(), 0);
        EXPECT_EQ(track.GetBarPosition(), 0);
        EXPECT_EQ(track.GetTickFromBar(), 0);
    }
    track.SetTickCount(10);
    track.SetBarSizeFraction(1.0f);  // no travel at all
    // With the bar filling the track, 7 is in range, but there is no travel, so both the position
    // and the read-back tick stay 0.
    EXPECT_TRUE(track.SetTick(7, false));
    EXPECT_EQ(track.GetBarPosition(), 0);
    EXPECT_EQ(track.GetTickFromBar(), 0);
}

TEST(TicScrollObject, ATickStepIsSignalledEvenWhenTheBarCannotMove)
{
    ScrollScene scene;
    TicScrollObject& track = *scene.track;
    track.SetTickCount(10);
    Recorder recorder(track);
    // One tick is 8 pixels. The second TickBack starts at 0 and cannot move, yet all three calls
    // record a Tick signal with value 0.
    track.TickForward(false);
    EXPECT_EQ(track.GetBarPosition(), 8);
    track.TickBack(false);
    track.TickBack(false);
    EXPECT_EQ(track.GetBarPosition(), 0);
    ASSERT_EQ(recorder.seen.size(), 3u);
    ExpectSignal(recorder.seen[0], ScrollObjectSignal::Forward, ScrollObjectSignal::Tick, 0, false);
    ExpectSignal(recorder.seen[1], ScrollObjectSignal::Back, ScrollObjectSignal::Tick, 0, false);
    ExpectSignal(recorder.seen[2], ScrollObjectSignal::Back, ScrollObjectSignal::Tick, 0, false);
}

TEST(ScrollObject, DraggingTheBarFollowsThePointerAndStopsAtTheTrackEnds)
{
    ScrollScene scene;
    Recorder recorder(*scene.track);
    // The bar covers y 0 to 19 of the track at x 10 to 25.
    struct Step {
        const char* what;
        int y;
        int position;
    } steps[] = {
        {"down by 30", 40, 30},           {"up by 15", 25, 15},
        {"past the end", 130, 80},        {"back from the end", 90, 70},
        {"above the start", -20, 0},      {"back from the start", 12, 12},
    };
    // Pressing on the bar at y 10 selects it and starts the drag with the pointer 10 pixels into
    // the bar.
    scene.Hover(18, 10);
    scene.Down(18, 10);
    EXPECT_TRUE(scene.track->GetBar().IsSelected());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        scene.Move(18, step.y);
        EXPECT_EQ(scene.track->GetBarPosition(), step.position);
    }
    ASSERT_FALSE(recorder.seen.empty());
    // Each move records one signal, so the third and fifth moves, past the end and past the start,
    // are the ones that report the reached ends.
    EXPECT_EQ(recorder.seen[2].kind, ScrollObjectSignal::ReachedEnd);
    EXPECT_EQ(recorder.seen[4].kind, ScrollObjectSignal::ReachedStart);
    scene.Up(18, 12);
    scene.Move(18, 60);
    EXPECT_EQ(scene.track->GetBarPosition(), 12);  // the drag ended with the button
}

TEST(ScrollObject, AnInertTrackIgnoresThePointer)
{
    ScrollScene scene;
    auto* inert = scene.Find<TicScrollObject>("Inert");
    // The whole press, drag and release over the Inert track leaves its bar at 0.
    scene.Hover(48, 10);
    scene.Down(48, 10);
    scene.Move(48, 60);
    scene.Up(48, 60);
    EXPECT_EQ(inert->GetBarPosition(), 0);
    inert->MoveBar(30, false);  // code still moves it
    EXPECT_EQ(inert->GetBarPosition(), 30);
}

TEST(ScrollObject, AHorizontalTrackMovesAndSignalsAlongX)
{
    ScrollScene scene;
    auto* across = scene.Find<TicScrollObject>("Across");
    ASSERT_EQ(across->GetBar().GetWidth(), 20);
    ASSERT_EQ(across->GetBar().GetHeight(), 16);
    Recorder recorder(*across);
    scene.Hover(75, 15);
    scene.Down(75, 15);
    scene.Move(100, 15);
    scene.Up(100, 15);
    // The 25-pixel drag to the right is reported once, as a Moved signal with value 25 and
    // horizontal set.
    EXPECT_EQ(across->GetBarPosition(), 25);
    ASSERT_EQ(recorder.seen.size(), 1u);
    ExpectSignal(recorder.seen[0], ScrollObjectSignal::Forward, ScrollObjectSignal::Moved, 25, true);
}

TEST(ScrollObject, TheBarIsDrawnWhereItIsBetweenTheBuffers)
{
    ScrollScene scene;
    scene.track->MoveBar(40, false);
    // InvalidateAll makes the next Draw repaint the whole scene, so every probed pixel is fresh.
    scene.manager.InvalidateAll();
    scene.Draw();
    // The bar: caps 3 pixels at both ends, the middle between; buffers elsewhere.
    const struct {
        int y;
        std::uint32_t colour;
    } column[] = {{0, kBufferBlue}, {39, kBufferBlue}, {40, kCapWhite}, {42, kCapWhite}, {43, kMiddleGreen},
                  {56, kMiddleGreen}, {57, kCapWhite}, {59, kCapWhite}, {60, kBufferBlue}, {99, kBufferBlue}};
    for (const auto& c : column) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(scene.Pixel(10, c.y), c.colour);
        EXPECT_EQ(scene.Pixel(25, c.y), c.colour);
    }
    // x 26 is just past the track and stays black.
    EXPECT_EQ(scene.Pixel(26, 50), widget_fixture::Opaque(0, 0, 0));
}

} // namespace
