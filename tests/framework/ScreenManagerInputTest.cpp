/*
 * Drives the ScreenManager's input handlers on the shared screen fixture and checks, through the
 * Recorder log, which objects hear each signal and in what order. Most tests build an InputScene
 * in one State, make one call on its manager and let RunCases compare the log, both button flags,
 * the returned redraw flag, NeedsRedraw and whether the button kept the focus. The other tests
 * cover size before any window, focus loss across built screens, the tick's dropping of pending
 * screens and its following of tree changes, shared key bindings, the clipboard, the GUI lock and
 * input while the factory clears.
 */
#include "framework/ScreenManager.h"

#include "framework/GuiLock.h"
#include "framework/SignalTrigger.h"
#include "platform/Clipboard.h"
#include "tests/framework/ScreenFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Orv::GuiObject;
using Orv::ScreenManager;
using screen_fixture::Log;
using screen_fixture::Recorder;
using screen_fixture::ScreenScene;

namespace {

// The state an input call meets.
enum class State {
    Shown,       // "tuner" is shown with a button at (10, 10, 50, 20) in it
    Hidden,      // the same, the screen hidden
    NoTarget,    // an undeclared screen is current: nothing to send to
    Focused,     // shown, the button has the keyboard focus
    FocusedHidden,
    LeftHeld,    // shown, the left button is held
    RightHeld,   // shown, the right button is held
    ControlHeld, // shown, the left Control key is held
};

// A fresh scene per case: it shows "tuner" with the button in it, then applies one State, so no
// case sees what an earlier one left.
struct InputScene : ScreenScene {
    explicit InputScene(State state)
    {
        // Show draws and clears the log, so the activation signals of "tuner" never reach a case.
        Show("tuner");
        // The button spans x 10 to 59 and y 10 to 29 in window coordinates, so (20,20) hits it and
        // (100,80) misses it and lands on the screen alone.
        manager.GetCurrentScreen()->AddChild(&button, false);
        switch (state) {
        case State::Hidden:
            manager.GetCurrentScreen()->SetVisible(false);
            break;
        case State::NoTarget:
            manager.ActivateScreen("nowhere", true);
            break;
        case State::FocusedHidden:
            manager.GetCurrentScreen()->SetVisible(false);
            // Hiding comes before the focus is set; these cases expect the focus kept through a
            // key but lost to a press outside the button.
            manager.SetFocusedObject(&button);
            break;
        case State::Focused:
            manager.SetFocusedObject(&button);
            break;
        case State::LeftHeld:
            // Only the manager's flag is set; no press is sent, so a release case logs the release
            // alone.
            manager.SetLeftButtonDown(true);
            break;
        case State::RightHeld:
            manager.SetRightButtonDown(true);
            break;
        case State::ControlHeld:
            // The fake host reports the left Control key as down; the right press case expects
            // that to swallow the press entirely.
            host.leftControlDown = true;
            break;
        case State::Shown:
            break;
        }
        // This draw and the log clear keep the setup's own drawing and signals out of what a case
        // checks.
        manager.Draw(buffer);
        log.clear();
    }

    // Declared in the derived scene, the button is destroyed before the manager and screens of the
    // base.
    Recorder button{"button", {10, 10, 50, 20}};
};

using Call = std::function<bool(ScreenManager&)>;

// One input case: its label, starting state, the call, the exact log lines it must leave and the
// state afterwards. focusKept defaults to false, so only cases that end with the focus on the
// button spell it out.
struct Case {
    const char* what;
    State state;
    Call call;
    Log deliveries;
    // leftDown and rightDown are the manager's button flags after the call; redraw is both the
    // call's return value and NeedsRedraw afterwards.
    bool leftDown;
    bool rightDown;
    bool redraw;
    bool focusKept = false;
};

// Taking the array by reference keeps N from the initializer, so each table is passed without a
// separate count.
template <std::size_t N>
void RunCases(const Case (&cases)[N])
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputScene scene(c.state);
        const bool redraw = c.call(scene.manager);
        EXPECT_EQ(scene.log, c.deliveries);
        EXPECT_EQ(scene.manager.IsLeftButtonDown(), c.leftDown);
        EXPECT_EQ(scene.manager.IsRightButtonDown(), c.rightDown);
        EXPECT_EQ(redraw, c.redraw);
        // The returned flag must agree with the manager's own redraw state, so a call cannot
        // report a redraw it did not schedule, nor the reverse.
        EXPECT_EQ(redraw, scene.manager.NeedsRedraw());
        EXPECT_EQ(scene.manager.GetFocusedObject() == &scene.button, c.focusKept);
    }
}

