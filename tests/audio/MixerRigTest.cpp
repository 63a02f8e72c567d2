// The mixer against the test rig's sound server, checked with pactl and with what PortAudio's
// default input stream captures.
#include "audio/InputMixer.h"
#include "audio/MixerRoutines.h"
#include "audio/OutputMixer.h"
#include "platform/EventLoop.h"
#include "platform/MixerBackend.h"
#include "platform/NativeWindow.h"
#include "platform/PulseMixerBackend.h"
#include "tests/audio/MixerRigTools.h"
#include "tests/support/IgnoredWindowEvents.h"
#include "tests/support/RigAudio.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SoundServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every rig test leaves the server as the rig made it: the rig's tests share it.
class MixerRig : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_AUDIO_RIG(); }
    // gtest runs TearDown even after a fatal assertion ends the test body, so the shared server is
    // restored every time.
    void TearDown() override { RestoreRigMixer(); }

    // It uses EXPECT instead of ASSERT because ASSERT cannot be used in a function that returns a
    // value.
    MIXERLINEA Line(InputMixer& mixer, std::uint32_t componentType)
    {
        MIXERLINEA line;
        EXPECT_TRUE(mixer.FindSourceLineByType(componentType, line));
        return line;
    }

    // Each test gets a fresh backend. It is shared because the mixers and the tests both call it.
    std::shared_ptr<PulseMixerBackend> backend = std::make_shared<PulseMixerBackend>();
};

TEST_F(MixerRig, ListsTheMicrophoneAndTheLineButNoMonitor)
{
    InputMixer mixer(backend);
    std::vector<MIXERLINEA> lines;
    ASSERT_EQ(mixer.GetSourceLines(lines), 3);
    ASSERT_EQ(lines.size(), 2u);
    struct Case {
        const char* name;
        std::uint32_t componentType;
    };
    const Case cases[] = {{"Microphone", MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE},
                          {"Line", MIXERLINE_COMPONENTTYPE_SRC_LINE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lines are found by name, so their order in the list does not matter.
        const MIXERLINEA* line = FindLineByName(lines, c.name);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->dwComponentType, c.componentType);
        EXPECT_EQ(line->szShortName, c.name);
        // Each rig line reports 65535 as its volume maximum.
        EXPECT_EQ(mixer.GetVolumeMaximum(*line), 65535.0);
    }
    MIXERLINEA recording;
    // GetRecordSource returns the component type of the line being recorded, as an int, and fills
    // recording. On the rig as restored, this is the microphone.
    EXPECT_EQ(mixer.GetRecordSource(recording), static_cast<int>(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE));
    EXPECT_EQ(recording.szName, "Microphone");
}

TEST_F(MixerRig, SelectingTheLineMakesItTheDefaultSourceAndTheCapturedOne)
{
    constexpr double kMicrophoneTone = 330.0;
    constexpr double kLineTone = 660.0;
    InputMixer mixer(backend);
    const MIXERLINEA line = Line(mixer, MIXERLINE_COMPONENTTYPE_SRC_LINE);
    // Selection is refused until the recording destination's MUX control is watched. Before that
    // the default source stays unchanged.
    EXPECT_FALSE(mixer.SelectRecordSource(line)) << "the record source is not watched yet";
    EXPECT_EQ(Pactl("get-default-source"), rig::kMicrophoneSource);

    // The callback does nothing. Watching the MUX control is what lets SelectRecordSource write.
    ASSERT_TRUE(mixer.WatchControl(Line(mixer, MIXERLINE_COMPONENTTYPE_DST_WAVEIN), [](double) {},
                                   MIXERCONTROL_CONTROLTYPE_MUX));
    ASSERT_TRUE(mixer.SelectRecordSource(line));
    EXPECT_EQ(Pactl("get-default-source"), rig::kLineSource);
    MIXERLINEA recording;
    EXPECT_EQ(mixer.GetRecordSource(recording), static_cast<int>(MIXERLINE_COMPONENTTYPE_SRC_LINE));

    // Both sources get a tone at the same time, so the captured frequency shows which one the
    // default input records.
    rig::SinkPlayer microphone(rig::kMicrophoneFeedSink, rig::Sine(kMicrophoneTone, 3.0));
    rig::SinkPlayer lineIn(rig::kLineFeedSink, rig::Sine(kLineTone, 3.0));
    ASSERT_TRUE(microphone.Started() && lineIn.Started());
    // The 2.5 s capture fits within the 3 s tones, and the tolerance is 0.1 Hz.
    EXPECT_NEAR(CapturedFrequency(2.5), kLineTone, 0.1);
}

