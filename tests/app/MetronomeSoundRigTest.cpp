// The metronome through the rig's sound server: what it plays is recorded from the speakers'
// monitor, and what it records is played into the microphone's feed.
#include "app/MetronomeSound.h"
#include "audio/AudioIO.h"
#include "audio/PlaybackBuffer.h"
#include "audio/RecordBuffer.h"
#include "model/AppConfig.h"
#include "tests/audio/HeardSound.h"
#include "tests/support/BeatOnsets.h"
#include "tests/support/RigAudio.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kBeatAt120 = 22050;
constexpr std::size_t kBeatAt60 = 44100;
// A loaded machine may make the player or the recorder drop samples once or twice a test.
constexpr std::size_t kMaxDroppedStretches = 2;

void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

double FrequencyAt(const std::vector<float>& recording, std::size_t onset)
{
    const auto start = recording.begin() + static_cast<long>(onset);
    const std::size_t length = std::min<std::size_t>(5000, recording.size() - onset);
    return rig::ZeroCrossingFrequency(std::vector<float>(start, start + static_cast<long>(length)));
}

class MetronomeRig : public ::testing::Test {
protected:
    MetronomeRig()
        : m_config(&m_noSounds), m_sound(m_config, "", PlaybackBufferInstance(), RecordBufferInstance(),
                                     AudioIOInstance().GetOutputStream(), AudioIOInstance().GetCaptureStream())
    {
        AppConfigInstance().Frequency = 440.0f;
    }
    ~MetronomeRig() override
    {
        m_sound.StartLoop(false, "", 0, 0);
        m_sound.Record(false);
        AudioIOInstance().RestoreInputHandler();
    }

    TiXmlElement m_noSounds{"Config"};
    AudioSamples m_config;
    MetronomeSound m_sound;
};

TEST_F(MetronomeRig, ToneBarsLoopWithABeatEvery22050SamplesAndTheOctaveOnEveryFourth)
{
    REQUIRE_AUDIO_RIG();
    ASSERT_EQ(m_sound.StartLoop(true, "", 120, 4), paNoError);
    const std::vector<float> recorded = rig::RecordSource(rig::kSpeakersMonitor, 10.0);
    m_sound.StartLoop(false, "", 0, 0);

    const std::vector<std::size_t> onsets = beats::Onsets(recorded);
    ASSERT_GE(onsets.size(), 12u) << "fewer beats than 10 s at 120 bpm hold";
    // A dropped stretch shifts the beats after it and spoils the beat it falls in; any other
    // irregular interval is a fault of the loop.
    std::vector<bool> regular(onsets.size(), true);
    std::size_t irregular = 0;
    for (std::size_t i = 1; i < onsets.size(); ++i)
        if (!beats::Near(onsets[i] - onsets[i - 1], kBeatAt120)) {
            ++irregular;
            regular[i - 1] = false;
        }
    EXPECT_LE(irregular, kMaxDroppedStretches) << "the beats are not 22050 samples apart";

    // The accent comes back every fourth beat across every seam of the loop: no beat doubled or lost.
    std::size_t firstAccent = onsets.size();
    for (std::size_t i = 0; i + 1 < onsets.size(); ++i) {
        if (!regular[i])
            continue;
        const double frequency = FrequencyAt(recorded, onsets[i]);
        const bool accent = std::fabs(frequency - 880.0) < 1.0;
        EXPECT_TRUE(accent || std::fabs(frequency - 440.0) < 1.0) << "beat " << i << " at " << frequency << " Hz";
        if (accent && firstAccent == onsets.size())
            firstAccent = i;
        if (firstAccent < onsets.size()) {
            EXPECT_EQ(accent, (i - firstAccent) % 4 == 0) << "beat " << i;
        }
    }
    EXPECT_LT(firstAccent, 4u);
}

