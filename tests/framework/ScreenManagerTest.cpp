/*
 * Exercises ScreenManager through its public calls: activating screens by name, the back stack,
 * building screens on first use from declared specs, redraw requests, timer delivery, overlays,
 * focus, and how an exception from a handler leaves the GUI lock. Expectations compare the
 * fixture's shared log, whose entries read as an object name followed by what happened to it, with
 * the back stack and the current screen's name. ActivationSequences builds a fresh manager per
 * table case, declares three specs, clears the log and then runs the case's steps in order. The
 * other tests use the fixture's manager, its clock and its Show helper.
 */
#include "framework/ScreenManager.h"

#include "framework/GuiLock.h"
#include "framework/xml/XmlDocument.h"
#include "tests/framework/ScreenFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

using Orv::GuiObject;
using Orv::ScreenManager;
using screen_fixture::Log;
using screen_fixture::Recorder;
using screen_fixture::ScreenTest;

namespace {

// The opening of every script: the root window is shown and gives way to the first screen.
const Log kTunerShown{"root ScreenActivation(0)",      "tuner built from Tuner",    "tuner Signal::ConnectXMLSlots",
                      "tuner Signal::ObjectReady",     "tuner WindowActivated(0)",  "tuner ScreenActivation(1)"};

// Takes the first log by value so a shared opening such as kTunerShown stays untouched; the result
// is that opening followed by a case's own entries.
Log Then(Log first, const Log& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// The probe runs on a new thread so that it answers whether any thread, the test's own included,
// still holds the lock; a lock the probe manages to take is released at once so later code is not
// blocked.
bool GuiLockIsFreeForAnotherThread()
{
    bool free = false;
    std::thread other([&] {
        // try_lock never waits, so a lock that is still held makes the probe report false instead
        // of hanging the test.
        free = GuiLock().try_lock();
        if (free)
            GuiLock().unlock();
    });
    // Joining before returning orders the thread's write to free before the read and keeps the
    // thread from outliving the captured local.
    other.join();
    return free;
}

} // namespace

TEST_F(ScreenTest, ActivationSequences)
{
    using Step = std::function<void(ScreenManager&)>;
    // The inner lambda copies name and push, since it runs after the call that made it has
    // returned.
    auto activate = [](const std::string& name, bool push) {
        return [=](ScreenManager& m) { m.ActivateScreen(name, push); };
    };
    const Step back = [](ScreenManager& m) { m.ScreenBack(); };
    const Step reset = [](ScreenManager& m) { m.ResetBackStack(); };
    const Step tick = [](ScreenManager& m) { m.OnTimer(); };
    // One scripted run: the steps are applied in order, then the log (when given), the back stack
    // and the current name are checked; "(root)" stands for the case where GetCurrentScreenName
    // reports no name.
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> stack;
        std::string current;
        std::optional<Log> log;  // unchecked when absent
    };
    // Worked example, the back case: activating tuner then metronome pushes both, giving {tuner,
    // metronome}; ScreenBack removes metronome, deactivates it and reactivates tuner, leaving
    // {tuner}. The empty name means the root window and is pushed like any name; an undeclared
    // name or an unparsable file becomes current with only the root's deactivation logged.
    const Case cases[] = {
        {"the first activation deactivates the root window", {activate("tuner", true)}, {"tuner"}, "tuner", kTunerShown},
        {"back returns to the previous screen without pushing it again",
         {activate("tuner", true), activate("metronome", true), back},
         {"tuner"},
         "tuner",
         Then(kTunerShown, {"tuner ScreenActivation(0)", "metronome built from Metronome",
                            "metronome Signal::ConnectXMLSlots", "metronome Signal::ObjectReady",
                            "metronome WindowActivated(0)", "metronome ScreenActivation(1)",
                            "metronome ScreenActivation(0)", "tuner WindowActivated(0)", "tuner ScreenActivation(1)"})},
        {"activating the current screen changes nothing, not even the stack",
         {activate("tuner", true), activate("tuner", true)},
         {"tuner"},
         "tuner",
         kTunerShown},
        {"back with one name does nothing", {activate("tuner", true), back}, {"tuner"}, "tuner", kTunerShown},
        {"activation without a push leaves the stack alone", {activate("tuner", false)}, {}, "tuner", kTunerShown},
        {"reset keeps only the newest name",
         {activate("tuner", true), activate("metronome", true), activate("tuner", true), reset},
         {"tuner"},
         "tuner",
         std::nullopt},
        {"the root window is shown by the empty name",
         {activate("tuner", true), activate("", true)},
         {"tuner", ""},
         "(root)",
         Then(kTunerShown, {"tuner ScreenActivation(0)", "root ScreenActivation(1)"})},
        {"showing the root window with no screen shown deactivates it first",
         {activate("", false)},
         {},
         "(root)",
         Log{"root ScreenActivation(0)", "root ScreenActivation(1)"}},
        {"an undeclared name becomes current with nothing built",
         {activate("nowhere", true)},
         {"nowhere"},
         "nowhere",
         Log{"root ScreenActivation(0)"}},
        {"the root window comes back after an undeclared name",
         {activate("nowhere", true), activate("", true)},
         {"nowhere", ""},
         "(root)",
         Log{"root ScreenActivation(0)", "root ScreenActivation(0)", "root ScreenActivation(1)"}},
        {"a screen file that does not parse leaves the entry empty",
         {activate("broken", true)},
         {"broken"},
         "broken",
         Log{"root ScreenActivation(0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new manager so that the screens built and the back stack of one
        // case cannot affect the next.
        ScreenManager manager(&host);
        // The root object and the client size are set before any activation: the first activation
        // deactivates the root, and built screens take the client size.
        manager.SetRootObject(&root);
        manager.SetClientSize(screen_fixture::kWidth, screen_fixture::kHeight);
        manager.AddScreenSpec("tuner", false, "TestScreen", "Tuner.xml");
        manager.AddScreenSpec("metronome", false, "TestScreen", "Metronome.xml");
        // Broken.xml is the spec that does not parse, used by the last case.
        manager.AddScreenSpec("broken", false, "TestScreen", "Broken.xml");
        // Only what the steps log is compared, not anything logged while the manager was set up.
        log.clear();
        for (const Step& step : c.steps)
            step(manager);
        if (c.log) {
            EXPECT_EQ(log, *c.log);
        }
        EXPECT_EQ(manager.GetBackStack(), c.stack);
        std::string current;
        // GetCurrentScreenName returns false while the root window is what is shown, which the
        // table writes as "(root)".
        EXPECT_EQ(manager.GetCurrentScreenName(current) ? current : "(root)", c.current);
        // Clears what the global object factory holds under the root's scope, so each case starts
        // from the same factory state.
        DllGlobalObjectFactoryInstance().DropScope(&root);
    }
}

TEST_F(ScreenTest, ActivationAsksForAFullRedrawWithAnEmptyRegion)
{
    // A partial dirty rectangle is marked first, so the test shows that activation replaces it
    // with a full-redraw request and an empty region rather than adding to it.
    manager.Invalidate({5, 5, 10, 10});
    manager.ActivateScreen("tuner", true);
    EXPECT_TRUE(manager.NeedsRedraw());
    EXPECT_TRUE(manager.NeedsFullRedraw());
    EXPECT_TRUE(manager.GetDirtyRegion().IsEmpty());
}

TEST_F(ScreenTest, ANewScreenTakesTheClientSizeAndTheDocumentsManager)
{
    GuiObject* tuner = Show("tuner");
    ASSERT_NE(tuner, nullptr);
    // A screen built by the manager takes the client size set on it, has the manager as its host
    // window and carries the spec's name.
    EXPECT_EQ(tuner->GetWidth(), screen_fixture::kWidth);
    EXPECT_EQ(tuner->GetHeight(), screen_fixture::kHeight);
    EXPECT_EQ(tuner->GetHostWnd(), &manager);
    EXPECT_EQ(tuner->GetName(), "tuner");
}

// Documents stay loaded until exit; the window's manager may go long before.
TEST_F(ScreenTest, ADocumentOutlivingItsManagerNamesNoManager)
{
    // The metronome document belongs to the fixture's manager and must keep naming it.
    const TiXmlDocument* metronome = Show("metronome")->GetXmlElement()->GetDocument();
    const TiXmlDocument* tuner = nullptr;
    {
        // A second manager in an inner scope builds tuner, whose document names that manager while
        // it lives.
        Orv::ScreenManager other(&host);
        other.SetRootObject(&root);
        other.AddScreenSpec("tuner", false, "TestScreen", "Tuner.xml");
        other.ActivateScreen("tuner", true);
        tuner = other.GetCurrentScreen()->GetXmlElement()->GetDocument();
        ASSERT_EQ(GetHostScreenManager(tuner), &other);
    }
    // Once that manager is destroyed its document names no manager, while the fixture manager's
    // document still names its own, so destruction clears only the dying manager's entries.
    EXPECT_EQ(GetHostScreenManager(tuner), nullptr);
    EXPECT_EQ(GetHostScreenManager(metronome), &manager);
}

TEST_F(ScreenTest, GetScreenBuildsOnFirstUseAndHidesHiddenScreens)
{
    // The empty name gives the root object.
    EXPECT_EQ(manager.GetScreen(""), &root);
    GuiObject* metronome = manager.GetScreen("metronome");
    ASSERT_NE(metronome, nullptr);
    // Getting a screen builds it, connects its XML slots and reports it ready, but sends no
    // activation signals, because GetScreen does not show it.
    EXPECT_EQ(log, (Log{"metronome built from Metronome", "metronome Signal::ConnectXMLSlots",
                        "metronome Signal::ObjectReady"}));
    // A second call returns the same object without building again.
    EXPECT_EQ(manager.GetScreen("metronome"), metronome);
    metronome->SetVisible(false);
    // A hidden screen is reported as nullptr even though its entry still holds the object.
    EXPECT_EQ(manager.GetScreen("metronome"), nullptr);
    EXPECT_EQ(manager.FindScreenEntry("metronome")->screen, metronome);
    EXPECT_EQ(manager.GetScreen("nowhere"), nullptr);
}

TEST_F(ScreenTest, AScreenDestroyedOnDeactivationIsDroppedAtTheNextTickAndBuiltAfresh)
{
    // Showing tuner after temporary marks temporary pendingDestroy but keeps the object until the
    // next tick.
    Show("temporary");
    manager.ActivateScreen("tuner", true);
    ASSERT_NE(manager.FindScreenEntry("temporary")->screen, nullptr);
    EXPECT_TRUE(manager.FindScreenEntry("temporary")->pendingDestroy);

    log.clear();
    // The tick drops the screen and clears the flag; its Timer reaches only the current screen,
    // with 0 ms because the clock was not advanced.
    manager.OnTimer();
    EXPECT_EQ(manager.FindScreenEntry("temporary")->screen, nullptr);
    EXPECT_FALSE(manager.FindScreenEntry("temporary")->pendingDestroy);
    EXPECT_EQ(log, (Log{"tuner Timer(0)"}));

    log.clear();
    manager.ActivateScreen("temporary", true);
    // Entry 0 is tuner's deactivation; entry 1 shows the screen built again from its file.
    EXPECT_EQ(log.at(1), "temporary built from Tuner");
}

// Shown again before the tick: the tick must not take the shown screen away.
TEST_F(ScreenTest, ReactivatingAScreenPendingDestructionKeepsIt)
{
    GuiObject* temporary = Show("temporary");
    manager.ActivateScreen("tuner", true);
    manager.ActivateScreen("temporary", true);
    // This tick must see that temporary is current again and leave it in place instead of dropping
    // it.
    manager.OnTimer();

    EXPECT_EQ(manager.GetCurrentScreen(), temporary);
    EXPECT_EQ(manager.FindScreenEntry("temporary")->screen, temporary);
    EXPECT_EQ(CurrentName(), "temporary");
    log.clear();
    // The second tick reaches temporary, so the object is still the live current screen.
    manager.OnTimer();
    EXPECT_EQ(log, (Log{"temporary Timer(0)"}));
}

// Re-declaring the shown screen keeps it shown; the new declaration counts from its deactivation.
TEST_F(ScreenTest, RedeclaringTheCurrentScreenKeepsItUntilItIsDeactivated)
{
    GuiObject* tuner = Show("tuner");
    // The new spec names Metronome.xml while tuner is shown; the shown object stays current and
    // still gets input.
    manager.AddScreenSpec("tuner", false, "TestScreen", "Metronome.xml");
    EXPECT_EQ(manager.GetCurrentScreen(), tuner);
    manager.OnLeftButtonDown(1, 1);
    EXPECT_EQ(log, (Log{"tuner LeftButtonDown(1,1)"}));

    manager.ActivateScreen("metronome", true);
    // Deactivation drops the old object at once, not at the next tick.
    EXPECT_EQ(manager.FindScreenEntry("tuner")->screen, nullptr);
    log.clear();
    manager.ActivateScreen("tuner", true);
    // The next activation builds from the new spec's file.
    EXPECT_EQ(log.at(1), "tuner built from Metronome");
}

TEST_F(ScreenTest, RedeclaringAScreenThatIsNotShownForgetsIt)
{
    Show("metronome");
    manager.ActivateScreen("tuner", true);
    // metronome is not shown, so its old object is dropped immediately and the new
    // destroyOnDeactivate flag is taken.
    manager.AddScreenSpec("metronome", true, "TestScreen", "Tuner.xml");
    const auto* entry = manager.FindScreenEntry("metronome");
    EXPECT_EQ(entry->screen, nullptr);
    EXPECT_TRUE(entry->destroyOnDeactivate);
}

TEST_F(ScreenTest, TheTimerReachesTheCurrentScreenEveryTickWithTheTimeSinceTheManagerWasMade)
{
    // Worked times: the manager is made at 1000 and ticks come at 1010, 1020 and 1035, each Timer
    // carrying the time since construction; the first tick's output is cleared, so the log shows
    // 20 for tuner and 35 for metronome, each sent only to the screen current at that tick.
    clock.Set(1000);
    ScreenManager timed(&host);
    timed.SetRootObject(&root);
    timed.AddScreenSpec("tuner", false, "TestScreen", "Tuner.xml");
    timed.AddScreenSpec("metronome", false, "TestScreen", "Metronome.xml");
    clock.Advance(10);
    timed.OnTimer();
    timed.ActivateScreen("tuner", true);
    log.clear();
    clock.Advance(10);
    timed.OnTimer();
    timed.ActivateScreen("metronome", true);
    clock.Advance(15);
    timed.OnTimer();
    EXPECT_EQ(log, (Log{"tuner Timer(20)", "tuner ScreenActivation(0)", "metronome built from Metronome",
                        "metronome Signal::ConnectXMLSlots", "metronome Signal::ObjectReady",
                        "metronome WindowActivated(0)", "metronome ScreenActivation(1)", "metronome Timer(35)"}));
}

TEST_F(ScreenTest, OverlayObjectsGetTheTimerAfterTheScreen)
{
    Recorder overlay("overlay", {0, 0, 10, 10});
    // The overlay is registered before the screen is shown, yet the log shows the screen served
    // first.
    manager.AddOverlayObject(&overlay);
    Show("tuner");
    clock.Advance(10);
    manager.OnTimer();
    EXPECT_EQ(log, (Log{"tuner Timer(10)", "overlay Timer(10)"}));
}

TEST_F(ScreenTest, AnOverlayObjectThatDiesGetsNoTimer)
{
    std::optional<Recorder> slot;
    slot.emplace("overlay", Orv::Rect{0, 0, 10, 10});
    manager.AddOverlayObject(&*slot);
    // The overlay dies and a new Recorder is built in the same optional storage, so at the same
    // address; the manager must not treat the newcomer as the registered overlay.
    slot.reset();
    slot.emplace("newcomer", Orv::Rect{0, 0, 10, 10});
    Show("tuner");
    clock.Advance(10);
    manager.OnTimer();
    EXPECT_EQ(log, (Log{"tuner Timer(10)"}));
}

// While a screen is shown the root window's own children are out of reach: screens are not
// children of the root window, so the application's XML puts everything a screen shows in it.
TEST_F(ScreenTest, TheRootWindowsChildrenGetNoInputWhileAScreenIsShown)
{
    Recorder rootButton("rootButton", {0, 0, 50, 50});
    // Without a screen the root window takes input: its child gets the press first, then the root.
    root.AddChild(&rootButton, false);
    manager.OnLeftButtonDown(10, 10);
    EXPECT_EQ(log, (Log{"rootButton LeftButtonDown(10,10)", "root LeftButtonDown(10,10)"}));

    Show("tuner");
    manager.OnLeftButtonDown(10, 10);
    // With tuner shown only the screen gets the press; rootButton's area no longer counts.
    EXPECT_EQ(log, (Log{"tuner LeftButtonDown(10,10)"}));
}

// A screen built lazily on a click whose XML is faulty: the error goes on to the event loop, and
// the GUI lock is free again.
TEST_F(ScreenTest, AnExceptionFromAHandlerLeavesTheGuiLockFree)
{
    Show("tuner");
    Recorder button("button", {0, 0, 50, 50});
    manager.GetCurrentScreen()->AddChild(&button, false);
    // The slot activates the screen declared as faulty, whose XML fails to load, so the exception
    // leaves OnLeftButtonDown.
    button.ConnectSlot(
        Orv::Signal::GetId<Orv::Signal::LeftButtonDown>(), nullptr,
        [this](Orv::Signal::Base*, GuiObject*) { manager.ActivateScreen("faulty", true); }, &button);
    LogCapture messages;

    EXPECT_THROW(manager.OnLeftButtonDown(10, 10), XMLLoadSave::XMLLoadSaveException);
    // The GUI lock taken for the event must be released even though the handler threw.
    EXPECT_TRUE(GuiLockIsFreeForAnotherThread());
    ASSERT_FALSE(messages.Messages().empty());
    // The first captured log message names the faulty attribute.
    EXPECT_NE(messages.Messages().front().find("Attribute = Colour"), std::string::npos);

    // The window goes on: back to the screen that was shown.
    manager.ScreenBack();
    log.clear();
    manager.OnLeftButtonUp(10, 10);
    // After the throw the tuner screen and its child button still receive input, the button first.
    EXPECT_EQ(log, (Log{"button LeftButtonUp(10,10)", "tuner LeftButtonUp(10,10)"}));
}

TEST_F(ScreenTest, AFocusedObjectThatDiesLeavesTheFocusEmpty)
{
    Show("tuner");
    {
        Recorder field("field", {0, 0, 10, 10});
        manager.SetFocusedObject(&field);
        ASSERT_EQ(manager.GetFocusedObject(), &field);
    }
    // The field was destroyed at the end of its scope; the manager's focus is empty rather than
    // pointing at it, and OnKey is then called with no focused object.
    EXPECT_EQ(manager.GetFocusedObject(), nullptr);
    manager.OnKey('x');
    Recorder next("next", {0, 0, 10, 10});
    manager.SetFocusedObject(&next);
    // Focus can be set again afterwards.
    EXPECT_EQ(manager.GetFocusedObject(), &next);
}
