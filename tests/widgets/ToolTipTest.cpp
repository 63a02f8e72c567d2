/*
 * Tests the tool tip popup built from fixture documents loaded with the menu fixture's host
 * element as their referrer, and one tip built by an owner object from the program's data folder.
 * The tests check how the tip's size follows from its text object's size and its borders, that
 * resizing from outside is refused, and what the rendered frame and background look like. They
 * also check that pointer movement hides the tip while losing activation does not, and which
 * document faults throw and which only log a warning.
 */
#include "framework/widgets/ToolTip.h"

#include "framework/GdiplusGfxLayer.h"
#include "framework/widgets/Text2.h"
#include "platform/CairoCanvas.h"
#include "platform/Surface.h"
#include "tests/support/LogCapture.h"
#include "tests/widgets/MenuFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using Orv::Rect;
using Orv::Text2;
using Orv::ToolTip;

// Tool tips over the menu tests' application window: the documents in tests/fixtures/widgets/tooltips,
// and the program's own "XML/Main/ToolTip.xml" as an object builds it.
class ToolTipTest : public widget_fixture::MenuTest {
protected:
    // Builds a tip from the root of the named fixture. Any exception raised while loading or
    // building reaches the caller, as the missing-attribute test needs.
    std::unique_ptr<ToolTip> Tip(const std::string& name)
    {
        return std::make_unique<ToolTip>(
            loader.LoadXMLFile(TUNER_FIXTURES_DIR "/widgets/tooltips/" + name, hostElement, true));
    }

    static Rect RectOf(Orv::GuiObject& object)
    {
        Rect rect;
        return object.GetRect(rect);
    }

    XMLLoadSave loader;
};

TEST_F(ToolTipTest, TheTipIsItsTextPlusTheBordersWithTheTextInTheMiddle)
{
    auto tip = Tip("Bordered.xml");
    Text2* text = tip->GetXMLObject<Text2>("Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetTextConst(), "Tip");
    const GdiplusGfxLayer::Rect measured = text->GetFont()->MeasureString("Tip");
    // The text box is the measured origin plus the measured extent plus 5. For example, an x of 1
    // and a width of 20 give a box 26 wide.
    const int textWidth = measured.x + measured.width + 5;
    const int textHeight = measured.y + measured.height + 5;
    // The text sits 3 in and 2 down, and the tip adds 6 and 4, so each side gets one border's
    // worth.
    EXPECT_EQ(RectOf(*text), (Rect{3, 2, textWidth, textHeight}));
    EXPECT_EQ(tip->GetWidth(), textWidth + 6);
    EXPECT_EQ(tip->GetHeight(), textHeight + 4);
    EXPECT_EQ(tip->GetType(), Orv::Window::Popup);
    EXPECT_FALSE(tip->IsVisible());

    auto odd = Tip("OddBorder.xml");
    Text2* oddText = odd->GetXMLObject<Text2>("Text");
    ASSERT_NE(oddText, nullptr);
    EXPECT_EQ(oddText->GetX(), 2);
    EXPECT_EQ(oddText->GetY(), 2);
    // An odd total border of 5 is split as 2 before the text and 3 after it.
    EXPECT_EQ(odd->GetWidth(), textWidth + 5);
}

TEST_F(ToolTipTest, NoResizeFromOutsideChangesIt)
{
    auto tip = Tip("Bordered.xml");
    const Rect before = RectOf(*tip);
    // Resize reports failure and leaves the rectangle exactly as it was.
    EXPECT_FALSE(tip->Resize(200, 100));
    EXPECT_EQ(RectOf(*tip), before);
}

TEST_F(ToolTipTest, ItPaintsTheTipBackgroundInABlackFrameAndItsTextOnIt)
{
    auto tip = Tip("Bordered.xml");
    const int width = tip->GetWidth();
    const int height = tip->GetHeight();
    Surface surface(width, height);
    CairoCanvas canvas(surface);
    GdiplusGfxLayer layer(canvas, width, height);
    tip->SetVisible(true);
    ASSERT_TRUE(tip->Render(layer));

    const auto pixel = [&surface](int x, int y) {
        std::uint32_t argb = 0;
        surface.GetPixel(x, y, &argb);
        return argb;
    };
    const std::uint32_t black = 0xFF000000u;
    const std::uint32_t background = 0xFFFFFFE1u;
    // The corners and edge midpoints of the outermost ring of pixels must all be the frame colour,
    // while one pixel inside at opposite corners is the background.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{width - 1, 0}, std::pair{0, height - 1},
                               std::pair{width - 1, height - 1}, std::pair{width / 2, 0}, std::pair{0, height / 2},
                               std::pair{width - 1, height / 2}, std::pair{width / 2, height - 1}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_EQ(pixel(x, y), black);
    }
    EXPECT_EQ(pixel(1, 1), background);
    EXPECT_EQ(pixel(width - 2, height - 2), background);
    // Counts pixels with red above 200 and blue below 100. More than 5 of them shows the text was
    // drawn over the background.
    int red = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            red += ((pixel(x, y) >> 16) & 0xFF) > 200 && (pixel(x, y) & 0xFF) < 100;
    EXPECT_GT(red, 5);  // the text, in its own colour
}

