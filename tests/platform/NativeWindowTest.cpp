/*
 * Drives NativeWindow on SDL's dummy video driver by pushing made-up SDL events into the queue,
 * pumping them with PumpEvents and comparing the window's reports, which RecordingEvents keeps as
 * lines of text in order. The fixture makes and shows one window at (10,20) sized 200x100, pumps
 * once and clears the record, so each test sees only what it causes. Ticks come from TickWindows
 * or from a modal loop, and the onTimer hook lets a test nest loops, end them, send a quit or
 * throw from inside a tick. The desktop clipboard's conversion between UTF-8 and Latin-1 is
 * checked in the same file.
 */
#include "platform/NativeWindow.h"

#include "platform/Clipboard.h"
#include "platform/EventLoop.h"
#include "tests/support/FakeClock.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Records every report as one line of text, in order.
class RecordingEvents : public NativeWindowEvents {
public:
    void OnSize(int w, int h) override { Add("Size " + Pair(w, h)); }
    void OnPaint() override { Add("Paint"); }
    // Moves are not recorded, so positions set by MoveTo or by the window manager never show up in
    // the expected lists.
    void OnMove(int, int) override {}
    void OnKey(std::uint32_t code) override { Add("Key " + std::to_string(code)); }
    void OnLeftButtonDown(int x, int y) override { Add("LeftDown " + Pair(x, y)); }
    void OnLeftButtonUp(int x, int y) override { Add("LeftUp " + Pair(x, y)); }
    void OnLeftButtonDblClk(int x, int y) override { Add("LeftDbl " + Pair(x, y)); }
    void OnRightButtonDown(int x, int y) override { Add("RightDown " + Pair(x, y)); }
    void OnRightButtonUp(int x, int y) override { Add("RightUp " + Pair(x, y)); }
    void OnRightButtonDblClk(int x, int y) override { Add("RightDbl " + Pair(x, y)); }
    void OnMouseMove(int x, int y, bool) override { Add("Move " + Pair(x, y)); }
    void OnMouseWheel(int, int, int delta) override { Add("Wheel " + std::to_string(delta)); }
    void OnFocusChange(bool focused) override { Add(focused ? "Focus" : "Blur"); }
    void OnDropFile(const std::string& path, int, int) override { Add("Drop " + path); }
    void OnClose() override { Add("Close"); }
    // The line is recorded before the hook runs, so a hook that nests a loop, ends one or throws
    // still leaves "Timer" in calls.
    void OnTimer() override
    {
        Add("Timer");
        if (onTimer)
            onTimer();
    }

    std::vector<std::string> calls;
    std::function<void()> onTimer;

private:
    // Formats a point as the expected strings have it, e.g. (10, 20) gives "10,20".
    static std::string Pair(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }
    void Add(const std::string& call) { calls.push_back(call); }
};

class NativeWindowTest : public ::testing::Test {
protected:
    // The pump after Show drains whatever showing the window queued, so clearing calls afterwards
    // leaves each test an empty record; without it the first expectations would also see those
    // reports.
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        StartVideo();
        NativeWindow::Options options;
        options.rect = RectI{10, 20, 200, 100};
        window = NativeWindow::Create(options, &events);
        ASSERT_TRUE(window);
        window->Show();
        PumpEvents();
        events.calls.clear();
    }

    void Push(SDL_Event e)
    {
        // SDL_PushEvent returns 1 only when the event was queued. A fatal assertion in this void
        // helper returns from the helper alone, and the calling test goes on.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window->GetSdlId();
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        Push(e);
    }
    void PushText(const char* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = window->GetSdlId();
        // SDL_strlcpy cuts the text to fit the event's fixed-size buffer and always ends it with a
        // NUL.
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        Push(e);
    }
    void PushButton(Uint32 type, Uint8 button, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window->GetSdlId();
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    void PushMotion(int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window->GetSdlId();
        e.motion.x = x;
        e.motion.y = y;
        Push(e);
    }
    void PushDrop(Uint32 type, const char* file = nullptr)
    {
        SDL_Event e{};
        e.type = type;
        e.drop.windowID = window->GetSdlId();
        // The file name is copied with SDL_strdup because SDL leaves freeing a drop event's file
        // with SDL_free to whoever handles it; a string literal must not reach that free.
        e.drop.file = file ? SDL_strdup(file) : nullptr;
        Push(e);
    }
    void PushWindowEvent(Uint8 event, int data1 = 0, int data2 = 0)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window->GetSdlId();
        e.window.event = event;
        e.window.data1 = data1;
        e.window.data2 = data2;
        Push(e);
    }

    RecordingEvents events;
    std::unique_ptr<NativeWindow> window;
};

