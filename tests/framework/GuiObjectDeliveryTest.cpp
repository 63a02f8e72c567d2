/*
 * Tests how a signal travels through a tree of GuiObjects. Deliver runs the two phases input
 * dispatch uses: DispatchSignal over the tree, then DeliverToConnected. Within one object the
 * order is children first, then the built-in On handler, then slots connected for any sender, then
 * slots for the signal's sender. Other tests cover local coordinates, hidden and selected objects,
 * the press-then-release rule for clicks, Emit and Broadcast, activation and focus, and objects
 * destroyed while a signal is on its way.
 */
#include "framework/GuiObject.h"

#include "framework/ScreenManager.h"
#include "framework/Signals.h"
#include "tests/framework/TestObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using Orv::ConnectSignal;
using Orv::GuiObject;
using namespace Orv::Signal;
using test_objects::Log;
using test_objects::NoPressWindow;
using test_objects::Probe;

namespace {

// What input dispatch does with a signal for a window: both phases over the whole tree.
void Deliver(GuiObject& window, Orv::Signal::Base& signal)
{
    window.DispatchSignal(signal, true);
    window.DeliverToConnected(signal, nullptr);
}

// window (own window, 0,0 200x100) > layout (10,10 100x50) > button (5,5 20x10; window 15..34, 15..24).
template <class Window>
struct Clickable {
    Log log;
    Window window{"window", &log, {0, 0, 200, 100}};
    Probe layout{"layout", &log, {10, 10, 100, 50}};
    Probe button{"button", &log, {5, 5, 20, 10}};
    Orv::ScreenManager manager;

    // The window has its own window and a ScreenManager host; handlers such as OnWindowActivated
    // need that host, as the unhosted case below shows.
    Clickable()
    {
        window.SetHasOwnWindow(true);
        window.SetHostWnd(&manager);
        window.AddChild(&layout, false);
        layout.AddChild(&button, false);
    }
};

} // namespace

TEST(SignalDelivery, ChildrenFirstThenBuiltInThenAnySenderThenTheSendersSlots)
{
    Clickable<Probe> ui;
    ConnectSignal<LeftButtonDown>(&ui.button, &Probe::RecordSender, &ui.button, &ui.window);
    ConnectSignal<LeftButtonDown>(&ui.button, &Probe::Record, &ui.button, nullptr);
    ConnectSignal<LeftButtonDown>(&ui.layout, &Probe::Record, &ui.layout, nullptr);

    // 20,20 lies inside the button's window span of 15..34 by 15..24, so the press goes down
    // through the layout to the button.
    LeftButtonDown down(20, 20);
    down.SetSender(&ui.window);
    Deliver(ui.window, down);

    // The button's any-sender slot runs before its slot for the window sender, and the whole
    // button runs before the layout, which runs before the window.
    EXPECT_EQ(ui.log, (Log{"button OnLeftButtonDown", "button slot LeftButtonDown for button",
                           "button sender-slot LeftButtonDown", "layout OnLeftButtonDown",
                           "layout slot LeftButtonDown for layout", "window OnLeftButtonDown"}));
    // Both the button and the layout under the point are marked pressed.
    EXPECT_TRUE(ui.button.IsPressed());
    EXPECT_TRUE(ui.layout.IsPressed());
}

TEST(SignalDelivery, OnlyTheFirstCollectedObjectCarriesTheLocalPoint)
{
    Clickable<Probe> ui;
    std::vector<std::pair<int, int>> seen;
    struct Catcher : Probe {
        using Probe::Probe;
        std::vector<std::pair<int, int>>* seen = nullptr;
        void Catch(Orv::Signal::Base* s, GuiObject*)
        {
            auto* p = static_cast<Positional*>(s);
            seen->push_back({p->x, p->y});
        }
    } catcher("catcher", &ui.log, {0, 0, 30, 30});
    catcher.seen = &seen;
    ui.button.AddChild(&catcher, false);
    ConnectSignal<MouseMove>(&catcher, &Catcher::Catch, &catcher, nullptr);
    ConnectSignal<MouseMove>(&ui.layout, &Catcher::Catch, &catcher, nullptr);

    MouseMove move(16, 16);
    move.localX = 3;
    move.localY = 4;
    Deliver(ui.window, move);

    // The catcher, collected first, sees the point moved by the local offsets to 16 + 3, 16 + 4.
    // The layout's slot, run later, sees the window point 16,16.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{19, 20}, {16, 16}}));
    EXPECT_EQ(move.x, 16);  // restored after each entry
}