TEST_F(ToolTipTest, ThePointerMovingOverTheTipHidesIt)
{
    auto tip = Tip("Bordered.xml");
    tip->SetVisible(true);
    ASSERT_TRUE(tip->IsVisible());
    // A move at (2, 2), inside the tip itself, hides it.
    Manager(*tip).OnMouseMove(2, 2, true);
    EXPECT_FALSE(tip->IsVisible());
}

TEST_F(ToolTipTest, LosingTheActivationLeavesTheTipOpen)
{
    auto tip = Tip("Bordered.xml");
    tip->SetVisible(true);
    // Activating and then deactivating the tip must not close it.
    Activate(*tip);
    Deactivate(*tip);
    EXPECT_TRUE(tip->IsVisible());
}

TEST_F(ToolTipTest, AMissingBorderOrTextIsAnXmlErrorButAMissingTextObjectOnlyAWarning)
{
    for (const char* name : {"WithoutXBorderSize.xml", "WithoutYBorderSize.xml", "WithoutText.xml"}) {
        SCOPED_TRACE(name);
        // Each case gets its own LogCapture, so log output from one failing document is kept apart
        // from the next.
        LogCapture log;
        EXPECT_THROW(Tip(name), XMLLoadSave::XMLLoadSaveException);
    }
    LogCapture log;
    // With no object named Text, the tip is still built at a fixed 30 by 12, and the lookup
    // failure is only logged.
    auto tip = Tip("WithoutTextObject.xml");
    EXPECT_EQ(tip->GetWidth(), 30);
    EXPECT_EQ(tip->GetHeight(), 12);
    EXPECT_NE(std::find(log.Messages().begin(), log.Messages().end(),
                        "Warning: GetXMLObject: Failed to find object named Text"),
              log.Messages().end());
}

TEST_F(ToolTipTest, AnObjectBuildsItsTipFromTheProgramsDocument)
{
    // Points the document map at the program's data folder, so CreateToolTip reads the program's
    // own tip document rather than a fixture.
    DllDocMapInstance().SetApplicationRoot(TUNER_DATA_DIR);
    owner->CreateToolTip("Reference tone");
    auto* tip = dynamic_cast<ToolTip*>(owner->GetToolTipObject());
    ASSERT_NE(tip, nullptr);
    Text2* text = tip->GetXMLObject<Text2>("Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetTextConst(), "Reference tone");
    // The program's document gives borders of 4 across and 2 down, so the tip is 8 wider and 4
    // taller than its text.
    EXPECT_EQ(tip->GetWidth(), text->GetWidth() + 8);
    EXPECT_EQ(tip->GetHeight(), text->GetHeight() + 4);
    EXPECT_EQ(text->GetX(), 4);
}

} // namespace