TEST_F(NativeWindowTest, KeysArriveAsWindowsSendsThem)
{
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        const char* text;  // a text event instead of a key when set
        std::vector<std::string> expected;
    };
    // Text events give the character's Latin-1 code, or 63 when it has none; Control with a letter
    // gives its control code, c giving 3 and z giving 26; a plain letter key gives nothing because
    // its character comes as text; Backspace gives two reports and F1 none.
    const Case cases[] = {
        {0, 0, "a", {"Key 97"}},
        {0, 0, "\xc3\xa9", {"Key 233"}},        // é, Latin-1 inside
        {0, 0, "\xe2\x82\xac", {"Key 63"}},     // € has no Latin-1 code
        {SDLK_BACKSPACE, 0, nullptr, {"Key 2147483656", "Key 8"}},
        {SDLK_TAB, 0, nullptr, {"Key 9"}},
        {SDLK_RETURN, 0, nullptr, {"Key 13"}},
        {SDLK_KP_ENTER, 0, nullptr, {"Key 13"}},
        {SDLK_ESCAPE, 0, nullptr, {"Key 27"}},
        {SDLK_c, KMOD_LCTRL, nullptr, {"Key 3"}},
        {SDLK_z, KMOD_RCTRL, nullptr, {"Key 26"}},
        {SDLK_c, KMOD_NONE, nullptr, {}},  // the character comes as text
        {SDLK_END, 0, nullptr, {"Key 2147483683"}},
        {SDLK_HOME, 0, nullptr, {"Key 2147483684"}},
        {SDLK_LEFT, 0, nullptr, {"Key 2147483685"}},
        {SDLK_UP, 0, nullptr, {"Key 2147483686"}},
        {SDLK_RIGHT, 0, nullptr, {"Key 2147483687"}},
        {SDLK_DOWN, 0, nullptr, {"Key 2147483688"}},
        {SDLK_DELETE, 0, nullptr, {"Key 2147483694"}},
        {SDLK_F1, 0, nullptr, {}},
    };
    for (const Case& c : cases) {
        // Each failure is labelled with the case's text, or with SDL's name for its key.
        SCOPED_TRACE(c.text ? c.text : SDL_GetKeyName(c.key));
        events.calls.clear();
        if (c.text)
            PushText(c.text);
        else
            PushKey(c.key, c.mod);
        PumpEvents();
        EXPECT_EQ(events.calls, c.expected);
    }
}

// The edit box's selection keys ask for Shift; the right-button gesture for the left Control key.
TEST_F(NativeWindowTest, ModifierQueriesReadTheKeyboardState)
{
    // Either Shift key counts for IsShiftDown, but IsLeftControlDown counts only the left Control
    // key, so KMOD_RCTRL expects false.
    const struct {
        SDL_Keymod held;
        bool shift;
        bool leftControl;
    } cases[] = {
        {KMOD_NONE, false, false},  {KMOD_LSHIFT, true, false},  {KMOD_RSHIFT, true, false},
        {KMOD_LCTRL, false, true}, {KMOD_RCTRL, false, false},
        {static_cast<SDL_Keymod>(KMOD_LSHIFT | KMOD_LCTRL), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        // SDL_SetModState changes SDL's record of held modifiers without any key event, so the
        // queries must read keyboard state rather than past events.
        SDL_SetModState(c.held);
        EXPECT_EQ(window->IsShiftDown(), c.shift);
        EXPECT_EQ(window->IsLeftControlDown(), c.leftControl);
    }
    // Modifiers are released again so that no later test starts with Shift or Control held.
    SDL_SetModState(KMOD_NONE);
}

TEST_F(NativeWindowTest, ASecondPressSoonAndNearIsADoubleClickAndTheThirdAPressAgain)
{
    // The fake clock starts at 1000 ms, and each step moves it forward by its advance before the
    // press.
    FakeClock clock(1000);
    struct Step {
        std::int64_t advanceMs;
        Uint8 button;
        int x;
        int y;
        const char* expected;
    };
    // Trace: a press at 10,10, then 200 ms later at 11,9, one pixel off each way, is a double
    // click; 100 ms later the third press is plain again because the second already made a pair.
    // Waiting 501 ms is too late while 500 ms still counts, a move from x 11 to 14 is too far, and
    // a right press after left presses starts its own pair.
    const Step steps[] = {
        {0, SDL_BUTTON_LEFT, 10, 10, "LeftDown 10,10"},
        {200, SDL_BUTTON_LEFT, 11, 9, "LeftDbl 11,9"},
        {100, SDL_BUTTON_LEFT, 11, 9, "LeftDown 11,9"},   // parity: the third press starts again
        {100, SDL_BUTTON_LEFT, 11, 9, "LeftDbl 11,9"},
        {100, SDL_BUTTON_LEFT, 11, 9, "LeftDown 11,9"},
        {501, SDL_BUTTON_LEFT, 11, 9, "LeftDown 11,9"},    // too late
        {100, SDL_BUTTON_LEFT, 14, 9, "LeftDown 14,9"},    // too far
        {100, SDL_BUTTON_RIGHT, 14, 9, "RightDown 14,9"},  // another button
        {500, SDL_BUTTON_RIGHT, 14, 9, "RightDbl 14,9"},   // the limit counts
    };
    for (const Step& s : steps) {
        clock.Advance(s.advanceMs);
        events.calls.clear();
        PushButton(SDL_MOUSEBUTTONDOWN, s.button, s.x, s.y);
        PumpEvents();
        PushButton(SDL_MOUSEBUTTONUP, s.button, s.x, s.y);
        PumpEvents();
        // Each press and release gives two reports, the down or double click and then the up; only
        // the first is checked against the step.
        ASSERT_EQ(events.calls.size(), 2u);
        EXPECT_EQ(events.calls[0], s.expected);
    }
}

TEST_F(NativeWindowTest, TheMouseIsCapturedWhileAButtonIsDown)
{
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5);
    PumpEvents();
    EXPECT_TRUE(window->HasCapture());
    // The point lies outside the 200x100 client area and is still expected, which holds only while
    // the button keeps the mouse captured.
    PushMotion(-30, 400);  // outside the window, still reported
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, -30, 400);
    PumpEvents();
    EXPECT_FALSE(window->HasCapture());
    EXPECT_EQ(events.calls, (std::vector<std::string>{"LeftDown 5,5", "Move -30,400", "LeftUp -30,400"}));
}

