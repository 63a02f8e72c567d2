// The streams and the mixer connection through the rig's sound server stopped and started again:
// what was playing is heard again on the speakers' monitor, what was capturing captures again, and a
// stream that was stopped when the server went starts again instead of hanging the caller.
#include "audio/PlaybackBuffer.h"
#include "audio/SoundServerWatch.h"
#include "audio/Wave.h"
#include "framework/xml/LogMessage.h"
#include "platform/PulseMixerBackend.h"
#include "tests/support/PollUntil.h"
#include "tests/support/RigAudio.h"
#include "tests/support/SoundServer.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <boost/bind/bind.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using boost::placeholders::_1;
using boost::placeholders::_2;
using boost::placeholders::_3;
using boost::placeholders::_4;
using boost::placeholders::_5;

constexpr int kRate = rig::kSampleRate;
constexpr unsigned long kCaptureFrames = 512;
constexpr double kToneHz = 441.0;  // 100 samples a period: a 4410-sample loop has no seam
constexpr std::size_t kToneLoop = 4410;
constexpr std::int64_t kPatienceMs = 20000;  // the watch retries once a second; a busy machine is slow
constexpr int kTickMs = 10;                  // as the event loop ticks

// Counts the messages that say the server went or came back; the audio library may log from its
// own threads meanwhile.
class ServerMessages {
public:
    ServerMessages()
        : m_previous(SetLogSink([this](const std::string& text) {
              std::lock_guard<std::mutex> lock(m_mutex);
              m_gone += text.find("sound server is gone") != std::string::npos;
              m_back += text.find("sound server is back") != std::string::npos;
          }))
    {
    }
    ~ServerMessages() { SetLogSink(std::move(m_previous)); }
    int Gone()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_gone;
    }
    int Back()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_back;
    }

private:
    std::mutex m_mutex;
    int m_gone = 0;
    int m_back = 0;
    LogSink m_previous;
};

std::atomic<unsigned long> g_captured{0};

int CountCaptured(void*, void*, unsigned long frames, double, void*)
{
    g_captured += frames;
    return 0;
}

bool Capturing()
{
    const unsigned long before = g_captured.load();
    return PollUntil([&] { return g_captured.load() > before + kRate / 10; }, 3000, 20);
}

bool HearsTone()
{
    return std::abs(rig::ZeroCrossingFrequency(rig::RecordSource(rig::kSpeakersMonitor, 0.5)) - kToneHz) < 1.0;
}

TEST(SoundServerWatchRig, StreamsComeBackAsTheyWereAndAStoppedOneStartsAgainWithoutHanging)
{
    REQUIRE_AUDIO_RIG();
    ServerMessages messages;
    auto mixer = std::make_shared<PulseMixerBackend>();
    ASSERT_TRUE(mixer->Connect()) << mixer->LastError();
    WaveOut speakers(kRate, kCaptureFrames, false);
    WaveIn microphone(kRate, kCaptureFrames);
    PlaybackBuffer tone;
    tone.SetSamples(test_signals::Sine(kToneHz, kRate, kToneLoop, 0.5));
    int backs = 0;
    SoundServerWatch watch(mixer, {&speakers, &microphone}, [&] { ++backs; });
    // As the event loop does: the mixer's pump first, which notices a lost connection.
    const auto tick = [&] {
        mixer->PumpNotices();
        watch.Tick();
    };

    ASSERT_EQ(speakers.StartWithHandler(kRate, static_cast<unsigned long>(tone.Length()),
                                        boost::bind(&PlaybackBuffer::FillOutput, &tone, _1, _2, _3, _4, _5),
                                        Wave::StartVariant::LoopPlayback),
              paNoError);
    microphone.SetHandler(&CountCaptured);
    ASSERT_EQ(microphone.Start(), paNoError);
    ASSERT_TRUE(Capturing());
    ASSERT_TRUE(PollUntil(HearsTone, kPatienceMs, 100)) << "the tone was not heard before";
    // The capture is stopped when the server goes: it must start later, not hang.
    ASSERT_EQ(microphone.Stop(), paNoError);

    ASSERT_TRUE(rig::StopSoundServer());
    EXPECT_TRUE(PollUntil([&] { return watch.ServerGone(); }, kPatienceMs, kTickMs, tick));
    EXPECT_FALSE(microphone.Stream()) << "a stream of a server that is gone is closed";
    ASSERT_TRUE(rig::StartSoundServer());
    const auto back = std::chrono::steady_clock::now();
    EXPECT_TRUE(PollUntil([&] { return !watch.ServerGone(); }, kPatienceMs, kTickMs, tick));
    EXPECT_TRUE(PollUntil(HearsTone, kPatienceMs, 100)) << "the tone was not heard again";
    const auto heardAfter = std::chrono::steady_clock::now() - back;
    RecordProperty("tone_heard_after_restart_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(heardAfter).count()));

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(microphone.Start(), paNoError);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(Wave::kLibraryCallBoundMs));
    EXPECT_TRUE(Capturing()) << "the capture stopped before the restart does not capture";

    EXPECT_EQ(backs, 1);
    EXPECT_EQ(messages.Gone(), 1);
    EXPECT_EQ(messages.Back(), 1);
    EXPECT_GE(mixer->ConnectionCount(), 2u) << "the mixer did not connect again";
    speakers.Stop();
    microphone.Stop();
}