// Each helper captures the point by value, so a table row names the handler and its point
// together.
Call LeftDown(int x, int y) { return [=](ScreenManager& m) { return m.OnLeftButtonDown(x, y); }; }
Call LeftUp(int x, int y) { return [=](ScreenManager& m) { return m.OnLeftButtonUp(x, y); }; }
Call RightDown(int x, int y) { return [=](ScreenManager& m) { return m.OnRightButtonDown(x, y); }; }
Call RightUp(int x, int y) { return [=](ScreenManager& m) { return m.OnRightButtonUp(x, y); }; }

} // namespace

// Pressing redraws: every object hit records its press.
TEST(ScreenManagerInput, ButtonPressesAndReleases)
{
    // In these rows the button hears before the screen. A left press sets the left flag and asks
    // for a redraw, a right press sets the right flag without one, and a press outside the focused
    // object is logged before the focus loss it causes.
    const Case cases[] = {
        {"left press on the button", State::Shown, LeftDown(20, 20),
         {"button LeftButtonDown(20,20)", "tuner LeftButtonDown(20,20)"}, true, false, true},
        {"left press beside the button", State::Shown, LeftDown(100, 80), {"tuner LeftButtonDown(100,80)"}, true,
         false, true},
        {"left press on a hidden screen", State::Hidden, LeftDown(20, 20), {}, false, false, false},
        {"left press with nothing to send to", State::NoTarget, LeftDown(20, 20), {}, false, false, false},
        {"left press inside the focused object keeps the focus", State::Focused, LeftDown(20, 20),
         {"button LeftButtonDown(20,20)", "tuner LeftButtonDown(20,20)"}, true, false, true, true},
        {"left press outside the focused object takes the focus away", State::Focused, LeftDown(100, 80),
         {"tuner LeftButtonDown(100,80)", "button FocusChange(1)"}, true, false, true},
        {"even when the screen is hidden", State::FocusedHidden, LeftDown(100, 80), {"button FocusChange(1)"}, false,
         false, false},
        {"left release", State::LeftHeld, LeftUp(20, 20), {"button LeftButtonUp(20,20)", "tuner LeftButtonUp(20,20)"},
         false, false, true},
        {"left release on a hidden screen keeps the flag", State::Hidden, LeftUp(20, 20), {}, false, false, false},
        {"right press", State::Shown, RightDown(20, 20),
         {"button RightButtonDown(20,20)", "tuner RightButtonDown(20,20)"}, false, true, false},
        {"right press with the left Control key held is ignored", State::ControlHeld, RightDown(20, 20), {}, false,
         false, false},
        {"right press on a hidden screen", State::Hidden, RightDown(20, 20), {}, false, false, false},
        {"right release", State::RightHeld, RightUp(100, 80), {"tuner RightButtonUp(100,80)"}, false, false, false},
    };
    RunCases(cases);
}

TEST(ScreenManagerInput, DoubleClicks)
{
    // Neither kind of double click sets a button flag or asks for a redraw; a left one is followed
    // by GuiBuilderActivate in the same button-then-screen order.
    const Call leftDouble = [](ScreenManager& m) { return m.OnLeftButtonDblClk(20, 20); };
    const Call rightDouble = [](ScreenManager& m) { return m.OnRightButtonDblClk(20, 20); };
    const Case cases[] = {
        {"a left double click, then the GUI builder's activation to the whole screen", State::Shown, leftDouble,
         {"button LeftButtonDblClk(20,20)", "tuner LeftButtonDblClk(20,20)", "button GuiBuilderActivate",
          "tuner GuiBuilderActivate"},
         false, false, false},
        {"a right double click", State::Shown, rightDouble,
         {"button RightButtonDblClk(20,20)", "tuner RightButtonDblClk(20,20)"}, false, false, false},
        {"a hidden screen gets neither", State::Hidden, leftDouble, {}, false, false, false},
    };
    RunCases(cases);
}