TEST_F(NativeWindowTest, AMouseMoveToTheLastPointIsDropped)
{
    // Only a move to the same point as the one just before is dropped: the return to 3,4 after 5,4
    // is reported.
    PushMotion(3, 4);
    PushMotion(3, 4);
    PushMotion(5, 4);
    PushMotion(3, 4);
    PumpEvents();
    EXPECT_EQ(events.calls, (std::vector<std::string>{"Move 3,4", "Move 5,4", "Move 3,4"}));
}

TEST_F(NativeWindowTest, AHiddenWindowGetsNoTick)
{
    // Of three ticks, only the two given while the window is shown are expected to reach it.
    TickWindows();
    window->Hide();
    TickWindows();
    window->Show();
    TickWindows();
    EXPECT_EQ(events.calls, (std::vector<std::string>{"Timer", "Timer"}));
}

TEST_F(NativeWindowTest, OnlyTheFirstFileOfADropIsReported)
{
    // Two drops, each from DROPBEGIN to DROPCOMPLETE; of the first only a.wav is expected, and the
    // second drop reports its first file again.
    PushDrop(SDL_DROPBEGIN);
    PushDrop(SDL_DROPFILE, "/tmp/a.wav");
    PushDrop(SDL_DROPFILE, "/tmp/b.wav");
    PushDrop(SDL_DROPCOMPLETE);
    PushDrop(SDL_DROPBEGIN);
    PushDrop(SDL_DROPFILE, "/tmp/c.wav");
    PushDrop(SDL_DROPCOMPLETE);
    PumpEvents();
    EXPECT_EQ(events.calls, (std::vector<std::string>{"Drop /tmp/a.wav", "Drop /tmp/c.wav"}));
}

TEST_F(NativeWindowTest, AWindowWithItsInputDisabledGetsNoInputButStillTicks)
{
    // With input off, the key, the text, the press and the move are all expected to vanish while
    // the tick still comes; after input is turned on again, the text "x" gives Key 120.
    window->EnableInput(false);
    PushKey(SDLK_RETURN);
    PushText("x");
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1);
    PushMotion(8, 8);
    PumpEvents();
    TickWindows();
    EXPECT_EQ(events.calls, (std::vector<std::string>{"Timer"}));
    window->EnableInput(true);
    PushText("x");
    PumpEvents();
    EXPECT_EQ(events.calls.back(), "Key 120");
}