// A server that hangs (its process stopped, every connection up) holds neither the ticks nor the
// program's calls on the streams, which stop and start the capture meanwhile; once it goes on, the
// streams run again as the program last wanted them, and the watch never took it for gone.
TEST(SoundServerWatchRig, WhileTheServerHangsNoTickOrStreamCallWaitsOnItAndOnceItGoesOnTheStreamsRunAgain)
{
    REQUIRE_AUDIO_RIG();
    // A tick or a call held for the bound of a library call (3 s) would allow a few in this time.
    constexpr auto kFrozenFor = std::chrono::seconds(6);
    constexpr int kFewestTicks = 100;
    constexpr int kTicksBetweenCalls = 50;
    ServerMessages messages;
    auto mixer = std::make_shared<PulseMixerBackend>();
    ASSERT_TRUE(mixer->Connect()) << mixer->LastError();
    WaveOut speakers(kRate, kCaptureFrames, false);
    WaveIn microphone(kRate, kCaptureFrames);
    PlaybackBuffer tone;
    tone.SetSamples(test_signals::Sine(kToneHz, kRate, kToneLoop, 0.5));
    SoundServerWatch watch(mixer, {&speakers, &microphone}, {});
    const auto tick = [&] {
        mixer->PumpNotices();
        watch.Tick();
    };
    ASSERT_EQ(speakers.StartWithHandler(kRate, static_cast<unsigned long>(tone.Length()),
                                        boost::bind(&PlaybackBuffer::FillOutput, &tone, _1, _2, _3, _4, _5),
                                        Wave::StartVariant::LoopPlayback),
              paNoError);
    microphone.SetHandler(&CountCaptured);
    ASSERT_EQ(microphone.Start(), paNoError);
    ASSERT_TRUE(Capturing());
    ASSERT_TRUE(PollUntil(HearsTone, kPatienceMs, 100)) << "the tone was not heard before";

    {
        rig::FrozenSoundServer frozen;
        ASSERT_TRUE(frozen.Frozen());
        int ticks = 0;
        const auto until = std::chrono::steady_clock::now() + kFrozenFor;
        while (std::chrono::steady_clock::now() < until) {
            tick();
            ++ticks;
            // Ends with the capture started.
            if (ticks % (2 * kTicksBetweenCalls) == kTicksBetweenCalls)
                microphone.Stop();
            else if (ticks % (2 * kTicksBetweenCalls) == 0)
                microphone.Start();
            std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
        }
        if (ticks % (2 * kTicksBetweenCalls) >= kTicksBetweenCalls)
            microphone.Start();
        RecordProperty("ticks_while_frozen", ticks);
        EXPECT_GE(ticks, kFewestTicks);
        ASSERT_TRUE(frozen.Thaw());
    }
    EXPECT_TRUE(PollUntil([&] { return speakers.IsActive() == 1 && microphone.IsActive() == 1; }, kPatienceMs,
                          kTickMs, tick));
    EXPECT_TRUE(PollUntil(HearsTone, kPatienceMs, 100)) << "the tone was not heard again";
    EXPECT_TRUE(Capturing()) << "the capture does not capture again";
    EXPECT_FALSE(watch.ServerGone());
    EXPECT_EQ(messages.Gone(), 0);
    speakers.Stop();
    microphone.Stop();
}

} // namespace
