// AudioIO with real streams against the rig's sound server: a tone played into the microphone's
// feed is captured and analysed; a recording is played back on the speakers.
#include "audio/AnalysisEngine.h"
#include "audio/AudioIO.h"
#include "audio/PlaybackBuffer.h"
#include "audio/RecordBuffer.h"
#include "tests/audio/HeardSound.h"
#include "tests/support/RigAudio.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <boost/bind/bind.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using boost::placeholders::_1;
using boost::placeholders::_2;
using boost::placeholders::_3;
using boost::placeholders::_4;
using boost::placeholders::_5;

constexpr int kRate = rig::kSampleRate;
constexpr unsigned long kFrames = 512;
constexpr double kToneHz = 440.0;
constexpr double kMaxCents = 1.0;
constexpr double kWithinSeconds = 2.0;
// A loaded machine may make the player or the recorder drop samples once or twice a test.
constexpr std::size_t kMaxDroppedStretches = 2;

using test_signals::Cents;

void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Polls the engine as the tuner's timer does until it reports the tone within a cent. Time is
// counted in captured audio, not on the wall clock, so a slow machine does not fail the test.
// Returns the seconds of audio captured between the call and the first good report, or a negative
// value when none came within twice the allowed time.
double SecondsUntilTheToneIsReported(const Wave& capture, double toneHz)
{
    const double start = capture.StreamTime();
    for (int poll = 0; poll < 400; ++poll) {
        const float frequency = AnalysisEngineInstance().GetFrequency();
        const double captured = (capture.StreamTime() - start) / kRate;
        if (std::fabs(Cents(frequency, toneHz)) < kMaxCents)
            return captured;
        if (captured > 2 * kWithinSeconds)
            break;
        Sleep(50);
    }
    return -1.0;
}

TEST(AudioIORig, TheAnalysisReportsAToneInTheMicrophoneWithinACentWithinTwoSeconds)
{
    REQUIRE_AUDIO_RIG();
    AudioIO& audio = AudioIOInstance();
    WaveIn& capture = audio.GetCaptureStream();
    ASSERT_EQ(capture.LastError(), paNoError) << Pa_GetErrorText(capture.LastError());
    ASSERT_EQ(capture.Start(), paNoError);
    EXPECT_TRUE(audio.IsCaptureRunning());

    rig::SinkPlayer player(rig::kMicrophoneFeedSink, rig::Sine(kToneHz, 4.0));
    ASSERT_TRUE(player.Started());
    const double seconds = SecondsUntilTheToneIsReported(capture, kToneHz);
    EXPECT_EQ(capture.Stop(), paNoError);
    EXPECT_FALSE(audio.IsCaptureRunning());
    ASSERT_GE(seconds, 0.0) << "never within a cent; last report " << AnalysisEngineInstance().GetFrequency() << " Hz";
    EXPECT_LE(seconds, kWithinSeconds);
}

TEST(AudioIORig, ARecordingPlaysBackAsRecordedAndCaptureReturnsToTheTuner)
{
    REQUIRE_AUDIO_RIG();
    AudioIO& audio = AudioIOInstance();
    WaveIn& capture = audio.GetCaptureStream();
    WaveOut& output = audio.GetOutputStream();
    RecordBuffer& record = RecordBufferInstance();

    // A tone that swells, so that every stretch of it is found in one place only.
    constexpr double kRecordedHz = 330.0;
    std::vector<float> played = rig::Sine(kRecordedHz, 2.5);
    for (std::size_t i = 0; i < played.size(); ++i)
        played[i] *= 0.2f + 1.5f * static_cast<float>(i) / static_cast<float>(played.size());

    record.Clear();
    ASSERT_EQ(capture.StartWithHandler(kRate, kFrames, boost::bind(&RecordBuffer::OnRecordInput, &record, _1, _2, _3, _4, _5),
                                       Wave::StartVariant::Record),
              paNoError);
    {
        rig::SinkPlayer player(rig::kMicrophoneFeedSink, played);
        EXPECT_GE(SecondsUntilTheToneIsReported(capture, kRecordedHz), 0.0) << "the analysis stopped while recording";
        ASSERT_TRUE(player.WaitUntilDone());
    }
    Sleep(200);
    EXPECT_EQ(capture.Stop(), paNoError);
    const std::vector<float> recording = record.CopyRecording();
    const std::size_t onset = heard::Onset(recording);
    ASSERT_LT(onset + kRate, recording.size()) << "the recording holds no tone";

    record.RewindCursor();
    ASSERT_EQ(output.StartWithHandler(kRate, kFrames, boost::bind(&RecordBuffer::FillOutput, &record, _1, _2, _3, _4, _5),
                                      Wave::StartVariant::PlayRecording),
              paNoError);
    const double seconds = static_cast<double>(recording.size()) / kRate;
    const std::vector<float> speakers = heard::WithoutPauses(rig::RecordSource(rig::kSpeakersMonitor, seconds + 1.0));
    EXPECT_EQ(output.Stop(), paNoError);
    // The playback loops over the recording, so what the speakers gave is the recording repeated.
    const heard::LoopMatch match = heard::MatchLoop(speakers, heard::WithoutPauses(recording));
    EXPECT_LE(match.breaks, kMaxDroppedStretches) << "the played recording differs from what was recorded";
    EXPECT_GE(match.longestRun, static_cast<std::size_t>(kRate)) << "the played recording differs from what was recorded";

    audio.RestoreInputHandler();
    EXPECT_EQ(capture.LastError(), paNoError);
    EXPECT_TRUE(audio.IsCaptureRunning());
    rig::SinkPlayer player(rig::kMicrophoneFeedSink, rig::Sine(kToneHz, 4.0));
    EXPECT_GE(SecondsUntilTheToneIsReported(capture, kToneHz), 0.0) << "the tuner's capture did not come back";
    EXPECT_EQ(capture.Stop(), paNoError);
}

void ExitWithStreamsRunning()
{
    alarm(60);  // a hang at exit fails the test instead of stalling the suite
    AudioIO& audio = AudioIOInstance();
    PlaybackBuffer& tone = PlaybackBufferInstance();
    tone.SetSamples(rig::Sine(441.0, 100.0 / kRate));
    const bool started =
        audio.GetCaptureStream().Start() == paNoError &&
        audio.GetOutputStream().StartWithHandler(kRate, 100, boost::bind(&PlaybackBuffer::FillOutput, &tone, _1, _2, _3, _4, _5),
                                                 Wave::StartVariant::LoopPlayback) == paNoError;
    Sleep(300);
    std::fprintf(stderr, started ? "exiting with both streams running\n" : "the streams did not start\n");
    std::exit(started ? 0 : 1);
}

TEST(AudioIORig, ExitingWithBothStreamsRunningStopsThemBeforeTheirBuffersGo)
{
    REQUIRE_AUDIO_RIG();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWithStreamsRunning(), ::testing::ExitedWithCode(0), "exiting with both streams running");
}

} // namespace
