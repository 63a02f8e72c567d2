/*
 * Checks PopupMenuWindow on the MenuTest fixture. It covers how the window type is forced to
 * Popup, where toggling and PopupAt place the native window, and how menus linked as parent and
 * open sub-menu close together. Menus are linked by SetParentPopup on the child, then
 * SetOpenSubMenu on the parent, then TogglePopup to show the child; SubMenuTest::Open keeps this
 * order. Closing, a right click, leaving a menu and destroying a menu are each checked against the
 * visibility of every menu in the chain and against both links. Every window rect expected here is
 * the menu position shifted by 100 across and 50 down.
 */
#include "framework/widgets/PopupMenuWindow.h"

#include "framework/GridLayout.h"
#include "framework/xml/XmlNodeExtensions.h"
#include "tests/widgets/MenuFixture.h"

#include <gtest/gtest.h>

namespace {

using Orv::PopupMenuWindow;
using widget_fixture::MenuTest;

class PopupMenuWindowTest : public MenuTest {
};

TEST_F(PopupMenuWindowTest, APopupDeclaredAsAnApplicationWindowIsStillAPopup)
{
    // FileMenu.xml declares the window as Application, and constructing the popup turns the live
    // attribute into Popup.
    TiXmlElement* element = Load("FileMenu.xml", hostElement);
    PopupMenuWindow menu(element);
    EXPECT_EQ(menu.GetType(), Orv::Window::Popup);
    EXPECT_EQ(Native(menu).GetKind(), NativeWindow::Kind::Popup);
    EXPECT_FALSE(menu.IsVisible());
    EXPECT_FALSE(Native(menu).IsVisible());
    // Only the run-time value changed: the file keeps its own word.
    const TiXmlAttribute* type = element->FirstAttribute();
    // Walks the attribute list by name to reach Type.
    while (type && type->NameTStr() != "Type")
        type = type->Next();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->ValueStr(), "Popup");
    EXPECT_EQ(FileValue(type), "Application");
}

TEST_F(PopupMenuWindowTest, ToggleOpensAtThePopupPositionAndClosesWithoutASelection)
{
    auto menu = Popup("FileMenu.xml");
    menu->SetPosition(10, 20);
    EXPECT_FALSE(menu->IsVisible());

    menu->TogglePopup();
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_TRUE(Native(*menu).IsVisible());
    // Position (10, 20) opens at (110, 70), and the rect keeps the menu's own size of 80 x 60.
    EXPECT_EQ(Native(*menu).WindowRect(), (RectI{110, 70, 80, 60}));
    Orv::GuiObject* item = menu->GetXMLObject<Orv::GuiObject>("Recent");
    ASSERT_NE(item, nullptr);
    // An item is selected before closing so the test can see that the close clears the selection.
    item->SetSelected(true);

    menu->TogglePopup();
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_FALSE(Native(*menu).IsVisible());
    EXPECT_FALSE(item->IsSelected());
}

TEST_F(PopupMenuWindowTest, PopupAtLeavesThePopupPositionAlone)
{
    auto menu = Popup("RecentMenu.xml");
    menu->SetPosition(10, 20);
    // The menu opens at (50, 60) for this showing only, giving (150, 110); the stored position
    // stays (10, 20).
    menu->PopupAt(50, 60);
    EXPECT_EQ(Native(*menu).WindowRect(), (RectI{150, 110, 70, 40}));
    menu->TogglePopup();
    EXPECT_FALSE(menu->IsVisible());
    // Reopened by toggling, the menu is back at the stored position.
    menu->TogglePopup();
    EXPECT_EQ(Native(*menu).WindowRect(), (RectI{110, 70, 70, 40}));

    // Without a parent there is no window to find the pointer in: nothing happens.
    menu->TogglePopup();
    menu->SlotPopupAtCursor(nullptr, nullptr);
    EXPECT_FALSE(menu->IsVisible());
}

TEST_F(PopupMenuWindowTest, LeavingThePopupClosesItUnlessKeptOpenOrASubMenuIsOpen)
{
    struct Case {
        bool keepOpen;
        bool subMenuOpen;
        bool staysOpen;
    };
    // Only the first case closes: keepOpen or an open sub-menu each holds the menu up.
    const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keep open " << c.keepOpen << ", sub-menu " << c.subMenuOpen);
        // Fresh menus are made for each case so that no link or visibility carries over.
        auto menu = Popup("RecentMenu.xml");
        auto subMenu = Popup("MoreMenu.xml");
        menu->SetKeepOpen(c.keepOpen);
        menu->TogglePopup();
        if (c.subMenuOpen) {
            subMenu->SetParentPopup(menu.get());
            menu->SetOpenSubMenu(subMenu.get());
            subMenu->TogglePopup();
        }
        Deactivate(*menu);
        EXPECT_EQ(menu->IsVisible(), c.staysOpen);
    }
}

// A menu with a sub-menu open in it, and a sub-menu of that, all shown; as a menu button links them.
class SubMenuTest : public PopupMenuWindowTest {
protected:
    void SetUp() override
    {
        PopupMenuWindowTest::SetUp();
        menu = Popup("FileMenu.xml");
        subMenu = Popup("RecentMenu.xml");
        subSubMenu = Popup("MoreMenu.xml");
        menu->TogglePopup();
        Open(*menu, *subMenu);
        Open(*subMenu, *subSubMenu);
    }

    static void Open(PopupMenuWindow& parent, PopupMenuWindow& child)
    {
        child.SetParentPopup(&parent);
        parent.SetOpenSubMenu(&child);
        child.TogglePopup();
    }

