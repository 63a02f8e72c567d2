// The event loop on the rig's display: input already read off the connection (while Xlib waited
// for a reply, which leaves nothing more to read there) is still handled before the next tick.

#include "platform/EventLoop.h"
#include "platform/NativeWindow.h"
#include "tests/support/IgnoredWindowEvents.h"
#include "tests/support/PollUntil.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

// Last: their macros (None, Bool, Status) would break the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

constexpr std::int64_t kPatienceMs = 10000;
// More ticks than the loop lets pass between its looks at SDL when no input came.
constexpr int kRounds = 12;

// On each tick sends the window an expose through the server and waits for the server's answer to
// a later request, so that Xlib reads the expose while waiting; counts the exposes handled before
// the next tick and those left for after it.
class ExposeOnEveryTick : public IgnoredWindowEvents {
public:
    void OnPaint() override
    {
        ++paints;
        if (pending) {
            pending = false;
            ++inTime;
        }
    }
    void OnTimer() override
    {
        if (pending)
            ++late;
        if (++ticks > kRounds) {
            EndModalLoop(*window);
            return;
        }
        XEvent expose{};
        expose.xexpose.type = Expose;
        expose.xexpose.window = xwindow;
        expose.xexpose.width = 10;
        expose.xexpose.height = 10;
        XSendEvent(display, xwindow, False, ExposureMask, &expose);
        XSync(display, False);
        pending = true;
    }

    NativeWindow* window = nullptr;
    Display* display = nullptr;
    Window xwindow = 0;
    int paints = 0;
    int ticks = 0;
    bool pending = false;
    int inTime = 0;
    int late = 0;
};

TEST(EventLoopOnDisplay, AnEventXlibReadWhileWaitingForAReplyIsHandledBeforeTheNextTick)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run inside scripts/rig";
    unsetenv("SDL_VIDEODRIVER");
    StartVideo();
    ExposeOnEveryTick events;
    NativeWindow::Options options;
    options.rect = RectI{10, 20, 100, 80};
    std::unique_ptr<NativeWindow> window = NativeWindow::Create(options, &events);
    ASSERT_TRUE(window);
    events.window = window.get();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GetWindowFromID(window->GetSdlId()), &info));
    events.display = info.info.x11.display;
    events.xwindow = info.info.x11.window;
    window->Show();
    // The server's own expose of the mapped window comes first, and is not one of the test's.
    ASSERT_TRUE(PollUntil([&] { return events.paints > 0; }, kPatienceMs, 10, [] { PumpEvents(); }));

    RunModalLoop(*window);

    EXPECT_EQ(events.inTime, kRounds);
    EXPECT_EQ(events.late, 0);
}

} // namespace
