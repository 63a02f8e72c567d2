/*
 * Checks image buttons that a panel loads from an XML document inside an in-memory host. The panel
 * is laid out at 100 x 80 and made the screen manager's root, and pointer and button events are
 * fed through the manager. Each check redraws the whole screen and reads back one host pixel, so a
 * look is told apart only by the colour it paints. A last test builds a button in code and checks
 * the order in which it keeps its three looks.
 */
#include "framework/widgets/ImageButton.h"

#include "framework/GfxWindowBuffer.h"
#include "framework/GridLayout.h"
#include "framework/ScreenManager.h"
#include "framework/widgets/MenuButton.h"
#include "platform/Clock.h"
#include "tests/support/FakeHostWindow.h"
#include "tests/support/LogCapture.h"
#include "tests/widgets/WidgetFixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

using Orv::GuiObject;
using Orv::ImageButton;

constexpr std::uint32_t kPressedRed = 0xFFFF0000;
constexpr std::uint32_t kSelectedGreen = 0xFF00FF00;
constexpr std::uint32_t kNormalBlue = 0xFF0000FF;
constexpr int kWidth = 100;
constexpr int kHeight = 80;

// The panel of tests/fixtures/widgets/menus/Buttons.xml as the root window of a host in memory:
// input goes through the screen manager, drawing into the host's screen.
class ImageButtonTest : public widget_fixture::WidgetTest {
protected:
    // The panel gets its host window and becomes the manager's root before anything is sized. It
    // is then resized and laid out, so every child has pixel bounds before the first draw or hit
    // test.
    void SetUp() override
    {
        WidgetTest::SetUp();
        panel = std::make_unique<Orv::GridLayout>(Load("Buttons.xml"), true);
        panel->SetHasOwnWindow(true);
        panel->SetHostWnd(&manager);
        manager.SetRootObject(panel.get());
        manager.SetClientSize(kWidth, kHeight);
        panel->Resize(kWidth, kHeight);
        panel->Layout();
    }

    // Everything is invalidated first, so the draw repaints the whole screen even when nothing
    // changed since the last call. The result is read from the host's screen, not from the buffer.
    std::uint32_t DrawnAt(int x, int y)
    {
        manager.InvalidateAll();
        manager.Draw(buffer);
        return host.ScreenPixel(x, y);
    }

    // Returns whatever GetXMLObject finds for the name; callers assert it is not null before using
    // it.
    ImageButton* Button(const std::string& name) { return panel->GetXMLObject<ImageButton>(name); }

    FakeClock clock;
    // The manager and the buffer are both built from the host, so the host has to be declared
    // before them.
    FakeHostWindow host{kWidth, kHeight};
    Orv::ScreenManager manager{&host};
    GfxWindowBuffer buffer{host};
    // Owned by the fixture; the manager is only handed its raw pointer.
    std::unique_ptr<Orv::GridLayout> panel;
};

// Each step acts on the state the step before left behind, so the order of the table is the order
// of events.
TEST_F(ImageButtonTest, TheLookFollowsThePointerAndTheButton)
{
    // "Plain" covers (10, 10) to (50, 30).
    struct Step {
        const char* what;
        std::function<void()> act;
        std::uint32_t look;
    };
    const Step steps[] = {
        {"untouched", [] {}, kNormalBlue},
        {"pointer over it", [&] { manager.OnMouseMove(20, 15, true); }, kSelectedGreen},
        {"pressed", [&] { manager.OnLeftButtonDown(20, 15); }, kPressedRed},
        {"released on it", [&] { manager.OnLeftButtonUp(20, 15); }, kSelectedGreen},
        {"pointer away", [&] { manager.OnMouseMove(90, 70, true); }, kNormalBlue},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // (49, 29) is the last pixel inside the button and (50, 30) the first outside it, so the
        // look must fill the rectangle exactly, with its end exclusive.
        EXPECT_EQ(DrawnAt(20, 15), step.look);
        EXPECT_EQ(DrawnAt(49, 29), step.look);
        EXPECT_EQ(DrawnAt(50, 30), 0u);
    }
}

TEST_F(ImageButtonTest, OnlyTheVisibleLooksOwnAreaIsHit)
{
    // "Round" covers (60, 10) to (80, 30); its looks hit only their inscribed disc.
    ImageButton* round = Button("Round");
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(DrawnAt(61, 11), kNormalBlue);

    // (61, 11) is drawn with the normal look, but it lies outside the disc of centre (70, 20) and
    // radius 10, about 12.7 away, so a press there must not press the button.
    manager.OnLeftButtonDown(61, 11);
    EXPECT_FALSE(round->IsPressed());
    // Released before the second press, so that press starts from an unpressed button.
    manager.OnLeftButtonUp(61, 11);
    manager.OnLeftButtonDown(70, 20);
    EXPECT_TRUE(round->IsPressed());
    EXPECT_EQ(DrawnAt(70, 20), kPressedRed);
    manager.OnLeftButtonUp(70, 20);
}

TEST_F(ImageButtonTest, AMenuButtonWithoutAMenuIsAPlainButton)
{
    auto* button = panel->GetXMLObject<Orv::MenuButton>("NoMenu");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetMenu(), nullptr);
    EXPECT_FALSE(button->IsSubMenuButton());
    EXPECT_EQ(button->GetWidth(), 40);
    EXPECT_EQ(button->GetHeight(), 20);
    EXPECT_EQ(DrawnAt(20, 45), kNormalBlue);
    // The pointer is moved over the button before pressing, as in the first test, so after the
    // release the button shows its selected look.
    manager.OnMouseMove(20, 45, true);
    manager.OnLeftButtonDown(20, 45);
    EXPECT_EQ(DrawnAt(20, 45), kPressedRed);
    manager.OnLeftButtonUp(20, 45);
    EXPECT_EQ(DrawnAt(20, 45), kSelectedGreen);
}

TEST_F(ImageButtonTest, AMissingOrUnknownLookFailsTheButton)
{
    LogCapture log;
    // Both documents must throw while the button is being built, not fail later when it is drawn.
    EXPECT_THROW(ImageButton(Load("MissingLook.xml")), XMLLoadSave::XMLLoadSaveException);
    EXPECT_THROW(ImageButton(Load("UnknownLook.xml")), XMLLoadSave::XMLLoadSaveException);
}

TEST(ImageButtonInCode, TakesItsLooksInTheOrderPressedNormalSelected)
{
    // The three looks share one owner with the test, so they stay alive for the checks on their
    // pointers and sizes.
    const auto pressed = boost::make_shared<GuiObject>(1, 0);
    const auto normal = boost::make_shared<GuiObject>(1, 0);
    const auto selected = boost::make_shared<GuiObject>(1, 0);
    ImageButton button(pressed, normal, selected);
    // The constructor's arguments become the children in the order they are passed: pressed,
    // normal, selected.
    EXPECT_EQ(button.GetChildren(), (std::vector<GuiObject*>{pressed.get(), normal.get(), selected.get()}));
    EXPECT_FALSE(button.IsNotSelectable());
    // After Resize and Layout the normal look fills the whole 30 x 10 button.
    button.Resize(30, 10);
    button.Layout();
    EXPECT_EQ(normal->GetWidth(), 30);
    EXPECT_EQ(normal->GetHeight(), 10);
}

} // namespace
