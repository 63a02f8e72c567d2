#include "framework/widgets/AnimatedImage.h"

#include "tests/support/LogCapture.h"
#include "tests/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv::AnimatedImage;
using widget_fixture::Opaque;
using widget_fixture::Scene;

namespace {

const std::uint32_t kFrameColours[] = {Opaque(255, 0, 0), Opaque(0, 255, 0), Opaque(0, 0, 255)};

// The animations of Animations.xml; the window timer ticks on the fake clock.
struct AnimationScene : Scene {
    AnimationScene() : Scene("Animations.xml") {}

    // Moves the clock on, lets the timer tick and paints what that asked for; the frame then shown
    // at (x, y), by its colour (-1 for none of them).
    int TickAndShow(int ms, int x)
    {
        clock.Advance(ms);
        manager.OnTimer();
        Draw();
        return Shown(x);
    }
    int Shown(int x) const
    {
        for (int i = 0; i < 3; ++i)
            if (Pixel(x + 5, 5) == kFrameColours[i])
                return i;
        return -1;
    }
};

TEST(AnimatedImage, ThreeFramesLoopForwardsAndAfterAReversalBackwards)
{
    AnimationScene scene;
    AnimatedImage* loop = scene.Find<AnimatedImage>("Loop");
    ASSERT_NE(loop, nullptr);
    ASSERT_EQ(loop->GetFrames().size(), 3u);  // the missing file is left out
    EXPECT_EQ(scene.Shown(0), 0);

    // Each paint shows the frame chosen before it; the step follows the paint.
    std::vector<int> shown;
    for (int i = 0; i < 6; ++i)
        shown.push_back(scene.TickAndShow(100, 0));
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1, 2}));

    AnimatedImage::SignalAnimateBackwards backwards;
    loop->Emit(backwards);
    EXPECT_TRUE(loop->IsBackwards());
    // The first tick after a start only takes the time: nothing steps, nothing is painted.
    scene.TickAndShow(100, 0);
    EXPECT_EQ(loop->GetCurrentFrame(), 2);
    shown.clear();
    for (int i = 0; i < 5; ++i)
        shown.push_back(scene.TickAndShow(100, 0));
    EXPECT_EQ(shown, (std::vector<int>{2, 1, 0, 2, 1}));
}

TEST(AnimatedImage, AStepComesOnTheFirstTenMillisecondTickAPeriodAfterTheLastOne)
{
    AnimationScene scene;
    AnimatedImage* loop = scene.Find<AnimatedImage>("Loop");
    ASSERT_NE(loop, nullptr);
    loop->AnimateForwards();
    scene.TickAndShow(10, 0);  // takes the time: 10 ms
    std::vector<int> stepsAt;
    int frame = loop->GetCurrentFrame();
    for (int t = 20; t <= 400; t += 10) {
        scene.TickAndShow(10, 0);
        if (loop->GetCurrentFrame() != frame)
            stepsAt.push_back(t);
        frame = loop->GetCurrentFrame();
    }
    EXPECT_EQ(stepsAt, (std::vector<int>{110, 210, 310}));

    // A slower rate holds from the next step on, counted from the last one.
    loop->SetAnimationRate(250);
    stepsAt.clear();
    for (int t = 410; t <= 1000; t += 10) {
        scene.TickAndShow(10, 0);
        if (loop->GetCurrentFrame() != frame)
            stepsAt.push_back(t);
        frame = loop->GetCurrentFrame();
    }
    EXPECT_EQ(stepsAt, (std::vector<int>{560, 810}));
}

TEST(AnimatedImage, ASingleShotPlaysOnceStaysOnItsLastFrameAndPlaysAgainWhenRestarted)
{
    AnimationScene scene;
    AnimatedImage* once = scene.Find<AnimatedImage>("Once");
    ASSERT_NE(once, nullptr);
    EXPECT_TRUE(once->IsStopped());  // "Animate" is "false"
    EXPECT_EQ(scene.TickAndShow(100, 30), 0);

    once->RestartAnimation();
    std::vector<int> shown;
    for (int i = 0; i < 6; ++i)
        shown.push_back(scene.TickAndShow(50, 30));
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 2, 2, 2}));
    EXPECT_TRUE(once->IsStopped());
    EXPECT_EQ(once->GetCurrentFrame(), 2);

    once->RestartAnimation();
    EXPECT_EQ(once->GetCurrentFrame(), 0);
    EXPECT_FALSE(once->IsStopped());
    scene.TickAndShow(50, 30);
    EXPECT_EQ(scene.TickAndShow(50, 30), 0);
    EXPECT_EQ(scene.TickAndShow(50, 30), 1);

    // Backwards, a single shot ends on frame 0.
    once->AnimateBackwards();
    scene.TickAndShow(50, 30);
    EXPECT_EQ(once->GetCurrentFrame(), 2);
    shown.clear();
    for (int i = 0; i < 5; ++i)
        shown.push_back(scene.TickAndShow(50, 30));
    EXPECT_EQ(shown, (std::vector<int>{2, 1, 0, 0, 0}));
    EXPECT_TRUE(once->IsStopped());
}

