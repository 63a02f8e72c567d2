// The streams against the rig's sound server: what the output stream plays is recorded from the
// speakers' monitor, and what is played into the microphone's feed reaches the capture stream.
#include "audio/PlaybackBuffer.h"
#include "audio/SignalUtilities.h"
#include "audio/Wave.h"
#include "platform/Clock.h"
#include "tests/audio/HeardSound.h"
#include "tests/support/RigAudio.h"

#include <gtest/gtest.h>

#include <boost/bind/bind.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <stdexcept>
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
// A loaded machine may make the player or the recorder drop samples once or twice a test.
constexpr std::size_t kMaxDroppedStretches = 2;

// Each Wave takes one of the eight callback positions for the life of the process, so the tests
// share one stream of each kind.
WaveOut& Speakers()
{
    static WaveOut wave(kRate, kCaptureFrames, false);
    return wave;
}

WaveIn& Microphone()
{
    static WaveIn wave(kRate, kCaptureFrames);
    return wave;
}

void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::vector<float> LoopOfWholePeriods(double frequencyHz, std::size_t length)
{
    std::vector<float> tone(length);
    for (std::size_t i = 0; i < length; ++i)
        tone[i] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * frequencyHz * static_cast<double>(i) / kRate));
    return tone;
}

AudioHandler Looping(PlaybackBuffer& buffer)
{
    return boost::bind(&PlaybackBuffer::FillOutput, &buffer, _1, _2, _3, _4, _5);
}

// The reference tone's loop: cut where the sine comes back to zero on a rising slope.
std::size_t ReferenceLoopLength(double frequencyHz)
{
    return static_cast<std::size_t>(FindSineLoopPoint(static_cast<float>(frequencyHz), kRate, 0.009f, 1000) - 1);
}

class LoopedTone : public ::testing::TestWithParam<double> {};

TEST_P(LoopedTone, IsHeardAtItsFrequencyWithoutASeam)
{
    REQUIRE_AUDIO_RIG();
    const double frequencyHz = GetParam();
    const std::size_t length = ReferenceLoopLength(frequencyHz);
    const double periods = static_cast<double>(length) * frequencyHz / kRate;
    ASSERT_EQ(periods, std::round(periods)) << "the loop is not a whole number of periods";
    PlaybackBuffer buffer;
    const std::vector<float> tone = LoopOfWholePeriods(frequencyHz, length);
    buffer.SetSamples(tone);
    std::atomic<int> fills{0};
    std::atomic<bool> firstFillHere{false};
    const std::thread::id starter = std::this_thread::get_id();
    const AudioHandler fill = [&](void* in, void* out, unsigned long frames, PaTimestamp time, void* user) {
        if (fills++ == 0)
            firstFillHere = std::this_thread::get_id() == starter;
        return buffer.FillOutput(in, out, frames, time, user);
    };
    WaveOut& speakers = Speakers();
    ASSERT_EQ(speakers.StartWithHandler(kRate, length, fill, Wave::StartVariant::LoopPlayback), paNoError)
        << Pa_GetErrorText(speakers.LastError());
    EXPECT_EQ(fills.load(), 1) << "the loop is filled once, when it starts";
    EXPECT_TRUE(firstFillHere.load()) << "the first fill runs on the thread that starts the stream";
    const std::vector<float> recorded = rig::RecordSource(rig::kSpeakersMonitor, 2.0);
    EXPECT_EQ(speakers.Stop(), paNoError);
    // Two seconds are far fewer than ten thousand repetitions: the handler ran only at the start.
    EXPECT_EQ(fills.load(), 1);

    const std::vector<float> sounding = heard::WithoutPauses(recorded, heard::Onset(recorded) + 2048);
    ASSERT_GE(sounding.size(), kRate / 2u) << "the tone never arrived or came too late";

    // Every repetition of the loop, seams included, is the loop sample for sample.
    const heard::LoopMatch match = heard::MatchLoop(sounding, tone);
    EXPECT_LE(match.breaks, kMaxDroppedStretches) << "the loop does not repeat seamlessly";
    ASSERT_GE(match.longestRun, kRate / 4u);
    const auto run = sounding.begin() + static_cast<long>(match.longestRunStart);
    EXPECT_NEAR(rig::ZeroCrossingFrequency(std::vector<float>(run, run + static_cast<long>(match.longestRun))),
                frequencyHz, 0.01);
}

INSTANTIATE_TEST_SUITE_P(WholePeriods, LoopedTone, ::testing::Values(441.0, 315.0, 220.5, 1102.5));

