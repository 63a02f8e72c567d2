/*
 * Runs menus on a real X display. xdotool moves and clicks the actual pointer, and each check
 * pumps the event loop until the server reports the expected geometry, focus or visibility, giving
 * up after kPatienceMs. SetUp needs DISPLAY, parks the pointer, and waits until the owner window
 * is on screen at its place before fetching the "File" menu. The tests expect the opened popup to
 * be override-redirect and to hold the keyboard, and expect a second press or a click elsewhere to
 * close it, with the keyboard going back to the owner.
 */
#include "framework/OrvWnd.h"
#include "framework/Window.h"
#include "framework/widgets/MenuButton.h"
#include "framework/widgets/PopupMenuWindow.h"
#include "platform/EventLoop.h"
#include "platform/NativeWindow.h"
#include "tests/framework/XShapeReadBack.h"
#include "tests/support/PollUntil.h"
#include "tests/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Bounds every PumpUntil, so a display that never reaches the expected state fails the check
// instead of hanging it.
constexpr std::int64_t kPatienceMs = 10000;

void RunTool(const std::string& command)
{
    // std::system returns the command's exit status; any non-zero status, including a missing
    // tool, fails with the command text.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// MenuHost.xml on the rig's X display: the window at (100, 50), its "File" menu button at (10, 20),
// 60 by 20.
class MenuDisplayTest : public widget_fixture::WidgetTest {
protected:
    void SetUp() override
    {
        // Without DISPLAY nothing can reach an X server, so the fixture stops before creating any
        // window.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run inside scripts/rig";
        WidgetTest::SetUp();
        StartVideo();
        // Away from the window, so that nothing in it starts out selected.
        RunTool("xdotool mousemove 600 600");
        owner = std::make_unique<Orv::Window>(Load("MenuHost.xml"));
        ownerNative = owner->GetHostWindow()->GetNative();
        const unsigned long ownerXid = ownerNative->GetXWindow();
        // The window may be mapped or moved after creation, so geometry is polled until it settles
        // at 300 by 200 at (100, 50).
        ASSERT_TRUE(PumpUntil([&] { return OnScreenGeometry(ownerXid) == RectI{100, 50, 300, 200}; }, kPatienceMs));
        menu = owner->GetXMLObject<Orv::MenuButton>("File")->GetMenu();
        ASSERT_NE(menu, nullptr);
    }

    std::unique_ptr<Orv::Window> owner;
    NativeWindow* ownerNative = nullptr;
    Orv::PopupMenuWindow* menu = nullptr;
};

TEST_F(MenuDisplayTest, APressOnTheButtonOpensTheMenuBelowItOnTopAndASecondPressClosesIt)
{
    NativeWindow& menuNative = *menu->GetHostWindow()->GetNative();
    // Screen point (130, 80) is window point (30, 30), inside the button spanning x 10 to 69 and y
    // 20 to 39.
    RunTool("xdotool mousemove 130 80 click 1");
    ASSERT_TRUE(PumpUntil([&] { return menu->IsVisible(); }, kPatienceMs)) << "the press did not open the menu";
    ASSERT_TRUE(PumpUntil([&] { return OnScreenGeometry(menuNative.GetXWindow()) == RectI{110, 90, 80, 60}; },
                          kPatienceMs))
        << "the menu is at " << OnScreenGeometry(menuNative.GetXWindow()).x << ","
        << OnScreenGeometry(menuNative.GetXWindow()).y;
    // Override-redirect windows are not managed by the window manager, which is why the exact
    // geometry above can be expected.
    EXPECT_TRUE(IsOverrideRedirect(menuNative.GetXWindow()));
    EXPECT_TRUE(PumpUntil([&] { return KeyboardFocusWindow() == menuNative.GetXWindow(); }, kPatienceMs))
        << "the open menu does not have the keyboard";

    // The pointer is still on the button, so this click is a second press on it.
    RunTool("xdotool click 1");
    EXPECT_TRUE(PumpUntil([&] { return !menu->IsVisible(); }, kPatienceMs)) << "the second press left the menu open";
    EXPECT_FALSE(menuNative.IsVisible());
}

TEST_F(MenuDisplayTest, AClickOnTheWindowBelowClosesTheMenu)
{
    // Opened with the pointer away from the button, so that only leaving the menu can close it.
    RunTool("xdotool mousemove 300 200");
    Orv::MenuButton* file = owner->GetXMLObject<Orv::MenuButton>("File");
    // Opening by call rather than by press leaves the button unselected, which the assertion below
    // relies on.
    file->OpenMenu();
    NativeWindow& menuNative = *menu->GetHostWindow()->GetNative();
    ASSERT_TRUE(PumpUntil([&] { return KeyboardFocusWindow() == menuNative.GetXWindow(); }, kPatienceMs))
        << "the open menu does not have the keyboard";
    ASSERT_TRUE(menu->IsVisible());
    ASSERT_FALSE(file->IsSelected());

    // (300, 200) lies in the owner, which spans x 100 to 399 and y 50 to 249, but outside the
    // menu, which spans x 110 to 189 and y 90 to 149.
    RunTool("xdotool click 1");
    EXPECT_TRUE(PumpUntil([&] { return !menu->IsVisible(); }, kPatienceMs)) << "the click outside left the menu open";
    EXPECT_FALSE(menuNative.IsVisible());
    EXPECT_EQ(KeyboardFocusWindow(), ownerNative->GetXWindow());
}

}  // namespace