TEST(AnimatedImage, StoppingShowsFrameZeroAtTheNextPaintAndStepsNoMore)
{
    AnimationScene scene;
    AnimatedImage* loop = scene.Find<AnimatedImage>("Loop");
    ASSERT_NE(loop, nullptr);
    scene.TickAndShow(100, 0);
    EXPECT_EQ(scene.TickAndShow(100, 0), 1);
    // The swatch's click reaches the slot through the document's connection.
    scene.Click(65, 5);
    EXPECT_TRUE(loop->IsStopped());
    scene.manager.InvalidateAll();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(scene.TickAndShow(100, 0), 0);
}

// The tick's step was still taken by the paint after the stop: frame 1 stayed on screen.
TEST(AnimatedImage, AStopBetweenATickAndThePaintStaysOnFrameZero)
{
    AnimationScene scene;
    AnimatedImage* loop = scene.Find<AnimatedImage>("Loop");
    ASSERT_NE(loop, nullptr);
    scene.TickAndShow(100, 0);
    scene.clock.Advance(100);
    scene.manager.OnTimer();  // asks for a step at the next paint
    loop->StopAnimating();
    for (int i = 0; i < 3; ++i) {
        scene.manager.InvalidateAll();
        scene.Draw();
        EXPECT_EQ(scene.Shown(0), 0);
        EXPECT_EQ(loop->GetCurrentFrame(), 0);
    }
}

TEST(AnimatedImage, MovingOrResizingItMovesAndResizesEveryFrame)
{
    AnimationScene scene;
    AnimatedImage* loop = scene.Find<AnimatedImage>("Loop");
    ASSERT_NE(loop, nullptr);
    loop->SetPosition(7, 9);
    loop->Resize(33, 22);
    for (const auto& frame : loop->GetFrames()) {
        Orv::Rect rect;
        EXPECT_EQ(frame->GetRect(rect), (Orv::Rect{7, 9, 33, 22}));
    }
    loop->SetSizeFixed(1);
    EXPECT_FALSE(loop->Resize(5, 5));
    Orv::Rect rect;
    EXPECT_EQ(loop->GetFrames()[2]->GetRect(rect), (Orv::Rect{7, 9, 33, 22}));
}

TEST(AnimatedImage, ARateBelowOneOrNoFrameThatLoadsIsAnXmlError)
{
    AnimationScene scene;
    XMLLoadSave loader;
    TiXmlElement* root = loader.LoadXMLFile("AnimationFaults.xml", nullptr, false);
    ASSERT_NE(root, nullptr);
    for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        SCOPED_TRACE(e->Attribute("Name"));
        LogCapture log;
        EXPECT_THROW(AnimatedImage image(e), XMLLoadSave::XMLLoadSaveException);
    }
}

TEST(AnimatedImage, AFolderGivesItsImagesInTheNaturalOrderOfTheirNamesAndSkipsTheRest)
{
    AnimationScene scene;
    AnimatedImage folder(TUNER_FIXTURES_DIR "/widgets/frames");
    ASSERT_EQ(folder.GetFrames().size(), 3u);  // not Thumbs.db, notes.txt or the sub-folder
    const char* names[] = {"frame1.png", "frame2.png", "frame10.png"};
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(folder.GetFrames()[i]->GetFileName().find(names[i]), std::string::npos) << i;
    EXPECT_EQ(folder.GetAnimationRate(), 100);
    EXPECT_EQ(folder.GetCurrentFrame(), 0);
}

// std::filesystem::filesystem_error escaped the constructor.
TEST(AnimatedImage, AFolderThatCannotBeReadIsAnXmlError)
{
    AnimationScene scene;
    for (const char* folder : {TUNER_FIXTURES_DIR "/widgets/no such folder", TUNER_FIXTURES_DIR "/widgets/frames/frame1.png"}) {
        SCOPED_TRACE(folder);
        LogCapture log;
        EXPECT_THROW(AnimatedImage image{std::string(folder)}, XMLLoadSave::XMLLoadSaveException);
        ASSERT_FALSE(log.Messages().empty());
        EXPECT_NE(log.Messages().back().find(folder), std::string::npos) << log.Messages().back();
    }
}

} // namespace
