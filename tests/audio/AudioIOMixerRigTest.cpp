// AudioIO's mixer side against the rig's sound server, checked with pactl and with what the
// default input captures.
#include "audio/AudioIO.h"
#include "audio/InputMixer.h"
#include "audio/OutputMixer.h"
#include "audio/SampleBuffer.h"
#include "platform/PulseMixerBackend.h"
#include "tests/audio/MixerRigTools.h"
#include "tests/support/RigAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class AudioIOMixerRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_AUDIO_RIG();
        backend = std::make_shared<PulseMixerBackend>();
        input = std::make_unique<InputMixer>(backend);
        output = std::make_unique<OutputMixer>(backend);
        audio = std::make_unique<AudioIO>(*input, *output);
    }
    void TearDown() override
    {
        audio.reset();  // stops and closes its streams
        RestoreRigMixer();
    }
    // A round trip to the server: afterwards its notices of earlier changes have arrived too,
    // since it sends both down the same connection in order.
    void SyncWithServer() { audio->GetInputVolume(); }

    std::shared_ptr<PulseMixerBackend> backend;
    std::unique_ptr<InputMixer> input;
    std::unique_ptr<OutputMixer> output;
    std::unique_ptr<AudioIO> audio;
};

TEST_F(AudioIOMixerRig, FindsTheRigsMicrophoneAndLine)
{
    ASSERT_EQ(audio->GetInputLines().size(), 2u);
    EXPECT_EQ(audio->GetInputLines().at("MIC").szName, "Microphone");
    EXPECT_EQ(audio->GetInputLines().at("LINE").szName, "Line");
    EXPECT_EQ(audio->GetCurrentInputLine().szName, "Line");
    EXPECT_EQ(Pactl("get-default-source"), rig::kMicrophoneSource) << "the first choice leaves the server alone";
    EXPECT_EQ(audio->GetInputGain(), 32768);
}

// The frequency of the tone in AudioIO's newest waveform block once the tone has arrived; counted
// in captured audio, so a slow machine waits longer instead of failing. 0 when it never came.
// The first loud block may hold the onset, where the decimator's filter rings before the tone
// and adds tiny zero crossings, so the block after it is measured.
double CapturedToneFrequency(const Wave& capture)
{
    constexpr double kDecimatedRate = rig::kSampleRate / 4.0;
    constexpr float kToneLevel = 0.2f;
    constexpr double kGiveUpSeconds = 3.0;
    const double start = capture.StreamTime();
    std::vector<float> onset;
    while ((capture.StreamTime() - start) / rig::kSampleRate < kGiveUpSeconds) {
        const std::vector<float> block = SampleBufferInstance().GetSamples();
        const bool loud = !block.empty() && *std::max_element(block.begin(), block.end()) > kToneLevel;
        if (loud && !onset.empty() && block != onset)
            return rig::ZeroCrossingFrequency(block, static_cast<int>(kDecimatedRate));
        if (loud && onset.empty())
            onset = block;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0.0;
}

TEST_F(AudioIOMixerRig, SelectingTheLineRecordsWhatIsPlayedIntoIt)
{
    constexpr double kMicrophoneTone = 330.0;
    constexpr double kLineTone = 660.0;
    constexpr double kToleranceHz = 5.0;
    audio->SelectInputLine("LINE");
    EXPECT_EQ(Pactl("get-default-source"), rig::kLineSource);

    WaveIn& capture = audio->GetCaptureStream();
    ASSERT_EQ(capture.LastError(), paNoError) << Pa_GetErrorText(capture.LastError());
    rig::SinkPlayer microphone(rig::kMicrophoneFeedSink, rig::Sine(kMicrophoneTone, 4.0));
    rig::SinkPlayer line(rig::kLineFeedSink, rig::Sine(kLineTone, 4.0));
    ASSERT_TRUE(microphone.Started() && line.Started());
    ASSERT_EQ(capture.Start(), paNoError);
    const double captured = CapturedToneFrequency(capture);
    capture.Stop();
    EXPECT_NEAR(captured, kLineTone, kToleranceHz);

    audio->SelectInputLine("MIC");
    EXPECT_EQ(Pactl("get-default-source"), rig::kMicrophoneSource);
}

TEST_F(AudioIOMixerRig, VolumesShowOnTheServer)
{
    audio->SetOutputVolume(50);
    EXPECT_EQ(PactlPercent(std::string("get-sink-volume ") + rig::kSpeakersSink), 50);
    EXPECT_EQ(audio->GetOutputVolume(), 50);
    audio->SetOutputVolume(101);
    EXPECT_EQ(PactlPercent(std::string("get-sink-volume ") + rig::kSpeakersSink), 50);

    audio->SetInputVolume(70);
    EXPECT_EQ(PactlPercent(std::string("get-source-volume ") + rig::kLineSource), 70);
    EXPECT_EQ(audio->GetInputVolume(), 70);
}

TEST_F(AudioIOMixerRig, ChangesMadeWithPactlReachTheListenersAfterOnePump)
{
    int volumeNotices = 0;
    std::vector<double> lineNotices;
    audio->AddVolumeListener([&] { ++volumeNotices; });
    audio->AddInputLineListener([&](double lineId) { lineNotices.push_back(lineId); });
    struct Case {
        std::string command;
        int volumeNotices;
        std::vector<double> lineNotices;
    };
    const Case cases[] = {
        {std::string("set-source-volume ") + rig::kLineSource + " 30%", 1, {}},
        {std::string("set-sink-volume ") + rig::kSpeakersSink + " 60%", 1, {}},
        {std::string("set-source-volume ") + rig::kMicrophoneSource + " 30%", 0, {}},  // not the current line
        // The current line is "LINE": the server recording from it is no news.
        {std::string("set-default-source ") + rig::kLineSource, 0, {}},
        {std::string("set-default-source ") + rig::kMicrophoneSource, 0,
         {static_cast<double>(audio->GetInputLines().at("MIC").dwLineID)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        volumeNotices = 0;
        lineNotices.clear();
        Pactl(c.command);
        SyncWithServer();
        backend->PumpNotices();
        EXPECT_EQ(volumeNotices, c.volumeNotices);
        EXPECT_EQ(lineNotices, c.lineNotices);
    }
}

} // namespace