// The selecting and deselecting passes follow the pointer only while the host has the focus and
// the left button is up.
TEST(ScreenManagerInput, MouseMove)
{
    // The selecting pass sends SelectObject with 1 and the deselecting pass with 0; only the
    // focused host with the left button up asks for a redraw.
    auto move = [](bool hostHasFocus) {
        return [=](ScreenManager& m) { return m.OnMouseMove(20, 20, hostHasFocus); };
    };
    const Case cases[] = {
        {"with the host focused: move, selecting pass, deselecting pass", State::Shown, move(true),
         {"button MouseMove(20,20)", "tuner MouseMove(20,20)", "button SelectObject(20,20,1)",
          "tuner SelectObject(20,20,1)", "button SelectObject(20,20,0)", "tuner SelectObject(20,20,0)"},
         false, false, true},
        {"without the host's focus: only the move", State::Shown, move(false),
         {"button MouseMove(20,20)", "tuner MouseMove(20,20)"}, false, false, false},
        {"with the left button held: only the move", State::LeftHeld, move(true),
         {"button MouseMove(20,20)", "tuner MouseMove(20,20)"}, true, false, false},
        {"on a hidden screen: nothing", State::Hidden, move(true), {}, false, false, false},
    };
    RunCases(cases);
}

// The host is at (300, 200) on the screen: the wheel's screen point is hit-tested in the window.
TEST(ScreenManagerInput, WheelPointsAreDeliveredInWindowCoordinates)
{
    // Wheel points are screen coordinates: (320,220) minus the host origin (300,200) is (20,20),
    // on the button; (400,280) gives (100,80), beside it; (20,20) gives (-280,-180), outside the
    // window, so nothing hears it. The delta -120 passes through unchanged.
    auto wheel = [](int x, int y) { return [=](ScreenManager& m) { return m.OnMouseWheel(x, y, -120); }; };
    const Case cases[] = {
        {"over the button", State::Shown, wheel(320, 220),
         {"button MouseWheel(20,20,-120)", "tuner MouseWheel(20,20,-120)"}, false, false, false},
        {"beside it", State::Shown, wheel(400, 280), {"tuner MouseWheel(100,80,-120)"}, false, false, false},
        {"at the button's window position taken as a screen point", State::Shown, wheel(20, 20), {}, false, false,
         false},
        {"on a hidden screen", State::Hidden, wheel(320, 220), {}, false, false, false},
    };
    RunCases(cases);
}

// Keys reach the screen only through their bindings, and the focused object directly.
TEST(ScreenManagerInput, Keys)
{
    constexpr std::uint32_t kBound = 0x80000070;  // a virtual key with bit 31 set
    {
        // The binding is made on a scene that ends with this block, yet every case below, each
        // with a new scene, relies on it: the bindings outlive the manager that made them.
        InputScene scene(State::Shown);
        // A bound key then shows up in the log as GuiBuilderPosition(1,2,3,4) instead of as a key
        // press.
        scene.manager.ConnectKeyToSignal(Orv::Signal::KeyPress(kBound),
                                         boost::shared_ptr<Orv::Signal::_Base>(new Orv::Signal::GuiBuilderPosition(1, 2, 3, 4)));
    }
    auto key = [](std::uint32_t code) { return [=](ScreenManager& m) { return m.OnKey(code); }; };
    // 'x' is logged as KeyPress(120), its character code; kBound appears as 2147483760, that is
    // 2147483648 + 0x70 (112). A bound key's signal reaches the button and the screen first, then
    // the raw key reaches the focused object.
    const Case cases[] = {
        {"an unbound key with no focus has no effect", State::Shown, key('x'), {}, false, false, false},
        {"an unbound key reaches only the focused object", State::Focused, key('x'), {"button KeyPress(120)"}, false,
         false, false, true},
        {"a bound key sends its signal into the screen", State::Shown, key(kBound),
         {"button GuiBuilderPosition(1,2,3,4)", "tuner GuiBuilderPosition(1,2,3,4)"}, false, false, false},
        {"and the key itself to the focused object", State::Focused, key(kBound),
         {"button GuiBuilderPosition(1,2,3,4)", "tuner GuiBuilderPosition(1,2,3,4)", "button KeyPress(2147483760)"},
         false, false, false, true},
        {"a hidden screen gets nothing, nor does the focus", State::FocusedHidden, key('x'), {}, false, false, false,
         true},
    };
    RunCases(cases);
}

