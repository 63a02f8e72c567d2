// What a request the X server refuses does to the program, on the rig's display: another client
// (a second connection here, `xdotool windowclose` on a desktop) destroys a window under it, or
// something else is refused. Xlib's own handler would end the process for either.

#include "platform/EventLoop.h"
#include "platform/NativeWindow.h"
#include "platform/Region.h"
#include "tests/support/IgnoredWindowEvents.h"
#include "tests/support/PollUntil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

// Last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

namespace {

constexpr std::int64_t kPatienceMs = 10000;

// Counts the closes asked of the window; nothing else matters here.
class CloseCounter : public IgnoredWindowEvents {
public:
    void OnClose() override { ++closes; }

    int closes = 0;
};

TEST(ProtocolErrors, AWindowDestroyedUnderTheProgramIsClosedAndOtherRefusalsAreOnlyReported)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run inside scripts/rig";
    unsetenv("SDL_VIDEODRIVER");
    StartVideo();
    std::vector<std::string> reported;
    SetEventLoopErrorHandler([&reported](const std::exception& e) { reported.push_back(e.what()); });
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);

    CloseCounter events;
    NativeWindow::Options options;
    options.rect = RectI{10, 20, 200, 100};
    std::unique_ptr<NativeWindow> window = NativeWindow::Create(options, &events);
    ASSERT_TRUE(window);
    window->Show();
    PumpEvents();
    const unsigned long xid = window->GetXWindow();
    ASSERT_NE(xid, 0u);

    XDestroyWindow(other, xid);
    XSync(other, False);
    // The program's next requests on it are refused: the window closes, once, and the refusals
    // about it are no error to report.
    EXPECT_TRUE(PollUntil([&] { return events.closes > 0; }, kPatienceMs, 10, [&] {
        window->SetShape(Region(RectI{0, 0, 100, 50}));
        window->SetShape(Region(RectI{0, 0, 200, 100}));
        PumpEvents();
    }));
    window->Hide();  // SDL would wait in vain for the server to confirm it
    window->SetShape(Region(RectI{0, 0, 100, 50}));
    PumpEvents();
    EXPECT_EQ(events.closes, 1);
    EXPECT_TRUE(reported.empty()) << reported.front();
    window.reset();

    // Any other refusal is told and changes nothing.
    XFreePixmap(other, static_cast<Pixmap>(xid));
    XSync(other, False);
    PumpEvents();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].rfind("X error: BadPixmap", 0), 0u) << reported[0];

    XCloseDisplay(other);
    SetEventLoopErrorHandler({});
}

} // namespace
