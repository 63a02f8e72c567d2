/*
 * Checks a menu button's popup against the host layout. Press-and-release pairs toggle the top
 * menu under the button, and resting on a sub-menu button opens that button's popup beside it once
 * the hover delay has passed. Press sends both halves of a click to a window's screen manager.
 * Rest advances the fake clock and then fires the top menu's timer, so delays pass without real
 * waiting.
 */
#include "framework/widgets/MenuButton.h"

#include "framework/widgets/PopupMenuWindow.h"
#include "tests/widgets/MenuFixture.h"

#include <gtest/gtest.h>

namespace {

using Orv::MenuButton;
using Orv::PopupMenuWindow;
using widget_fixture::MenuTest;

// MenuHost.xml: the "File" button at (10, 20), 60 by 20, in the window at (100, 50); its menu is
// 80 by 60 with the sub-menu buttons "Recent" at y 20 and "More" at y 40, each 20 high.
class MenuButtonTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        file = owner->GetXMLObject<MenuButton>("File");
        // ASSERT in SetUp stops the test before its body can dereference a null button or menu.
        ASSERT_NE(file, nullptr);
        menu = file->GetMenu();
        ASSERT_NE(menu, nullptr);
    }

    void Press(Orv::Window& window, int x, int y)
    {
        Manager(window).OnLeftButtonDown(x, y);
        Manager(window).OnLeftButtonUp(x, y);
    }

    // The timer goes to the top menu's manager because the hovering happens inside that popup, not
    // in the owner.
    void Rest(std::int64_t ms)
    {
        clock.Advance(ms);
        Manager(*menu).OnTimer();
    }

    MenuButton* file = nullptr;
    PopupMenuWindow* menu = nullptr;
};

TEST_F(MenuButtonTest, PressingOpensTheMenuBelowTheButtonAndPressingAgainClosesIt)
{
    EXPECT_FALSE(file->IsSubMenuButton());
    EXPECT_FALSE(menu->IsVisible());
    Press(*owner, 20, 25);
    EXPECT_TRUE(menu->IsVisible());
    // x 110 is the window's 100 plus the button's 10; y 90 is 50 + 20 + the button's height of 20.
    EXPECT_EQ(Native(*menu).WindowRect(), (RectI{110, 90, 80, 60}));
    Press(*owner, 20, 25);
    EXPECT_FALSE(menu->IsVisible());
}

TEST_F(MenuButtonTest, ASubMenuOpensBesideItsButtonOnceThePointerHasRestedOnIt)
{
    Press(*owner, 20, 25);
    auto* recent = menu->GetXMLObject<MenuButton>("Recent");
    auto* more = menu->GetXMLObject<MenuButton>("More");
    ASSERT_NE(recent, nullptr);
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(recent->IsSubMenuButton());

    Manager(*menu).OnMouseMove(5, 25, true);
    ASSERT_TRUE(recent->IsSelected());
    // 250 ms is not yet enough; the extra millisecond below shows the popup opens only after more
    // than 250 ms.
    Rest(250);
    EXPECT_FALSE(recent->GetMenu()->IsVisible());
    Rest(1);
    ASSERT_TRUE(recent->GetMenu()->IsVisible());
    // Beside the button's right edge, top edges level: the menu stands at (10, 40) in the window.
    EXPECT_EQ(Native(*recent->GetMenu()).WindowRect(), (RectI{190, 110, 70, 40}));
    EXPECT_EQ(recent->GetMenu()->GetParentPopup(), menu);
    EXPECT_EQ(menu->GetOpenSubMenu(), recent->GetMenu());

    // y 45 falls inside "More", which covers y 40 to 59 of the menu.
    Manager(*menu).OnMouseMove(5, 45, true);
    Rest(251);
    EXPECT_TRUE(more->GetMenu()->IsVisible());
    EXPECT_FALSE(recent->GetMenu()->IsVisible());
    EXPECT_EQ(menu->GetOpenSubMenu(), more->GetMenu());
    // y 130 is the menu's 90 plus "More"'s 40; x 190 is the menu's 110 plus its width of 80.
    EXPECT_EQ(Native(*more->GetMenu()).WindowRect(), (RectI{190, 130, 70, 40}));
}

} // namespace