TEST_F(NativeWindowTest, AMinimisedWindowKeepsItsSize)
{
    window->Minimize();
    EXPECT_TRUE(window->IsMinimized());
    // A size change to 0x0 while minimised is expected to be neither reported nor kept: the client
    // size stays 200x100, and Restore brings back the first rectangle.
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 0);
    PumpEvents();
    EXPECT_EQ(events.calls, std::vector<std::string>{});
    EXPECT_EQ(window->ClientWidth(), 200);
    EXPECT_EQ(window->ClientHeight(), 100);
    window->Restore();
    EXPECT_FALSE(window->IsMinimized());
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window->WindowRect(), (RectI{10, 20, 200, 100}));
}

TEST_F(NativeWindowTest, MaximiseFillsTheMonitorAndRestoreReturnsToTheNormalPlace)
{
    // Maximising is expected to fill exactly the monitor's rectangle, and Restore to return to the
    // rectangle given at creation.
    window->Maximize();
    EXPECT_TRUE(window->IsMaximized());
    EXPECT_EQ(window->WindowRect(), window->MonitorRect());
    window->Restore();
    EXPECT_FALSE(window->IsMaximized());
    EXPECT_EQ(window->WindowRect(), (RectI{10, 20, 200, 100}));
}

TEST_F(NativeWindowTest, AChildIsPlacedInItsParentAndReportsItsRectangleOnTheScreen)
{
    // The child's rect is relative to its parent at (10,20): (30,40) gives (40,60) on the screen,
    // and MoveTo(5,6) gives (15,26). The child is made with no events object. Maximising a child
    // fills the parent's rectangle rather than the monitor.
    NativeWindow::Options options;
    options.kind = NativeWindow::Kind::Child;
    options.parent = window.get();
    options.rect = RectI{30, 40, 50, 36};
    std::unique_ptr<NativeWindow> child = NativeWindow::Create(options, nullptr);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->WindowRect(), (RectI{40, 60, 50, 36}));
    child->MoveTo(5, 6);
    child->SetSize(70, 44);
    EXPECT_EQ(child->WindowRect(), (RectI{15, 26, 70, 44}));
    EXPECT_EQ(child->ClientOrigin().x, 15);
    EXPECT_EQ(child->ClientOrigin().y, 26);
    child->Minimize();
    child->Restore();
    EXPECT_EQ(child->WindowRect(), (RectI{15, 26, 70, 44}));
    child->Maximize();
    EXPECT_EQ(child->WindowRect(), window->WindowRect());
    child->Restore();
    EXPECT_EQ(child->WindowRect(), (RectI{15, 26, 70, 44}));
}

TEST_F(NativeWindowTest, TheModalLoopRunsUntilEndedAndNests)
{
    NativeWindow::Options options;
    options.rect = RectI{0, 0, 50, 50};
    RecordingEvents innerEvents;
    std::unique_ptr<NativeWindow> inner = NativeWindow::Create(options, &innerEvents);
    ASSERT_TRUE(inner);
    inner->Show();
    std::vector<std::string> order;
    // The outer window's first tick opens an inner loop; its next tick, inside the inner loop, ends
    // the outer loop, which goes on only once the inner window's tick has ended the inner one.
    int outerTicks = 0;
    // Trace: the outer window's first tick opens the inner loop. Since each loop ticks every
    // window, the outer's second tick comes inside that loop and asks the outer loop to end; the
    // inner window's tick then ends the inner loop, and only after that does the outer one return.
    events.onTimer = [&] {
        ++outerTicks;
        if (outerTicks == 1) {
            order.push_back("inner starts");
            RunModalLoop(*inner);
            order.push_back("inner ended");
        } else if (IsInModalLoop(*window)) {
            order.push_back("outer ends");
            EndModalLoop(*window);
        }
    };
    innerEvents.onTimer = [&] { EndModalLoop(*inner); };
    RunModalLoop(*window);
    EXPECT_EQ(order, (std::vector<std::string>{"inner starts", "outer ends", "inner ended"}));
    EXPECT_FALSE(IsInModalLoop(*window));
}

