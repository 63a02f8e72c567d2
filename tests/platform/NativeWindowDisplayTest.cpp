// Native windows on the rig's display with no window manager, clicked through the X server: the
// press itself is what moves the keyboard from one window to another.

#include "platform/EventLoop.h"
#include "platform/NativeWindow.h"
#include "tests/support/IgnoredWindowEvents.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ToolOutput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

// Last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

namespace {

constexpr std::int64_t kPatienceMs = 10000;

// Counts the presses and releases reported.
class ClickCounter : public IgnoredWindowEvents {
public:
    void OnLeftButtonDown(int, int) override { ++presses; }
    void OnLeftButtonUp(int, int) override { ++releases; }

    int presses = 0;
    int releases = 0;
};

// A menu: it closes when it loses the keyboard.
class MenuEvents : public IgnoredWindowEvents {
public:
    void OnFocusChange(bool focused) override
    {
        if (!focused && menu)
            menu->Hide();
    }

    NativeWindow* menu = nullptr;
};

void ClickOnScreen(int x, int y)
{
    ToolOutput("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

// A click beside an open menu only takes the keyboard from it, which closes it; the next click
// acts. With no menu open, the click that gives a window the keyboard acts at once.
TEST(NativeWindowOnDisplay, AClickBesideAnOpenMenuOnlyClosesItAndTheNextClickActs)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run inside scripts/rig";
    unsetenv("SDL_VIDEODRIVER");
    StartVideo();
    constexpr RectI kWindowRect{100, 100, 300, 200};
    constexpr int kBesideX = 350;  // in the window, beside the menu
    constexpr int kBesideY = 260;

    ClickCounter clicks;
    NativeWindow::Options options;
    options.rect = kWindowRect;
    std::unique_ptr<NativeWindow> window = NativeWindow::Create(options, &clicks);
    ASSERT_TRUE(window);
    window->Show();

    MenuEvents menuEvents;
    options.kind = NativeWindow::Kind::Popup;
    options.rect = RectI{120, 120, 100, 80};
    options.parent = window.get();
    std::unique_ptr<NativeWindow> menu = NativeWindow::Create(options, &menuEvents);
    ASSERT_TRUE(menu);
    menuEvents.menu = menu.get();
    menu->Show();
    menu->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return menu->HasFocus(); }, kPatienceMs)) << "the menu did not get the keyboard";

    ClickOnScreen(kBesideX, kBesideY);
    EXPECT_TRUE(PumpUntil([&] { return window->HasFocus() && !menu->IsVisible(); }, kPatienceMs))
        << "the menu stayed open";
    // A late press would come with the next click's, and be counted there.
    ClickOnScreen(kBesideX + 40, kBesideY);
    ASSERT_TRUE(PumpUntil([&] { return clicks.releases > 0; }, kPatienceMs)) << "the second click did not act";
    EXPECT_EQ(clicks.presses, 1);
    EXPECT_EQ(clicks.releases, 1);

    // The keyboard taken by another client (no window of ours holds it), no menu open: the first
    // click acts.
    menu.reset();
    clicks = ClickCounter();
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XSetInputFocus(other, None, RevertToNone, CurrentTime);
    XSync(other, False);
    XCloseDisplay(other);
    ASSERT_TRUE(PumpUntil([&] { return !window->HasFocus(); }, kPatienceMs));
    ClickOnScreen(kBesideX, kBesideY);
    EXPECT_TRUE(PumpUntil([&] { return clicks.releases > 0; }, kPatienceMs)) << "the first click was lost";
    EXPECT_EQ(clicks.presses, 1);
}

} // namespace