TEST(SignalDelivery, AHiddenObjectPassesOnlyBroadcastsToItsChildren)
{
    Clickable<Probe> ui;
    ui.button.SetSelected(true);
    // Hiding the layout puts its whole subtree out of reach of directed input.
    ui.layout.SetVisible(false);
    ConnectSignal<KeyPress>(&ui.button, &Probe::Record, &ui.button, nullptr);
    ConnectSignal<Timer>(&ui.button, &Probe::Record, &ui.button, nullptr);

    KeyPress key('a');
    Deliver(ui.window, key);
    // The selected button gets no key because its parent is hidden.
    EXPECT_TRUE(ui.log.empty());

    Timer tick(10);
    Deliver(ui.window, tick);
    // A Timer still gets through the hidden layout to the button's slot.
    EXPECT_EQ(ui.log, (Log{"button slot Timer for button"}));
}

TEST(SignalDelivery, ASelectedObjectReceivesKeysWithoutAPointer)
{
    Clickable<Probe> ui;
    ui.button.SetSelected(true);
    ConnectSignal<KeyPress>(&ui.button, &Probe::Record, &ui.button, nullptr);
    KeyPress key('a');
    Deliver(ui.window, key);
    EXPECT_EQ(ui.log, (Log{"button slot KeyPress for button"}));
}

