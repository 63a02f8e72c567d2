#include "framework/widgets/ScrollText.h"

#include "tests/support/LogCapture.h"
#include "tests/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Orv::ScrollText;
using widget_fixture::Scene;

namespace {

// The scrolling texts of ScrollTexts.xml; time moves on the fake clock and reaches them as the
// window timer's ticks.
struct TextScene : Scene {
    TextScene() : Scene("ScrollTexts.xml") {}

    // Sizes the text so that it overflows by (x, y) pixels; the motion starts again.
    static void Overflow(ScrollText* text, int x, int y)
    {
        text->Resize(text->GetWidth(), text->GetHeight());
        text->Resize(text->GetLabel().GetWidth() - x, text->GetLabel().GetHeight() - y);
    }
    void Tick(int ms)
    {
        clock.Advance(ms);
        manager.OnTimer();
    }
};

int RoundHalfAway(double value)
{
    return static_cast<int>(value >= 0 ? value + 0.5 : value - 0.5);
}

TEST(ScrollText, ATooLongTextRestsSlidesRestsAndSlidesBackEverySixSeconds)
{
    TextScene scene;
    ScrollText* text = scene.Find<ScrollText>("Slide");
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GetSegments().size(), 4u);
    TextScene::Overflow(text, 100, 0);
    EXPECT_EQ(text->GetWidth(), text->GetLabel().GetWidth() - 100);

    // Where the text stands t ms into the cycle: 100 pixels of overflow, crossed in 2 s each way.
    const auto expected = [](int t) {
        t %= 6000;
        if (t <= 1000)
            return 0.0;
        if (t <= 3000)
            return (t - 1000) * 0.05;
        if (t <= 4000)
            return 100.0;
        return 100.0 - (t - 4000) * 0.05;
    };
    for (int t = 100; t <= 12000; t += 100) {
        scene.Tick(100);
        SCOPED_TRACE(t);
        EXPECT_NEAR(text->GetScrollOffsetX(), RoundHalfAway(expected(t)), 1);
        EXPECT_EQ(text->GetScrollOffsetY(), 0);
    }
    EXPECT_EQ(text->GetScrollOffsetX(), 0);
}

TEST(ScrollText, TicksCloserThanATenthOfASecondWaitAndTheNextStepCarriesAllTheTime)
{
    TextScene scene;
    ScrollText* text = scene.Find<ScrollText>("Uneven");
    ASSERT_NE(text, nullptr);
    TextScene::Overflow(text, 10, 0);
    scene.Tick(60);
    EXPECT_EQ(text->GetScrollOffsetX(), 0);
    scene.Tick(60);  // 120 ms since the resize: 100 forwards, 20 back
    EXPECT_EQ(text->GetScrollOffsetX(), RoundHalfAway(100 * 0.01 - 20 * 0.01));
}

TEST(ScrollText, EachStretchKeepsItsOwnDurationAndBadNumbersLeaveAStretchOut)
{
    TextScene scene;
    ScrollText* text = scene.Find<ScrollText>("Uneven");
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GetSegments().size(), 2u);  // "slow" is no time
    TextScene::Overflow(text, 10, 0);
    // 10 pixels of overflow: +1 pixel per 100 ms for 100 ms, then -1 per 100 ms for 300 ms.
    const int offsets[] = {1, 0, -1, -2, -1, -2, -3, -4};
    for (int offset : offsets) {
        scene.Tick(100);
        EXPECT_EQ(text->GetScrollOffsetX(), offset);
    }
}

TEST(ScrollText, OffsetsRoundHalfAwayFromZeroAcrossButUpwardsDown)
{
    TextScene scene;
    ScrollText* text = scene.Find<ScrollText>("Tall");
    ASSERT_NE(text, nullptr);
    TextScene::Overflow(text, 50, 50);
    scene.Tick(100);  // both offsets -2.5
    EXPECT_EQ(text->GetScrollOffsetX(), -3);
    EXPECT_EQ(text->GetScrollOffsetY(), -2);
}

