/*
 * Tests a Screen built without XML: a ScreenActivation that activates it selects its first tab
 * stop and asks the host manager for a redraw, its back-stack slots act on the host manager's
 * stack and throw ScreenManagerNotReady without one, and a screen built by a manager from a file
 * follows OnSize.
 */
#include "framework/Screen.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/ScreenManager.h"
#include "framework/Signals.h"
#include "tests/framework/ScreenFixture.h"

#include <gtest/gtest.h>

using Orv::GuiObject;
using Orv::Screen;
using Orv::ScreenManager;

namespace {

// Sends the signal through the object's own dispatch and then to its connected slots, so both
// paths see it.
void Deliver(GuiObject& target, Orv::Signal::Base& signal)
{
    target.DispatchSignal(signal, true);
    target.DeliverToConnected(signal, nullptr);
}

// A screen in a manager with one object at tab stop (0, 0), or none.
struct ShownScreen {
    // The host manager is set first, so that a selection made on activation can ask that manager
    // for a redraw.
    explicit ShownScreen(bool withTabStop)
    {
        screen.SetHostWnd(&manager);
        screen.SetSize(200, 100);
        screen.AddChild(&field, false);
        if (withTabStop)
            screen.AddTabStop(&field, 0, 0);
    }

    ScreenManager manager;
    Screen screen{nullptr};
    GuiObject field{0, 0};
};

} // namespace

TEST(OrvScreen, ActivationSelectsTheFirstTabStopAndAsksForARedraw)
{
    struct Case {
        const char* what;
        bool withTabStop;
        bool active;
        bool selected;
        bool redraw;
    };
    // Without a tab stop nothing is selected, and the redraw request comes only with the
    // selection.
    const Case cases[] = {
        {"activated with a tab stop", true, true, true, true},
        {"deactivated: nothing changes", true, false, false, false},
        {"activated without tab stops: no selection, no redraw", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownScreen shown(c.withTabStop);
        shown.field.SetPosition(10, 10);
        shown.field.SetSize(20, 20);
        Orv::Signal::ScreenActivation activation(c.active);
        Deliver(shown.screen, activation);
        EXPECT_EQ(shown.field.IsSelected(), c.selected);
        EXPECT_EQ(shown.manager.NeedsRedraw(), c.redraw);
    }
}

TEST(OrvScreen, SlotsWorkTheBackStackOfTheirManager)
{
    ShownScreen shown(false);
    Orv::Signal::Activate click;
    // Worked stack: {a, b, c}; back leaves {a, b}; reset keeps only the newest, {b}; back with one
    // name still leaves {b}.
    for (const char* name : {"a", "b", "c"})
        shown.manager.ActivateScreen(name, true);
    shown.screen.SlotScreenBack(&click, nullptr);
    EXPECT_EQ(shown.manager.GetBackStack(), (std::vector<std::string>{"a", "b"}));
    shown.screen.SlotResetBackStack(&click, nullptr);
    EXPECT_EQ(shown.manager.GetBackStack(), (std::vector<std::string>{"b"}));
    shown.screen.SlotScreenBack(&click, nullptr);
    EXPECT_EQ(shown.manager.GetBackStack(), (std::vector<std::string>{"b"}));

    Screen alone(nullptr);
    // A screen without a host manager throws from both slots.
    EXPECT_THROW(alone.SlotScreenBack(&click, nullptr), Orv::ScreenManagerNotReady);
    EXPECT_THROW(alone.SlotResetBackStack(&click, nullptr), Orv::ScreenManagerNotReady);
}

// A screen built by its manager from a file follows the host's size exactly.
TEST(OrvScreen, FollowsTheHostSize)
{
    screen_fixture::ScreenScene scene;
    // Registering the creator makes the spec's class name build a real Screen.
    DllGlobalObjectFactoryInstance().RegisterObjectCreator(
        "Orv::Screen", [](TiXmlElement* e) -> GuiObject* { return new Screen(e); });
    scene.manager.AddScreenSpec("page", false, "Orv::Screen", "Page.xml");
    scene.manager.ActivateScreen("page", true);
    GuiObject* page = scene.manager.GetCurrentScreen();
    ASSERT_NE(dynamic_cast<Screen*>(page), nullptr);
    EXPECT_EQ(page->GetWidth(), screen_fixture::kWidth);

    scene.manager.Draw(scene.buffer);
    // OnSize returns true and the page takes 321 by 123 exactly.
    EXPECT_TRUE(scene.manager.OnSize(321, 123));
    EXPECT_EQ(page->GetWidth(), 321);
    EXPECT_EQ(page->GetHeight(), 123);
}