TEST(SignalDelivery, ClickNeedsAPressAndAReleaseInsideTheObject)
{
    struct Case {
        const char* name;
        bool popupWindow;
        int downX, downY, upX, upY;
        Log slots;
    } cases[] = {
        {"press and release inside", false, 20, 20, 21, 21, {"button slot Activate for button", "button slot MouseClick for button"}},
        {"release outside", false, 20, 20, 60, 60, {}},
        {"press outside", false, 60, 60, 20, 20, {}},
        {"press outside in a popup", true, 60, 60, 20, 20, {"button slot Activate for button", "button slot MouseClick for button"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A generic lambda, so the same steps run on either Clickable type.
        auto run = [&](auto& ui) {
            ConnectSignal<MouseClick>(&ui.button, &Probe::Record, &ui.button, nullptr);
            ConnectSignal<Activate>(&ui.button, &Probe::Record, &ui.button, nullptr);
            LeftButtonDown down(c.downX, c.downY);
            Deliver(ui.window, down);
            LeftButtonUp up(c.upX, c.upY);
            Deliver(ui.window, up);
            Log slots;
            for (const std::string& line : ui.log)
                if (line.find(" slot ") != std::string::npos)
                    slots.push_back(line);
            EXPECT_EQ(slots, c.slots);  // Activate first, and only on the clicked object's own handlers
        };
        if (c.popupWindow) {
            Clickable<NoPressWindow> ui;
            run(ui);
        } else {
            Clickable<Probe> ui;
            run(ui);
        }
    }
}

TEST(SignalDelivery, AButtonUpOutsideAPressedObjectClearsThePressWithoutAClick)
{
    Clickable<Probe> ui;
    ConnectSignal<Activate>(&ui.button, &Probe::Record, &ui.button, nullptr);
    LeftButtonDown down(20, 20);
    Deliver(ui.window, down);
    ASSERT_TRUE(ui.button.IsPressed());
    LeftButtonUp up(60, 60);
    // Called directly with a point outside the button, the handler clears the press and raises no
    // Activate.
    ui.button.OnLeftButtonUp(&up, &ui.button);
    EXPECT_FALSE(ui.button.IsPressed());
    EXPECT_EQ(ui.log.back(), "button OnLeftButtonUp");
}

TEST(SignalDelivery, ClickSlotsForTheUpSignalsSenderRunAfterTheAnySenderOnes)
{
    Clickable<Probe> ui;
    ConnectSignal<Activate>(&ui.button, &Probe::RecordSender, &ui.button, &ui.window);
    ConnectSignal<Activate>(&ui.button, &Probe::Record, &ui.button, nullptr);
    LeftButtonDown down(20, 20);
    Deliver(ui.window, down);
    LeftButtonUp up(20, 20);
    up.SetSender(&ui.window);
    Deliver(ui.window, up);
    // Activate runs inside the button's button-up step, before the layout sees the release, with
    // the any-sender slot ahead of the slot for the window sender.
    EXPECT_EQ(ui.log, (Log{"button OnLeftButtonDown", "layout OnLeftButtonDown", "window OnLeftButtonDown",
                           "button OnLeftButtonUp", "button slot Activate for button",
                           "button sender-slot Activate", "layout OnLeftButtonUp", "window OnLeftButtonUp"}));
}

TEST(SignalDelivery, TwoConnectionsForOneTypeAndSenderRunInConnectionOrder)
{
    Log log;
    Probe target("target", &log);
    Probe first("first", &log);
    Probe second("second", &log);
    ConnectSignal<Activate>(&target, &Probe::Record, &first, nullptr);
    ConnectSignal<Activate>(&target, &Probe::Record, &second, nullptr);
    // Both connections sit on one signal object, stored under the Activate id and the any-sender
    // key.
    EXPECT_EQ(target.GetHandlers().at(GetId<Activate>()).size(), 1u);  // one shared signal
    Activate activate;
    target.Emit(activate);
    EXPECT_EQ(log, (Log{"first slot Activate for target", "second slot Activate for target"}));
}

TEST(SignalDelivery, ASlotWhoseObjectIsGoneIsDisconnectedInsteadOfCalled)
{
    Log log;
    Probe target("target", &log);
    auto listener = std::make_unique<Probe>("listener", &log);
    ConnectSignal<Activate>(&target, &Probe::Record, listener.get(), nullptr);
    listener.reset();
    Activate activate;
    target.Emit(activate);
    EXPECT_TRUE(log.empty());
    // Emitting drops the dead slot, so the any-sender signal keeps no slots.
    EXPECT_EQ(target.GetHandlers().at(GetId<Activate>()).at(nullptr)->num_slots(), 0u);
}

TEST(SignalDelivery, EmitReachesTheObjectsOwnHandlersEvenWhenHidden)
{
    Clickable<Probe> ui;
    ConnectSignal<Activate>(&ui.button, &Probe::Record, &ui.button, nullptr);
    ConnectSignal<Activate>(&ui.layout, &Probe::Record, &ui.layout, nullptr);
    ui.button.SetVisible(false);
    Activate activate;
    // Emit ignores visibility and children: it reaches only the button's own handlers and records
    // the button as the sender.
    ui.button.Emit(activate);
    EXPECT_EQ(ui.log, (Log{"button slot Activate for button"}));
    EXPECT_EQ(activate.GetSender(), &ui.button);

    Activate redirected;
    // EmitTo runs the button's slots with the layout passed as the target.
    ui.button.EmitTo(redirected, &ui.layout);
    EXPECT_EQ(ui.log.back(), "button slot Activate for layout");
}

TEST(SignalDelivery, TheEmittingFlagIsLoweredWhenAHandlerThrows)
{
    struct Thrower : Probe {
        using Probe::Probe;
        void Throw(Orv::Signal::Base*, GuiObject*) { throw std::runtime_error("handler failed"); }
    };
    Log log;
    Thrower object("object", &log);
    // Hidden, so WantsSignal below depends only on whether the object is still inside its own
    // Emit.
    object.SetVisible(false);
    ConnectSignal<Activate>(&object, &Thrower::Throw, &object, nullptr);
    Activate activate;
    EXPECT_THROW(object.Emit(activate), std::runtime_error);
    Activate other;
    EXPECT_FALSE(object.WantsSignal(other));  // a hidden object wants only its own signals
}

TEST(SignalDelivery, BroadcastStartsAtTheNearestOwnWindow)
{
    Log log;
    Probe app("app", &log);
    app.SetHasOwnWindow(true);
    Probe childWindow("childWindow", &log);
    childWindow.SetHasOwnWindow(true);
    Probe inner("inner", &log);
    Probe sibling("sibling", &log);
    app.AddChild(&sibling, false);
    app.AddChild(&childWindow, false);
    childWindow.AddChild(&inner, false);
    for (Probe* p : {&app, &childWindow, &inner, &sibling})
        ConnectSignal<ObjectReady>(p, &Probe::Record, p, nullptr);
    log.clear();

    ObjectReady ready;
    // inner lies under childWindow, which has its own window, so the broadcast covers
    // childWindow's subtree: inner first, then childWindow, and never app or sibling.
    inner.Broadcast(ready);
    EXPECT_EQ(log, (Log{"inner slot Signal::ObjectReady for inner", "childWindow slot Signal::ObjectReady for childWindow"}));
}

TEST(SignalDelivery, SetVisibleAlwaysAnnouncesTheNewState)
{
    Log log;
    Probe object("object", &log);
    ConnectSignal<ObjectVisibilityChange>(&object, &Probe::Record, &object, nullptr);
    object.SetVisible(false);
    object.SetVisible(false);
    // Setting the same state twice still signals twice.
    EXPECT_EQ(log, (Log{"object slot ObjectVisibilityChange for object", "object slot ObjectVisibilityChange for object"}));
}

TEST(SignalDelivery, ShowAndHideAreBuiltInRoutes)
{
    Clickable<Probe> ui;
    Hide hide;
    // Hide hides every object in the tree, the window included.
    Deliver(ui.window, hide);
    EXPECT_FALSE(ui.button.IsVisible());
    EXPECT_FALSE(ui.window.IsVisible());
    Show show;
    Deliver(ui.window, show);
    EXPECT_TRUE(ui.button.IsVisible());
    // Showing again marks a region dirty on the host manager.
    EXPECT_FALSE(ui.manager.GetDirtyRegion().IsEmpty());
}

TEST(SignalDelivery, DeactivationClearsSelectionAndTheHeldButtons)
{
    Clickable<Probe> ui;
    ui.button.SetSelected(true);
    ui.manager.SetLeftButtonDown(true);
    ui.manager.SetRightButtonDown(true);
    // A WindowActivated built with 1 deactivates and one built with 0 activates, as the
    // expectations below show.
    WindowActivated deactivated(1);
    Deliver(ui.window, deactivated);
    EXPECT_FALSE(ui.button.IsSelected());
    EXPECT_FALSE(ui.button.IsActive());
    EXPECT_FALSE(ui.manager.IsLeftButtonDown());
    EXPECT_FALSE(ui.manager.IsRightButtonDown());

    WindowActivated activated(0);
    Deliver(ui.window, activated);
    EXPECT_TRUE(ui.button.IsActive());

    Log log;
    Probe unhosted("unhosted", &log);
    WindowActivated lost(1);
    // Without a host ScreenManager the handler throws instead of acting.
    EXPECT_THROW(unhosted.OnWindowActivated(&lost, &unhosted), Orv::ScreenManagerNotReady);
}

TEST(SignalDelivery, AnObjectThatTakesTheFocusGetsItOnPress)
{
    Clickable<Probe> ui;
    ui.button.SetTakesFocus(true);
    ConnectSignal<FocusChange>(&ui.button, &Probe::Record, &ui.button, nullptr);
    LeftButtonDown down(20, 20);
    Deliver(ui.window, down);
    // Pressing a focus-taking object gives it the focus on the host manager.
    EXPECT_TRUE(ui.manager.HasFocus(&ui.button));
    ui.manager.SetFocusedObject(nullptr);
    Log slots;
    for (const std::string& line : ui.log)
        if (line.find(" slot ") != std::string::npos)
            slots.push_back(line);
    // FocusChange fires once when the button gains the focus and once when the focus is cleared.
    EXPECT_EQ(slots, (Log{"button slot FocusChange for button", "button slot FocusChange for button"}));
}

TEST(SignalDelivery, AnObjectDestroyedByAnEarlierHandlerIsSkipped)
{
    Log log;
    Probe window("window", &log, {0, 0, 100, 100});
    window.SetHasOwnWindow(true);
    auto doomed = std::make_unique<Probe>("doomed", &log);
    struct Destroyer : Probe {
        using Probe::Probe;
        std::unique_ptr<Probe>* victim = nullptr;
        void Destroy(Orv::Signal::Base*, GuiObject*) { victim->reset(); }
    } destroyer("destroyer", &log);
    destroyer.victim = &doomed;
    // The destroyer is added before doomed, so its Timer slot runs first and deletes doomed before
    // doomed's turn.
    window.AddChild(&destroyer, false);
    window.AddChild(doomed.get(), false);
    ConnectSignal<Timer>(&destroyer, &Destroyer::Destroy, &destroyer, nullptr);
    ConnectSignal<Timer>(doomed.get(), &Probe::Record, doomed.get(), nullptr);
    ConnectSignal<Timer>(&window, &Probe::Record, &window, nullptr);

    Timer tick(0);
    Deliver(window, tick);

    EXPECT_EQ(doomed, nullptr);
    // Doomed's slot never ran but the window's slot still did; the destroyer has no Record slot of
    // its own.
    EXPECT_EQ(log, (Log{"window slot Timer for window"}));
    // The destroyed child has left the window's children.
    EXPECT_EQ(window.GetChildren(), (std::vector<GuiObject*>{&destroyer}));
}

TEST(SignalDelivery, AClickWhoseActivateSlotDestroysTheObjectTouchesItNoMore)
{
    Log log;
    Probe window("window", &log, {0, 0, 200, 100});
    Orv::ScreenManager manager;
    window.SetHasOwnWindow(true);
    window.SetHostWnd(&manager);
    auto button = std::make_unique<Probe>("button", &log, Orv::Rect{10, 10, 20, 10});
    window.AddChild(button.get(), false);
    // The close button of a dialog: its Activate slot belongs to the owner, which destroys it.
    struct Owner : Probe {
        using Probe::Probe;
        std::unique_ptr<Probe>* closed = nullptr;
        void Close(Orv::Signal::Base*, GuiObject*) { closed->reset(); }
    } owner("owner", &log);
    owner.closed = &button;
    // The owner's slot is connected first, so the button is gone before the Activate slot for the
    // window sender could run.
    ConnectSignal<Activate>(button.get(), &Owner::Close, &owner, nullptr);
    ConnectSignal<Activate>(button.get(), &Probe::RecordSender, &window, &window);
    ConnectSignal<MouseClick>(button.get(), &Probe::Record, &window, nullptr);
    ConnectSignal<LeftButtonUp>(button.get(), &Probe::Record, &window, nullptr);

    LeftButtonDown down(15, 15);
    Deliver(window, down);
    LeftButtonUp up(15, 15);
    up.SetSender(&window);
    Deliver(window, up);

    EXPECT_EQ(button, nullptr);
    // Neither the button's later click slots nor its own button-up slots ran; the window's did.
    EXPECT_EQ(log, (Log{"button OnLeftButtonDown", "window OnLeftButtonDown", "button OnLeftButtonUp",
                        "window OnLeftButtonUp"}));
    EXPECT_EQ(window.GetChildren(), std::vector<GuiObject*>{});
}