TEST(ScrollText, AFittingTextPutsALeftOverOffsetBackOnceAndAScheduleOnlyMovesWhatOverflows)
{
    TextScene scene;
    ScrollText* still = scene.Find<ScrollText>("Still");
    ASSERT_NE(still, nullptr);
    still->SetText("Fits");
    still->SetScrollOffset(5, 5);
    scene.Tick(100);
    EXPECT_EQ(still->GetScrollOffsetX(), 0);
    EXPECT_EQ(still->GetScrollOffsetY(), 0);

    // A text that overflows both ways, then a new text that fits across: only the height moves.
    ScrollText* tall = scene.Find<ScrollText>("Tall");
    ASSERT_NE(tall, nullptr);
    TextScene::Overflow(tall, 50, 50);
    tall->SetText("i");
    scene.Tick(100);
    EXPECT_EQ(tall->GetScrollOffsetX(), 0);
    EXPECT_LT(tall->GetScrollOffsetY(), 0);
}

TEST(ScrollText, ANewTextIsMeasuredAgainAndStartsItsMotionFromItsStart)
{
    TextScene scene;
    ScrollText* text = scene.Find<ScrollText>("Uneven");
    ASSERT_NE(text, nullptr);
    TextScene::Overflow(text, 10, 0);
    scene.Tick(100);
    EXPECT_EQ(text->GetScrollOffsetX(), 1);

    // Twice as long a text overflows by far more: one step moves it by far more than a pixel.
    text->SetText(text->GetText() + " " + text->GetText());
    EXPECT_EQ(text->GetText().size(), 2 * std::string("Another headline too long").size() + 1);
    const int overflow = text->GetLabel().GetWidth() - text->GetWidth();
    ASSERT_GT(overflow, 100);
    scene.Tick(100);
    EXPECT_EQ(text->GetScrollOffsetX(), RoundHalfAway(100 * overflow * 0.001));
}

TEST(ScrollText, AScheduleWithoutTimeOrRunningBackwardsOrMissingANumberIsAnXmlError)
{
    TextScene scene;
    XMLLoadSave loader;
    TiXmlElement* root = loader.LoadXMLFile("ScrollTextFaults.xml", nullptr, false);
    ASSERT_NE(root, nullptr);
    for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        SCOPED_TRACE(e->Attribute("Name"));
        LogCapture log;
        EXPECT_THROW(ScrollText text(loader.ResolveElement(e)), XMLLoadSave::XMLLoadSaveException);
    }
}

TEST(ScrollText, TheLabelIsDrawnShiftedByTheOffsetAndClippedToTheRectangle)
{
    TextScene scene;
    ScrollText* text = scene.Find<ScrollText>("Slide");
    ASSERT_NE(text, nullptr);
    constexpr int kRows = 30;
    const auto capture = [&scene](int offset, ScrollText* shown) {
        shown->SetScrollOffset(offset, 0);
        scene.manager.InvalidateAll();
        scene.Draw();
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < widget_fixture::kWidth; ++x)
                pixels.push_back(scene.Pixel(x, y));
        return pixels;
    };
    const std::vector<std::uint32_t> still = capture(0, text);
    const std::vector<std::uint32_t> shifted = capture(30, text);
    // Red ink on the white background; the glyphs' faint edges may be shaded a little differently
    // at another place.
    const auto solid = [](std::uint32_t argb) { return (argb >> 8 & 0xFF) < 128; };
    int ink = 0;
    int moved = 0;
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < 70; ++x) {
            ink += solid(shifted[y * widget_fixture::kWidth + x]);
            moved += solid(shifted[y * widget_fixture::kWidth + x]) == solid(still[y * widget_fixture::kWidth + x + 30]);
        }
        // Nothing of the text beyond the rectangle's right edge (up to the next text), in either picture.
        for (int x = 100; x < 120; ++x) {
            EXPECT_FALSE(solid(still[y * widget_fixture::kWidth + x]));
            EXPECT_FALSE(solid(shifted[y * widget_fixture::kWidth + x]));
        }
    }
    EXPECT_GE(moved, kRows * 70 - 4);
    EXPECT_GT(ink, 20);
}

} // namespace