// The loops a quit finds running all end; one opened while they end (a box asked for on the way
// out) ends at once; once the outermost has returned, loops run as before.
TEST_F(NativeWindowTest, AQuitEndsEveryRunningLoopAndOnlyThose)
{
    NativeWindow::Options options;
    options.rect = RectI{0, 0, 50, 50};
    RecordingEvents innerEvents;
    RecordingEvents lateEvents;
    std::unique_ptr<NativeWindow> inner = NativeWindow::Create(options, &innerEvents);
    std::unique_ptr<NativeWindow> late = NativeWindow::Create(options, &lateEvents);
    ASSERT_TRUE(inner && late);
    inner->Show();
    late->Show();
    std::vector<std::string> order;
    int ticks = 0;  // of any window: each loop ticks them all
    bool opened = false;
    // Only the first outer tick does anything. It opens the inner loop, whose tick sends the quit
    // that ends both. While still inside that outer tick it opens the late loop, which must return
    // before any tick, so ticks must be unchanged.
    events.onTimer = [&] {
        ++ticks;
        if (opened)
            return;
        opened = true;
        order.push_back("inner starts");
        RunModalLoop(*inner);
        order.push_back("inner ended");
        const int before = ticks;
        RunModalLoop(*late);
        order.push_back(ticks == before ? "late ended at once" : "late ran");
    };
    lateEvents.onTimer = [&] { ++ticks; };
    bool quitSent = false;
    innerEvents.onTimer = [&] {
        ++ticks;
        // std::exchange stores true and returns the old value, so only the inner window's first
        // tick sends a quit.
        if (!std::exchange(quitSent, true))
            sdl_events::PushQuit();
    };
    RunModalLoop(*window);
    order.push_back("outer ended");
    EXPECT_EQ(order,
              (std::vector<std::string>{"inner starts", "inner ended", "late ended at once", "outer ended"}));

    // Over: the next loop runs until it is ended.
    innerEvents.onTimer = nullptr;
    // After the outermost loop has returned, the quit is spent: this loop runs until its own third
    // tick ends it.
    int runs = 0;
    events.onTimer = [&] {
        if (++runs == 3)
            EndModalLoop(*window);
    };
    RunModalLoop(*window);
    EXPECT_EQ(runs, 3);
    // With no loop running there is nothing to end, and nothing is kept for later.
    sdl_events::PushQuit();
    // The quit is pumped while no loop runs; the next loop must ignore it, and runs is reset so
    // its count shows whether the loop ran its full three ticks.
    PumpEvents();
    runs = 0;
    RunModalLoop(*window);
    EXPECT_EQ(runs, 3) << "ended by its own tick, not by the earlier quit";
}

TEST_F(NativeWindowTest, TheWindowManagersCloseIsReportedToItsWindowOnly)
{
    NativeWindow::Options options;
    RecordingEvents otherEvents;
    // The other window has default options and is never shown; the close aimed at the first window
    // must leave its record empty.
    std::unique_ptr<NativeWindow> other = NativeWindow::Create(options, &otherEvents);
    ASSERT_TRUE(other);
    sdl_events::PushWindowClose(window->GetSdlId());
    PumpEvents();
    EXPECT_EQ(events.calls, std::vector<std::string>{"Close"});
    EXPECT_TRUE(otherEvents.calls.empty());
}

} // namespace

namespace {

// SetText takes Latin-1 and the desktop receives UTF-8. Reading back maps UTF-8 to Latin-1, with a
// character outside Latin-1 and a sequence cut short each becoming "?".
TEST(DesktopClipboard, TheDesktopGetsUtf8AndTheProgramLatin1)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    StartVideo();
    Clipboard& clipboard = CurrentClipboard();
    ASSERT_TRUE(clipboard.SetText("caf\xe9"));
    char* desktop = SDL_GetClipboardText();
    EXPECT_STREQ(desktop, "caf\xc3\xa9");
    // SDL_GetClipboardText returns a copy the caller must free with SDL_free.
    SDL_free(desktop);

    struct Case {
        const char* desktop;
        const char* program;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"\xc3\xa9t\xc3\xa9", "\xe9t\xe9"},
        {"\xe2\x82\xac 5", "? 5"},  // the euro sign has no Latin-1 code
        {"broken \xc3", "broken ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        SDL_SetClipboardText(c.desktop);
        std::string text;
        ASSERT_TRUE(clipboard.GetText(text));
        EXPECT_EQ(text, c.program);
    }
}

} // namespace

namespace {

TEST_F(NativeWindowTest, AHandlersExceptionLeavesTheLoopUnlessAnErrorHandlerTakesIt)
{
    // With no error handler set, the tick's exception comes out of RunModalLoop.
    events.onTimer = [] { throw std::runtime_error("handler failed"); };
    EXPECT_THROW(RunModalLoop(*window), std::runtime_error);
    std::vector<std::string> reported;
    // The handler must end the loop itself: each tick throws again, so a handler that only
    // recorded the error would never see the loop return.
    SetEventLoopErrorHandler([&](const std::exception& e) {
        reported.push_back(e.what());
        EndModalLoop(*window);
    });
    RunModalLoop(*window);
    // The handler is cleared so later tests get the exception again instead of this handler.
    SetEventLoopErrorHandler(nullptr);
    EXPECT_EQ(reported, std::vector<std::string>{"handler failed"});
}

} // namespace