TEST(ScreenManagerInput, DroppedFiles)
{
    // The drop point is taken as given, without the origin shift the wheel gets, and the path
    // follows the point in each log line.
    const Case cases[] = {
        {"a drop on the button", State::Shown,
         [](ScreenManager& m) { return m.OnDropFile("/tmp/take.wav", 20, 20); },
         {"button DropFile(20,20) /tmp/take.wav", "tuner DropFile(20,20) /tmp/take.wav"}, false, false, false},
        {"a drop on a hidden screen", State::Hidden,
         [](ScreenManager& m) { return m.OnDropFile("/tmp/take.wav", 20, 20); }, {}, false, false, false},
    };
    RunCases(cases);
}

// The size reaches a hidden screen too: it lays out before it is shown.
TEST(ScreenManagerInput, Size)
{
    const Call size = [](ScreenManager& m) { return m.OnSize(300, 150); };
    // With no screen object current the size reaches no one, not even the root; no case asks for a
    // redraw.
    const Case cases[] = {
        {"a shown screen", State::Shown, size, {"button WindowSized(300,150)", "tuner WindowSized(300,150)"}, false,
         false, false},
        {"a hidden screen", State::Hidden, size, {"button WindowSized(300,150)", "tuner WindowSized(300,150)"}, false,
         false, false},
        {"nothing to send to", State::NoTarget, size, {}, false, false, false},
    };
    RunCases(cases);
}

TEST(ScreenManagerInput, SizeIsRecordedWithNoWindowAtAll)
{
    // The scene supplies the root object and the registered screen types that the bare manager
    // needs to build "tuner".
    ScreenScene scene;
    ScreenManager bare;
    // With no host window OnSize reports no redraw, yet the size is kept and given to the screen
    // built afterwards.
    EXPECT_FALSE(bare.OnSize(320, 240));
    bare.SetRootObject(&scene.root);
    bare.AddScreenSpec("tuner", false, "TestScreen", "Tuner.xml");
    bare.ActivateScreen("tuner", true);
    ASSERT_NE(bare.GetCurrentScreen(), nullptr);
    EXPECT_EQ(bare.GetCurrentScreen()->GetWidth(), 320);
    EXPECT_EQ(bare.GetCurrentScreen()->GetHeight(), 240);
}

// Every built screen hears that the host lost the focus, each object once.
TEST(ScreenManagerInput, FocusChangeReachesTheRootWindowAndEveryBuiltScreenOnce)
{
    InputScene scene(State::Shown);
    // GetScreen builds "metronome" without showing it, so two screens exist when the focus goes.
    scene.manager.GetScreen("metronome");
    scene.log.clear();
    scene.manager.OnFocusChange(false);
    // The root hears first, then the hidden "metronome", then the shown screen with the button
    // before "tuner", each with WindowActivated(1) and once only.
    EXPECT_EQ(scene.log, (Log{"root WindowActivated(1)", "metronome WindowActivated(1)", "button WindowActivated(1)",
                              "tuner WindowActivated(1)"}));
}

TEST(ScreenManagerInput, TheTickDropsPendingScreensEvenWhenNothingIsShown)
{
    InputScene scene(State::Shown);
    // "nowhere" is declared here, destroyed on deactivation, so the tick runs while it is current.
    scene.manager.AddScreenSpec("nowhere", true, "TestScreen", "Broken.xml");
    scene.manager.ActivateScreen("temporary", true);
    scene.manager.ActivateScreen("nowhere", true);
    // Leaving "temporary" only marks it pendingDestroy; the destruction is left to OnTimer.
    ASSERT_TRUE(scene.manager.FindScreenEntry("temporary")->pendingDestroy);
    scene.log.clear();
    scene.manager.OnTimer();
    EXPECT_EQ(scene.manager.FindScreenEntry("temporary")->screen, nullptr);
    // The tick drops the pending screen without delivering any signal, Timer included.
    EXPECT_TRUE(scene.log.empty());
}

