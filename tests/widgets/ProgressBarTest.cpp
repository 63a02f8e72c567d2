/*
 * Checks ProgressBar from Progress.xml: how SetProgress and AddProgress store and clamp the value,
 * how long the bar is laid out, and how its caps, middle and track are drawn. The four colour
 * constants name the drawn parts so that tests can tell them apart pixel by pixel. Across has 100
 * ticks on a 100-pixel track, so one unit of progress is one pixel, which lets DrawnLengthAcross
 * read the progress back from the screen. Pointer events are replayed to show that they change
 * neither the selection nor the bar.
 */
#include "framework/widgets/ProgressBar.h"

#include "tests/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using Orv::ProgressBar;
using widget_fixture::Opaque;
using widget_fixture::Scene;

const std::uint32_t kBuffer = Opaque(0, 0, 255);
const std::uint32_t kMiddle = Opaque(0, 255, 0);
const std::uint32_t kCap = Opaque(255, 255, 255);
const std::uint32_t kHovered = Opaque(255, 255, 0);

// The progress bars of Progress.xml: "Across" 100 x 16 at (10, 10), "Down" 16 x 80 at (150, 10),
// both with 2-pixel white caps on a green bar over a blue track.
struct ProgressScene : Scene {
    ProgressScene() : Scene("Progress.xml"), across(Find<ProgressBar>("Across")), down(Find<ProgressBar>("Down")) {}

    // How far the bar reaches along the track, read from the screen: the first track pixel.
    int DrawnLengthAcross()
    {
        // It draws first so the pixels reflect the current progress; row y 18 lies inside the
        // 16-pixel height.
        Draw();
        for (int x = 0; x < 100; ++x)
            if (Pixel(10 + x, 18) == kBuffer)
                return x;
        // No track pixel in the row means the bar covers all 100 pixels.
        return 100;
    }

    ProgressBar* across;
    ProgressBar* down;
};

TEST(ProgressBar, TheBarGrowsFromTheTrackStartAndStopsAtAHundred)
{
    ProgressScene scene;
    ASSERT_NE(scene.across, nullptr);
    EXPECT_EQ(scene.across->GetTickCount(), 100);
    EXPECT_EQ(scene.across->GetStepTicks(), 10);  // a step is a tenth
    EXPECT_EQ(scene.DrawnLengthAcross(), 0);

    struct Step {
        bool set;
        int value;
        int progress;
    } steps[] = {{true, 30, 30}, {false, 50, 80}, {false, 50, 100}, {true, 45, 45}, {false, -5, 40}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << (step.set ? "set " : "add ") << step.value);
        const int answer = step.set ? scene.across->SetProgress(step.value) : scene.across->AddProgress(step.value);
        EXPECT_EQ(answer, step.progress);
        EXPECT_EQ(scene.across->GetProgress(), step.progress);
        // The bar always starts at the track's left, and its width in pixels equals the progress.
        EXPECT_EQ(scene.across->GetBar().GetX(), 0);
        EXPECT_EQ(scene.across->GetBar().GetWidth(), step.progress);
        EXPECT_EQ(scene.DrawnLengthAcross(), step.progress);
    }
}

TEST(ProgressBar, ThePixelsShowCapsMiddleAndTrack)
{
    ProgressScene scene;
    ASSERT_NE(scene.across, nullptr);
    scene.across->SetProgress(30);
    scene.Draw();
    // At progress 30 the bar spans x 10 to 39: caps at 10-11 and 38-39, the middle at 12-37, then
    // the track from 40 to 109. Rows 10 and 25 are the first and last of the 16-pixel height, and
    // x 110 is past the widget.
    EXPECT_EQ(scene.Pixel(10, 18), kCap);
    EXPECT_EQ(scene.Pixel(11, 25), kCap);
    EXPECT_EQ(scene.Pixel(12, 10), kMiddle);
    EXPECT_EQ(scene.Pixel(37, 25), kMiddle);
    EXPECT_EQ(scene.Pixel(38, 18), kCap);
    EXPECT_EQ(scene.Pixel(39, 18), kCap);
    EXPECT_EQ(scene.Pixel(40, 18), kBuffer);
    EXPECT_EQ(scene.Pixel(109, 25), kBuffer);
    EXPECT_EQ(scene.Pixel(110, 18), Opaque(0, 0, 0));
}

