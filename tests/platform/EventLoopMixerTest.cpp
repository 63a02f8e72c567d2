// The event loop hands the mixer's change notices to their handlers on its ticks.
#include "platform/EventLoop.h"
#include "tests/support/FakeMixerBackend.h"
#include "platform/MixerBackend.h"
#include "platform/NativeWindow.h"
#include "tests/support/IgnoredWindowEvents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Ends the modal loop of its window on the first tick, so each run lasts one tick; window must be
// set before the loop starts, because OnTimer dereferences it.
class EndOnFirstTick : public IgnoredWindowEvents {
public:
    void OnTimer() override { EndModalLoop(*window); }

    NativeWindow* window = nullptr;
};

// A fake card with one speaker volume, installed as the process's mixer for the test.
class EventLoopMixer : public ::testing::Test {
protected:
    // The dummy video driver lets windows be made with no display. The fake card gets one speaker
    // destination holding one volume control, whose id the tests pass to ChangeFromOutside, and it
    // is installed before any test opens it.
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        StartVideo();
        const std::uint32_t speakers = backend->AddDestination(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 1, "Speakers");
        volume = backend->AddControl(speakers, MIXERCONTROL_CONTROLTYPE_VOLUME);
        UseMixerBackend(backend);
    }
    // Clearing both the error handler and the installed mixer keeps a later test from running with
    // this test's handler or fake card.
    void TearDown() override
    {
        SetEventLoopErrorHandler(nullptr);
        UseMixerBackend(nullptr);
    }

    // Runs a modal loop on a small window until its first tick.
    void RunOneTick()
    {
        EndOnFirstTick events;
        NativeWindow::Options options;
        options.rect = RectI{0, 0, 50, 50};
        std::unique_ptr<NativeWindow> window = NativeWindow::Create(options, &events);
        ASSERT_TRUE(window);
        events.window = window.get();
        window->Show();
        // Whatever a mixer handler throws is expected to stay inside the loop rather than come out
        // of RunModalLoop.
        EXPECT_NO_THROW(RunModalLoop(*window));
    }

    std::shared_ptr<FakeMixerBackend> backend = std::make_shared<FakeMixerBackend>();
    std::uint32_t volume = 0;
};

TEST_F(EventLoopMixer, ANoticePendingAtATickReachesItsHandlerOnTheLoopsThread)
{
    std::vector<std::uint32_t> notices;
    std::thread::id noticeThread;
    backend->Open(0, [&](std::uint32_t controlId) {
        notices.push_back(controlId);
        noticeThread = std::this_thread::get_id();
    });
    // The change is made before the loop runs, so its notice is already waiting when the first and
    // only tick comes.
    backend->ChangeFromOutside(volume, {1000});

    RunOneTick();

    EXPECT_EQ(notices, std::vector<std::uint32_t>{volume});
    // The handler is expected to run on the thread that runs the loop, which is the test's own
    // thread.
    EXPECT_EQ(noticeThread, std::this_thread::get_id());
}

TEST_F(EventLoopMixer, AHandlersExceptionGoesToTheLoopsErrorHandler)
{
    backend->Open(0, [](std::uint32_t) { throw std::runtime_error("the handler failed"); });
    backend->ChangeFromOutside(volume, {1000});
    std::vector<std::string> errors;
    // The error handler is set after the change but before the loop; what counts is the handler in
    // place when the tick hands over the notice.
    SetEventLoopErrorHandler([&](const std::exception& e) { errors.push_back(e.what()); });

    RunOneTick();

    EXPECT_EQ(errors, std::vector<std::string>{"the handler failed"});
}

} // namespace