// The bindings are shared by every manager and fire on whatever screen is current.
TEST(ScreenManagerInput, KeyBindingsFireOnWhateverScreenIsCurrent)
{
    InputScene scene(State::Shown);
    ScreenManager other;
    // The bindings go into the process-wide SignalTriggersInstance; binding a second manager must
    // neither add triggers nor replace the signal bound to 'a', checked by count and by the
    // signal's address.
    Orv::BindGuiBuilderKeys(scene.manager);
    const std::size_t bound = Orv::SignalTriggersInstance().Triggers().size();
    const Orv::SignalTrigger* a = Orv::SignalTriggersInstance().Find('a');
    ASSERT_NE(a, nullptr);
    const Orv::Signal::_Base* first = a->signal.get();
    Orv::BindGuiBuilderKeys(other);
    EXPECT_EQ(Orv::SignalTriggersInstance().Triggers().size(), bound);
    EXPECT_EQ(Orv::SignalTriggersInstance().Find('a')->signal.get(), first);

    struct Key {
        char key;
        const char* steps;
    };
    // Each key moves one step in one field: a/d and w/s change the third and fourth, j/l and i/k
    // the first and second.
    const Key keys[] = {{'a', "(0,0,-1,0)"}, {'d', "(0,0,1,0)"}, {'w', "(0,0,0,-1)"}, {'s', "(0,0,0,1)"},
                        {'i', "(0,-1,0,0)"}, {'k', "(0,1,0,0)"}, {'j', "(-1,0,0,0)"}, {'l', "(1,0,0,0)"}};
    for (const char* screen : {"tuner", "metronome"}) {
        scene.manager.ActivateScreen(screen, true);
        for (const Key& k : keys) {
            SCOPED_TRACE(std::string(screen) + " " + k.key);
            scene.log.clear();
            scene.manager.OnKey(static_cast<std::uint32_t>(k.key));
            // Only the last log line is checked: the screen, which hears after its children, must
            // be the one just activated.
            EXPECT_EQ(scene.log.back(), std::string(screen) + " GuiBuilderPosition" + k.steps);
        }
    }
}

TEST(ScreenManagerInput, ClipboardTextEndsAtItsFirstZero)
{
    ScreenManager::SetClipboardText("tuned");
    std::string text;
    EXPECT_TRUE(ScreenManager::GetClipboardText(text));
    EXPECT_EQ(text, "tuned");
    // Seven bytes with a zero at the third come back as "A4": everything from the zero on is
    // dropped.
    ScreenManager::SetClipboardText(std::string("A4\0=440", 7));
    EXPECT_TRUE(ScreenManager::GetClipboardText(text));
    EXPECT_EQ(text, "A4");
}

TEST(ScreenManagerInput, AClipboardThatCannotBeReachedGivesNoText)
{
    struct Unreachable : Clipboard {
        bool GetText(std::string&) override { return false; }
        bool SetText(const std::string&) override { return false; }
    } unreachable;
    // InstallClipboard hands back the clipboard it replaces, which is put back at the end for the
    // tests that follow.
    Clipboard* previous = InstallClipboard(&unreachable);
    ScreenManager::SetClipboardText("lost");
    std::string text = "kept";
    // A failed read returns false and leaves the caller's string as it was, so "kept" survives.
    EXPECT_FALSE(ScreenManager::GetClipboardText(text));
    EXPECT_EQ(text, "kept");
    InstallClipboard(previous);
}