TEST_F(MixerRig, SelectsALineWhileTheServerRecordsAMonitor)
{
    // With the speakers' monitor as the default source, no recording line matches, so
    // GetRecordSource returns -1.
    Pactl(std::string("set-default-source ") + rig::kSpeakersMonitor);
    InputMixer mixer(backend);
    MIXERLINEA recording;
    EXPECT_EQ(mixer.GetRecordSource(recording), -1) << "a monitor is no recording line";
    ASSERT_TRUE(mixer.WatchControl(Line(mixer, MIXERLINE_COMPONENTTYPE_DST_WAVEIN), [](double) {},
                                   MIXERCONTROL_CONTROLTYPE_MUX));
    ASSERT_TRUE(mixer.SelectRecordSource(Line(mixer, MIXERLINE_COMPONENTTYPE_SRC_LINE)));
    EXPECT_EQ(Pactl("get-default-source"), rig::kLineSource);
}

TEST_F(MixerRig, OutputVolumeShowsOnTheDefaultSink)
{
    OutputMixer mixer(backend);
    ASSERT_TRUE(mixer.HasControl(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, MIXERCONTROL_CONTROLTYPE_VOLUME));
    ASSERT_TRUE(mixer.WatchControl(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, [](double) {},
                                   MIXERCONTROL_CONTROLTYPE_VOLUME));
    struct Case {
        double fraction;
        int percent;
    };
    // The cases run in order on the same sink and end at 0. TearDown sets it back to 100 %.
    const Case cases[] = {{0.5, 50}, {0.25, 25}, {1.0, 100}, {0.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        ASSERT_TRUE(mixer.SetVolume(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, c.fraction));
        EXPECT_EQ(PactlPercent(std::string("get-sink-volume ") + rig::kSpeakersSink), c.percent);
        // The 1e-4 tolerance allows for the server rounding the value.
        EXPECT_NEAR(mixer.GetVolume(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT), c.fraction, 1e-4);
    }
}

TEST_F(MixerRig, InputVolumeShowsOnTheSource)
{
    InputMixer mixer(backend);
    const MIXERLINEA line = Line(mixer, MIXERLINE_COMPONENTTYPE_SRC_LINE);
    ASSERT_TRUE(mixer.WatchControl(line, [](double) {}, MIXERCONTROL_CONTROLTYPE_VOLUME));
    ASSERT_TRUE(mixer.SetVolume(line, 0.5));
    EXPECT_EQ(PactlPercent(std::string("get-source-volume ") + rig::kLineSource), 50);
    // Only the selected line's source changes, and the microphone stays at the level the rig set.
    EXPECT_EQ(PactlPercent(std::string("get-source-volume ") + rig::kMicrophoneSource), 100);
    // The change is made outside the mixer and must be seen on the next read.
    Pactl(std::string("set-source-volume ") + rig::kLineSource + " 30%");
    EXPECT_NEAR(mixer.GetVolume(line), 0.3, 1e-4);
}

class MixerRigNotices : public MixerRig {
protected:
    // Once the server has answered a later request of ours, its notice of an earlier change has
    // arrived too: the server sends both down the same connection in order.
    void SyncWithServer(InputMixer& mixer) { mixer.GetVolumeMaximum(Line(mixer, MIXERLINE_COMPONENTTYPE_SRC_LINE)); }
};

TEST_F(MixerRigNotices, AChangeMadeWithPactlReachesTheCallbackAfterOnePump)
{
    InputMixer mixer(backend);
    std::vector<double> seen;
    const MIXERLINEA microphone = Line(mixer, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
    ASSERT_TRUE(mixer.WatchControl(microphone, [&](double v) { seen.push_back(v); }, MIXERCONTROL_CONTROLTYPE_VOLUME));
    ASSERT_TRUE(mixer.WatchControl(Line(mixer, MIXERLINE_COMPONENTTYPE_DST_WAVEIN), [&](double v) { seen.push_back(v); },
                                   MIXERCONTROL_CONTROLTYPE_MUX));
    struct Case {
        std::string command;
        std::vector<double> expected;
    };
    // The expected volume value is worked out with the backend's own conversion instead of a
    // literal. A default-source change reaches the MUX callback as the new line's component type,
    // and the unwatched line volume calls nothing.
    const Case cases[] = {
        {std::string("set-source-volume ") + rig::kMicrophoneSource + " 50%",
         {static_cast<double>(PulseMixerBackend::LevelFromServerVolume(0x8000))}},
        {std::string("set-default-source ") + rig::kLineSource, {MIXERLINE_COMPONENTTYPE_SRC_LINE}},
        {std::string("set-source-volume ") + rig::kLineSource + " 40%", {}},  // not watched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The list is cleared for each case, so each case sees only the notices its command
        // caused.
        seen.clear();
        Pactl(c.command);
        SyncWithServer(mixer);
        // Callbacks run only inside PumpNotices, and SyncWithServer has already made sure the
        // notice is there.
        backend->PumpNotices();
        EXPECT_EQ(seen, c.expected);
    }
}

// Runs a command on the loop's first tick, then ends the loop once done() or the patience is out.
class CommandThenWait : public IgnoredWindowEvents {
public:
    CommandThenWait(std::function<void()> command, std::function<bool()> done)
        : m_command(std::move(command)), m_done(std::move(done))
    {
    }
    // std::exchange empties m_command, so the command runs on the first tick only. The 10 s
    // deadline counts from that tick, and each later tick ends the loop once done() holds or the
    // time is up.
    void OnTimer() override
    {
        if (m_command) {
            std::exchange(m_command, nullptr)();
            m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        } else if (m_done() || std::chrono::steady_clock::now() > m_deadline) {
            EndModalLoop(*window);
        }
    }

    // Set by the test after the window is created and before the loop runs, since OnTimer
    // dereferences it.
    NativeWindow* window = nullptr;

private:
    std::function<void()> m_command;
    std::function<bool()> m_done;
    std::chrono::steady_clock::time_point m_deadline;
};

TEST_F(MixerRigNotices, AChangeMadeWithPactlReachesTheCallbackWhileTheEventLoopRuns)
{
    // The dummy video driver lets a window and its event loop run without a display.
    const ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    StartVideo();
    // The test never calls PumpNotices itself, so the callback can only be reached through the
    // event loop, with this backend installed for the process.
    UseMixerBackend(backend);
    InputMixer mixer(backend);
    std::vector<double> seen;
    ASSERT_TRUE(mixer.WatchControl(Line(mixer, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE),
                                   [&](double v) { seen.push_back(v); }, MIXERCONTROL_CONTROLTYPE_VOLUME));
    CommandThenWait events([] { Pactl(std::string("set-source-volume ") + rig::kMicrophoneSource + " 50%"); },
                           [&] { return !seen.empty(); });
    NativeWindow::Options options;
    options.rect = RectI{0, 0, 50, 50};
    std::unique_ptr<NativeWindow> window = NativeWindow::Create(options, &events);
    ASSERT_TRUE(window);
    events.window = window.get();
    window->Show();

    RunModalLoop(*window);
    // The process backend is cleared so that later tests do not use this one.
    UseMixerBackend(nullptr);

    EXPECT_EQ(seen, std::vector<double>{static_cast<double>(PulseMixerBackend::LevelFromServerVolume(0x8000))});
}

TEST_F(MixerRigNotices, OurOwnWriteCallsNoCallbackButALaterOutsideOneDoes)
{
    InputMixer mixer(backend);
    std::vector<double> seen;
    const MIXERLINEA microphone = Line(mixer, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
    ASSERT_TRUE(mixer.WatchControl(microphone, [&](double v) { seen.push_back(v); }, MIXERCONTROL_CONTROLTYPE_VOLUME));
    // The write goes to the server and comes back as a notice, but the mixer treats it as its own
    // and calls nothing.
    ASSERT_TRUE(mixer.SetVolume(microphone, 0.5));
    SyncWithServer(mixer);
    backend->PumpNotices();
    EXPECT_TRUE(seen.empty());

    // Both notices are pending at the one pump: ours must not hide the other program's.
    ASSERT_TRUE(mixer.SetVolume(microphone, 0.75));
    // The expected value is the level 13107 after a round trip through the server's volume scale,
    // which is how it comes back from the server.
    Pactl(std::string("set-source-volume ") + rig::kMicrophoneSource + " 20%");
    SyncWithServer(mixer);
    backend->PumpNotices();
    EXPECT_EQ(seen, std::vector<double>{static_cast<double>(
                        PulseMixerBackend::LevelFromServerVolume(PulseMixerBackend::ServerVolumeFromLevel(13107)))});
}

TEST_F(MixerRig, RefusalsSayWhy)
{
    // The device is opened directly on the backend, below the mixer classes, so each refusal comes
    // from the backend itself.
    const MixerHandle handle = backend->Open(0, nullptr);
    ASSERT_NE(handle, 0u) << backend->LastError();
    MIXERCAPSA caps;
    MIXERLINEA line;
    MIXERCONTROLA control;
    std::vector<std::uint32_t> values;
    struct Case {
        const char* why;
        std::function<bool()> call;
    };
    // Each call must fail and leave the listed reason in LastError. handle + 1 is a handle that
    // was never opened.
    const Case cases[] = {
        {"no such mixer device", [&] { return backend->GetDeviceCaps(1, caps); }},
        {"no such line", [&] { return backend->GetSourceLine(handle, 1, 9999, line); }},
        {"no such control", [&] { return backend->GetControlById(handle, 9, control); }},
        {"no channels asked for", [&] { return backend->GetControlValues(handle, 1, 0, 0, values); }},
        {"no such open mixer", [&] { return backend->GetDestinationLine(handle + 1, 0, line); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(backend->LastError(), c.why);
    }
    backend->Close(handle);
}

// A hung server (its process stopped, the connection up) holds the caller for the time-out once,
// not at every call; once it goes on, a pump that gets its late answer lets the calls through again.
TEST_F(MixerRig, AHungServerHoldsTheCallerOnceAndTheVolumeReadsAgainOnceItGoesOn)
{
    // Each call held for the time-out (a second) would take twice this.
    constexpr int kCalls = 20;
    constexpr auto kCallsPatience = std::chrono::seconds(10);
    OutputMixer mixer(backend);
    const double before = mixer.GetVolume(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT);
    ASSERT_GT(before, 0.0);
    {
        rig::FrozenSoundServer frozen;
        ASSERT_TRUE(frozen.Frozen());
        const auto started = std::chrono::steady_clock::now();
        // The loop makes kCalls + 1 calls, since it counts from 0 to kCalls inclusive. Each one
        // pumps and reads, so neither the pump nor the read may block for the time-out again.
        for (int i = 0; i <= kCalls; ++i) {
            backend->PumpNotices();
            mixer.GetVolume(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT);
        }
        const auto spent = std::chrono::steady_clock::now() - started;
        EXPECT_LT(spent, kCallsPatience)
            << std::chrono::duration_cast<std::chrono::milliseconds>(spent).count() << " ms for " << kCalls + 1 << " calls";
        EXPECT_TRUE(backend->Connected()) << "a hung server is no server gone";
        ASSERT_TRUE(frozen.Thaw());
    }
    // Each try pumps first, so the late answer is taken in before the volume is read again.
    EXPECT_TRUE(PollUntil(
        [&] {
            backend->PumpNotices();
            return mixer.GetVolume(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT) == before;
        },
        20000, 50))
        << backend->LastError();
}

TEST(MixerWithoutServer, SaysWhyItIsAbsent)
{
    const char* saved = std::getenv("PULSE_SERVER");
    // The value is copied now because setenv may invalidate the pointer getenv returned.
    const std::string previous = saved ? saved : "";
    // The socket path does not exist, so the backend cannot connect.
    setenv("PULSE_SERVER", "unix:/nonexistent/tuner-test/native", 1);
    auto backend = std::make_shared<PulseMixerBackend>();
    EXPECT_EQ(backend->GetDeviceCount(), 0u);
    // The backend reports zero devices and gives a reason that mentions the sound server.
    EXPECT_NE(backend->LastError().find("sound server"), std::string::npos) << backend->LastError();
    if (saved)
        setenv("PULSE_SERVER", previous.c_str(), 1);
    else
        unsetenv("PULSE_SERVER");
}

TEST(MixerWithoutServer, IsAbsentAndFailsEverythingAtOnce)
{
    const char* saved = std::getenv("PULSE_SERVER");
    const std::string previous = saved ? saved : "";
    setenv("PULSE_SERVER", "unix:/nonexistent/tuner-test/native", 1);
    auto backend = std::make_shared<PulseMixerBackend>();
    // Only EXPECT is used from here on, so the environment is always restored at the end of the
    // test.
    EXPECT_FALSE(IsMixerPresent(*backend, 0));
    EXPECT_EQ(backend->GetDeviceCount(), 0u);
    InputMixer input(backend);
    OutputMixer output(backend);
    std::vector<MIXERLINEA> lines;
    MIXERLINEA line;
    EXPECT_EQ(input.Handle(), 0u);
    EXPECT_EQ(input.GetSourceLines(lines), -1);
    EXPECT_EQ(input.GetRecordSource(line), -1);
    // Every call gives its failure value at once: -1 for lists, 0.0 for volume and false for
    // writes. Pumping with no connection must also return.
    EXPECT_EQ(output.GetVolume(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT), 0.0);
    EXPECT_FALSE(output.SetVolume(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 0.5));
    backend->PumpNotices();
    if (saved)
        setenv("PULSE_SERVER", previous.c_str(), 1);
    else
        unsetenv("PULSE_SERVER");
}

} // namespace