TEST(WaveOutRig, StreamTimeCountsFramesAndStopsAtOnce)
{
    REQUIRE_AUDIO_RIG();
    PlaybackBuffer buffer;
    buffer.SetSamples(LoopOfWholePeriods(441.0, ReferenceLoopLength(441.0)));
    WaveOut& speakers = Speakers();

    std::vector<float> recorded;
    std::thread recorder([&] { recorded = rig::RecordSource(rig::kSpeakersMonitor, 2.5); });
    Sleep(300);
    ASSERT_EQ(speakers.StartWithHandler(kRate, buffer.Length(), Looping(buffer), Wave::StartVariant::LoopPlayback), paNoError);
    Sleep(300);
    const auto t0 = NowMs();
    const double frames0 = speakers.StreamTime();
    Sleep(1000);
    const auto t1 = NowMs();
    const double frames1 = speakers.StreamTime();
    EXPECT_EQ(speakers.IsActive(), 1);

    EXPECT_EQ(speakers.Stop(), paNoError);
    const double stoppedAt = speakers.StreamTime();
    recorder.join();
    EXPECT_EQ(speakers.IsActive(), 0);
    EXPECT_EQ(speakers.StreamTime(), stoppedAt) << "the stream time stands still once stopped";

    const double framesPerSecond = (frames1 - frames0) / (static_cast<double>(t1 - t0) / 1000.0);
    EXPECT_NEAR(framesPerSecond, kRate, kRate * 0.25);

    // Ten thousand repetitions of the loop would take 22 s to drain: an abort ends the sound at once,
    // so the recording ends in a long silence.
    const std::size_t onset = heard::Onset(recorded);
    ASSERT_LT(onset, recorded.size()) << "nothing was heard";
    std::size_t last = recorded.size();
    while (last > 0 && recorded[last - 1] == 0.0f)
        --last;
    EXPECT_GT(recorded.size() - last, static_cast<std::size_t>(kRate / 2)) << "the sound went on after the stop";
}

TEST(WaveOutRig, AHandlerThatThrowsDoesNotStopTheStream)
{
    REQUIRE_AUDIO_RIG();
    std::atomic<int> calls{0};
    WaveOut& speakers = Speakers();
    ASSERT_EQ(speakers.StartWithHandler(
                  kRate, 512,
                  [&](void*, void*, unsigned long, PaTimestamp, void*) -> int {
                      ++calls;
                      throw std::runtime_error("handler failure");
                  },
                  Wave::StartVariant::PlayRecording),
              paNoError);
    Sleep(500);
    EXPECT_EQ(speakers.IsActive(), 1);
    EXPECT_GT(calls.load(), 2);
    EXPECT_EQ(speakers.Stop(), paNoError);
}

TEST(WaveInRig, CapturesTheMicrophoneInBuffersOfTheRequestedLength)
{
    REQUIRE_AUDIO_RIG();
    constexpr double kToneHz = 440.0;
    std::mutex lock;
    std::vector<float> captured;
    captured.reserve(kRate * 4);
    std::atomic<int> wrongLengths{0};
    WaveIn& microphone = Microphone();
    const AudioHandler collect = [&](void* input, void*, unsigned long frames, PaTimestamp, void*) {
        if (frames != kCaptureFrames)
            ++wrongLengths;
        auto* in = static_cast<float*>(input);
        std::lock_guard<std::mutex> guard(lock);
        if (captured.size() + frames <= captured.capacity())
            captured.insert(captured.end(), in, in + frames);
        in[0] = 0.0f;  // the handler's buffer is its own to change
        return 0;
    };
    ASSERT_EQ(microphone.StartWithHandler(kRate, kCaptureFrames, collect, Wave::StartVariant::Record), paNoError);
    rig::SinkPlayer player(rig::kMicrophoneFeedSink, rig::Sine(kToneHz, 2.5));
    ASSERT_TRUE(player.Started());
    Sleep(2000);
    EXPECT_EQ(microphone.Stop(), paNoError);
    EXPECT_EQ(wrongLengths.load(), 0);

    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(microphone.StreamTime(), static_cast<double>(captured.size()));
    const std::size_t start = heard::Onset(captured) + 1024;
    ASSERT_LT(start + kRate / 2, captured.size()) << "the tone never arrived";
    const std::vector<float> window(captured.begin() + static_cast<long>(start),
                                    captured.begin() + static_cast<long>(start + kRate / 2));
    EXPECT_NEAR(rig::ZeroCrossingFrequency(window), kToneHz, 0.05);
}

} // namespace