// Handlers run inside the lock and may call back into the manager on the same thread.
TEST(ScreenManagerInput, HandlersRunUnderTheGuiLockWhichTheyMayTakeAgain)
{
    InputScene scene(State::Shown);
    bool heldForOthers = false;
    // The slot fires inside OnLeftButtonDown and calls OnKey from the same thread, which must take
    // the GUI lock again without blocking.
    scene.button.ConnectSlot(
        Orv::Signal::GetId<Orv::Signal::LeftButtonDown>(), nullptr,
        [&](Orv::Signal::Base*, Orv::GuiObject*) {
            // Another thread's try_lock is what shows whether the lock is held against other
            // threads; if it succeeds, the lock is handed straight back.
            std::thread other([&] {
                heldForOthers = !GuiLock().try_lock();
                if (!heldForOthers)
                    GuiLock().unlock();
            });
            other.join();
            scene.manager.OnKey('x');
        },
        &scene.button);
    scene.manager.OnLeftButtonDown(20, 20);
    EXPECT_TRUE(heldForOthers);
}

// The factory's clearing is for good, so this runs in a child process: at shutdown no signal
// reaches the window, but the focused object still hears its keys.
TEST(ScreenManagerInputDeathTest, WhileTheFactoryClearsOnlyTheFocusedObjectHearsKeys)
{
    // The threadsafe style runs the child from a fresh start of the test program instead of a fork
    // of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The button is a direct child of the root with no screen shown; after Clear the press, the
    // focus loss and the tick log nothing, and only the key reaches the focused button.
    EXPECT_EXIT(
        {
            ScreenScene scene;
            Recorder button("button", {10, 10, 50, 20});
            scene.root.AddChild(&button, false);
            scene.manager.SetFocusedObject(&button);
            scene.log.clear();
            DllGlobalObjectFactoryInstance().Clear();
            scene.manager.OnLeftButtonDown(20, 20);
            scene.manager.OnFocusChange(false);
            scene.manager.OnTimer();
            scene.manager.OnKey('x');
            std::exit(scene.log == Log{"button KeyPress(120)"} ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The tick reuses what it collected while no tree changed: objects that join, leave, start listening
// or die between ticks are followed all the same.
TEST(ScreenManagerInput, TheTickFollowsObjectsThatJoinLeaveStartListeningOrDie)
{
    InputScene scene(State::Shown);
    GuiObject* screen = scene.manager.GetCurrentScreen();
    // Held by a unique_ptr so that it can be destroyed later while still a child of the screen.
    auto late = std::make_unique<Recorder>("late", Orv::Rect{0, 0, 5, 5});
    // A plain object with no slots, so it is absent from the ticks until it connects one.
    GuiObject quiet(0, 0);
    screen->AddChild(&quiet, false);
    // Runs one tick and returns, in log order, the name of every object whose entry is a Timer
    // line.
    const auto tickedBy = [&] {
        scene.log.clear();
        scene.manager.OnTimer();
        std::vector<std::string> names;
        for (const std::string& entry : scene.log)
            if (entry.find(" Timer(") != std::string::npos)
                names.push_back(entry.substr(0, entry.find(' ')));
        return names;
    };
    using Names = std::vector<std::string>;

    EXPECT_EQ(tickedBy(), (Names{"button", "tuner"}));
    // A second tick with no change must give the same list.
    EXPECT_EQ(tickedBy(), (Names{"button", "tuner"}));
    screen->AddChild(late.get(), false);
    EXPECT_EQ(tickedBy(), (Names{"button", "late", "tuner"}));
    // The button leaves the screen, so the next tick must skip it.
    screen->RemoveChild(&scene.button, false);
    EXPECT_EQ(tickedBy(), (Names{"late", "tuner"}));
    // quiet starts listening after joining; its slot writes its own Timer line and it is listed
    // before late, in the order the two were added.
    quiet.ConnectSlot(
        Orv::Signal::GetId<Orv::Signal::Timer>(), nullptr,
        [&](Orv::Signal::Base*, GuiObject*) { scene.log.push_back("quiet Timer(-)"); }, &quiet);
    EXPECT_EQ(tickedBy(), (Names{"quiet", "late", "tuner"}));
    // late dies without being removed first, and the next tick must not reach it.
    late.reset();
    EXPECT_EQ(tickedBy(), (Names{"quiet", "tuner"}));
}