// A progress below 0 is kept, so that what is added later counts from it; the bar shows it empty.
// Above 100 it stops at 100.
TEST(ProgressBar, AProgressBelowZeroIsKeptAndShownEmptyAndAboveAHundredStops)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Step {
        bool set;
        int value;
        int progress;
        int drawn;  // pixels of the 100-pixel track
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Worked: -10 + 20 = 10; -1000 + 1005 = 5. For the extremes, kMin + -1 stays kMin; kMin + kMax
    // = -1; -1 + kMax = kMax - 1, which is held at 100; and 100 + kMin is in range, so it is kept.
    const Case cases[] = {
        {"below zero, then up", {{true, 60, 60, 60}, {true, -10, -10, 0}, {false, 20, 10, 10}}},
        {"past a hundred", {{true, 30, 30, 30}, {false, 50, 80, 80}, {false, 50, 100, 100}}},
        {"far below zero", {{true, 0, 0, 0}, {false, -1000, -1000, 0}, {false, 1005, 5, 5}}},
        // The sum never wraps round: the extremes of an int stop at the limits.
        {"extremes", {{true, kMin, kMin, 0}, {false, -1, kMin, 0}, {false, kMax, -1, 0}, {false, kMax, 100, 100},
                      {false, kMin, 100 + kMin, 0}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ProgressScene scene;
        ASSERT_NE(scene.across, nullptr);
        for (const Step& step : test.steps) {
            SCOPED_TRACE(testing::Message() << (step.set ? "set " : "add ") << step.value);
            const int answer =
                step.set ? scene.across->SetProgress(step.value) : scene.across->AddProgress(step.value);
            EXPECT_EQ(answer, step.progress);
            EXPECT_EQ(scene.across->GetProgress(), step.progress);
            EXPECT_EQ(scene.across->GetBar().GetX(), 0);
            // drawn is 0 for any negative progress, because the bar shows it as empty while the
            // stored value stays negative.
            EXPECT_EQ(scene.DrawnLengthAcross(), step.drawn);
        }
    }
}

TEST(ProgressBar, AVerticalBarGrowsDownFromTheTop)
{
    ProgressScene scene;
    ASSERT_NE(scene.down, nullptr);
    // 25 of 100 on the 80-pixel Down track is 20 pixels, from y 10 to 29.
    scene.down->SetProgress(25);
    EXPECT_EQ(scene.down->GetBar().GetY(), 0);
    EXPECT_EQ(scene.down->GetBar().GetHeight(), 20);
    scene.Draw();
    // x 158 is inside the 16-pixel width that starts at 150; y 29 is in the last 2-pixel cap and y
    // 30 is on the track.
    EXPECT_EQ(scene.Pixel(158, 15), kMiddle);
    EXPECT_EQ(scene.Pixel(158, 29), kCap);
    EXPECT_EQ(scene.Pixel(158, 30), kBuffer);
}

TEST(ProgressBar, PointingClickingAndDraggingNeitherSelectItNorMoveItsBar)
{
    ProgressScene scene;
    ASSERT_NE(scene.down, nullptr);
    scene.down->SetProgress(50);
    scene.Hover(158, 20);
    scene.Down(158, 20);
    scene.Move(158, 70);
    scene.Up(158, 70);
    scene.Hover(158, 70);
    EXPECT_FALSE(scene.down->IsSelected());
    EXPECT_FALSE(scene.down->HasSelectedDescendant());
    scene.Draw();
    // No pixel of the bar's column has the hovered colour, so the hover never lit it.
    for (int y = 10; y < 90; ++y)
        EXPECT_NE(scene.Pixel(158, y), kHovered) << y;
    EXPECT_EQ(scene.down->GetBar().GetY(), 0);
    EXPECT_EQ(scene.down->GetProgress(), 50);
}

TEST(ProgressBar, TheDefaultDocumentMakesAWorkingBar)
{
    ProgressScene scene;
    ProgressBar* defaulted = scene.Find<ProgressBar>("Defaulted");
    ASSERT_NE(defaulted, nullptr);
    defaulted->SetProgress(50);
    // At y 55, x 20 shows the default bar colour and x 100 the default track colour, so both
    // defaults are drawn.
    scene.Draw();
    EXPECT_EQ(defaulted->GetBar().GetWidth(), 50);
    EXPECT_EQ(scene.Pixel(20, 55), Opaque(60, 140, 220));
    EXPECT_EQ(scene.Pixel(100, 55), Opaque(200, 204, 210));
}

} // namespace