TEST_F(MetronomeRig, ANewTempoWhilePlayingSpacesTheBeatsAnewFromTheRestartOn)
{
    REQUIRE_AUDIO_RIG();
    ASSERT_EQ(m_sound.StartLoop(true, "", 120, 4), paNoError);
    auto recording = std::async(std::launch::async, [] { return rig::RecordSource(rig::kSpeakersMonitor, 6.0); });
    Sleep(2500);
    ASSERT_EQ(m_sound.StartLoop(true, "", 60, 4), paNoError);
    const std::vector<float> recorded = recording.get();
    m_sound.StartLoop(false, "", 0, 0);

    const std::vector<std::size_t> onsets = beats::Onsets(recorded);
    ASSERT_GE(onsets.size(), 5u);
    const std::vector<std::size_t> spacing = beats::Spacing(onsets);
    // The sound server may trim a few samples where the new stream joins, and a loaded machine may
    // drop a stretch.
    const beats::TempoChange change = beats::SplitAtTempoChange(spacing, kBeatAt120, kBeatAt60);
    EXPECT_GE(change.before, 2u) << "too few beats at the first tempo";
    EXPECT_LE(change.irregular, kMaxDroppedStretches) << "the beats after the restart are not 44100 samples apart";
    EXPECT_GE(change.after, 2u) << "too few beats at the new tempo";
}

TEST_F(MetronomeRig, TheRecordedMicrophoneBlocksLoopInOrderFromTheFirst)
{
    REQUIRE_AUDIO_RIG();
    // A tone that is never exactly zero for long, so that the recording has no silent stretch.
    rig::SinkPlayer microphone(rig::kMicrophoneFeedSink, rig::Sine(441.0, 4.0, 0.5f));
    ASSERT_TRUE(microphone.Started());
    Sleep(700);
    RecordBuffer& record = RecordBufferInstance();
    ASSERT_TRUE(m_sound.Record(true));
    for (int poll = 0; poll < 500 && record.BlockCount() < 10; ++poll)
        Sleep(10);
    m_sound.Record(false);
    ASSERT_GE(record.BlockCount(), 10u);
    const std::vector<float> blocks = record.CopyRecording();
    ASSERT_EQ(blocks.size(), record.BlockCount() * MetronomeSound::kBlockFrames);
    // The first sample is the silent edge of the fade in.
    ASSERT_LE(heard::Onset(blocks), 1u) << "the microphone was still silent when the recording began";

    // The monitor is recorded before playback starts, so that the first block played is heard.
    auto recording = std::async(std::launch::async, [] { return rig::RecordSource(rig::kSpeakersMonitor, 2.5); });
    Sleep(700);
    ASSERT_EQ(m_sound.PlayRecording(true), paNoError);
    const std::vector<float> recorded = recording.get();
    m_sound.PlayRecording(false);

    const std::vector<float> sounding = heard::WithoutPauses(recorded, heard::Onset(recorded));
    ASSERT_GE(sounding.size(), 3 * blocks.size()) << "the recording was not played back";
    // Past the fade in, whose faint first samples the stream's start may cut into.
    constexpr std::size_t kPastFadeIn = 200;
    const std::vector<float> firstBlock(blocks.begin() + kPastFadeIn, blocks.begin() + MetronomeSound::kBlockFrames);
    // The sound server may let a few samples of the stream's first device buffer through ahead of it.
    EXPECT_LT(heard::Find(sounding, firstBlock), MetronomeSound::kBlockFrames)
        << "playback does not start with the first block";
    const heard::LoopMatch match = heard::MatchLoop(sounding, blocks);
    EXPECT_LE(match.breaks, kMaxDroppedStretches) << "the blocks do not loop in order";
    EXPECT_GE(match.longestRun, 2 * blocks.size());

    // The tone moves at most 0.03 between samples; where the loop starts over it would jump by up to
    // 1 without the fades at its ends. Only a dropped stretch may jump.
    constexpr float kClick = 0.1f;
    std::size_t jumps = 0;
    for (std::size_t i = heard::Onset(recorded) + 1; i < recorded.size(); ++i)
        jumps += std::abs(recorded[i] - recorded[i - 1]) > kClick;
    EXPECT_LE(jumps, kMaxDroppedStretches) << "the loop clicks where it starts over";
}

TEST_F(MetronomeRig, PlayingTheRecordingWithNothingRecordedIsSilence)
{
    REQUIRE_AUDIO_RIG();
    RecordBufferInstance().Clear();
    ASSERT_EQ(m_sound.PlayRecording(true), paNoError);
    const std::vector<float> recorded = rig::RecordSource(rig::kSpeakersMonitor, 1.0);
    m_sound.PlayRecording(false);
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(heard::Onset(recorded), recorded.size()) << "something other than silence was played";
}

} // namespace