    std::unique_ptr<PopupMenuWindow> menu;
    std::unique_ptr<PopupMenuWindow> subMenu;
    std::unique_ptr<PopupMenuWindow> subSubMenu;
};

TEST_F(SubMenuTest, ARightClickHidesASubMenuAndUnlinksIt)
{
    Orv::GuiObject* item = subMenu->GetXMLObject<Orv::GuiObject>("Item");
    ASSERT_NE(item, nullptr);
    // The right click goes to the sub-menu's manager at (5, 5). It hides that sub-menu and the one
    // below it but leaves the root shown.
    Manager(*subMenu).OnRightButtonUp(5, 5);
    EXPECT_FALSE(subMenu->IsVisible());
    EXPECT_FALSE(subSubMenu->IsVisible());
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(menu->GetOpenSubMenu(), nullptr);
    EXPECT_EQ(subMenu->GetParentPopup(), nullptr);
    EXPECT_EQ(subSubMenu->GetParentPopup(), nullptr);

    // With no sub-menu left open, leaving the menu closes it.
    Deactivate(*menu);
    EXPECT_FALSE(menu->IsVisible());
}

TEST_F(SubMenuTest, ClosingAMenuClosesItsSubMenus)
{
    menu->ClosePopup();
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_FALSE(subMenu->IsVisible());
    EXPECT_FALSE(subSubMenu->IsVisible());
    EXPECT_FALSE(Native(*subSubMenu).IsVisible());
    // All links are cleared on every menu, not only the visibility.
    for (PopupMenuWindow* each : {menu.get(), subMenu.get(), subSubMenu.get()}) {
        EXPECT_EQ(each->GetOpenSubMenu(), nullptr);
        EXPECT_EQ(each->GetParentPopup(), nullptr);
    }
}

TEST_F(SubMenuTest, ClosingASubMenuClosesAParentTheUserHasLeft)
{
    // Deactivating menu and subMenu does not close them while each has a sub-menu open; they close
    // only once subSubMenu does.
    Deactivate(*menu);
    Deactivate(*subMenu);
    subSubMenu->ClosePopup();
    EXPECT_FALSE(subSubMenu->IsVisible());
    EXPECT_FALSE(subMenu->IsVisible());
    // Along the chain of closing menus, the first one goes too.
    EXPECT_FALSE(menu->IsVisible());
}

TEST_F(SubMenuTest, ClosingASubMenuKeepsAnActiveParentOpen)
{
    // subMenu is active again, so closing its child stops there, and menu keeps both its open link
    // and its visibility.
    Deactivate(*menu);
    Activate(*subMenu);
    subSubMenu->ClosePopup();
    EXPECT_FALSE(subSubMenu->IsVisible());
    EXPECT_TRUE(subMenu->IsVisible());
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(subMenu->GetOpenSubMenu(), nullptr);
    EXPECT_EQ(menu->GetOpenSubMenu(), subMenu.get());
}

TEST_F(SubMenuTest, ADeletedMenuLeavesNoLinkBehind)
{
    // Destroying a menu clears its parent's link to it, after which leaving the parent closes it.
    subSubMenu.reset();
    EXPECT_EQ(subMenu->GetOpenSubMenu(), nullptr);
    Deactivate(*subMenu);
    EXPECT_FALSE(subMenu->IsVisible());

    menu.reset();
    // Destroying the root clears the child's parent link, so toggling and closing then act on the
    // sub-menu alone.
    EXPECT_EQ(subMenu->GetParentPopup(), nullptr);
    subMenu->TogglePopup();
    subMenu->ClosePopup();
    EXPECT_FALSE(subMenu->IsVisible());
}

TEST_F(SubMenuTest, OpeningASecondSubMenuClosesTheFirst)
{
    auto other = Popup("MoreMenu.xml");
    // Opening other under menu replaces subMenu as the open sub-menu and closes subMenu together
    // with its own child.
    Open(*menu, *other);
    EXPECT_FALSE(subMenu->IsVisible());
    EXPECT_FALSE(subSubMenu->IsVisible());
    EXPECT_TRUE(other->IsVisible());
    EXPECT_EQ(menu->GetOpenSubMenu(), other.get());
    EXPECT_EQ(subMenu->GetParentPopup(), nullptr);
}

TEST_F(PopupMenuWindowTest, APopupOnAScreenBuiltFromAFileFindsItsApplicationWindow)
{
    Orv::ScreenManager& manager = Manager(*owner);
    // The screen is built from Screen.xml as a GridLayout, so the menu is created among that
    // file's objects and not by the fixture.
    manager.AddScreenSpec("menus", false, "Orv::GridLayout", "Screen.xml");
    manager.ActivateScreen("menus", false);
    Orv::GuiObject* screen = manager.GetCurrentScreen();
    ASSERT_NE(screen, owner.get());
    auto* menu = screen->GetXMLObject<PopupMenuWindow>("Menu");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetHostWindow(), nullptr);
    // The native popup hangs from the owner's native window even though the menu sits on a
    // different screen object.
    EXPECT_EQ(Native(*menu).GetParent(), &Native(*owner));
    menu->SetPosition(5, 5);
    menu->TogglePopup();
    // Position (5, 5) shifted by 100 and 50 gives (105, 55), and 50 x 30 is this menu's size.
    EXPECT_EQ(Native(*menu).WindowRect(), (RectI{105, 55, 50, 30}));
}

} // namespace
