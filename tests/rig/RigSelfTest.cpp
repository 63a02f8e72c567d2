// Proves the test rig works: a tone played into the microphone's feed reaches PortAudio's default
// input stream, opened the way the tuner opens it.
#include "tests/support/PortAudioCapture.h"
#include "tests/support/RigAudio.h"
#include "tests/support/ToolOutput.h"

#include <gtest/gtest.h>
#include <portaudio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr double kSampleRate = 44100.0;
constexpr unsigned long kFramesPerBuffer = 512;

class PortAudioSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_AUDIO_RIG();
        ASSERT_EQ(Pa_Initialize(), paNoError);
        m_initialised = true;
    }
    void TearDown() override
    {
        if (m_initialised)
            Pa_Terminate();
    }

private:
    bool m_initialised = false;
};

TEST_F(PortAudioSession, DefaultInputCapturesAToneFromTheMicrophoneFeed)
{
    constexpr double kToneHz = 440.0;
    PortAudioCapture capture;
    capture.samples.reserve(static_cast<std::size_t>(kSampleRate * 4));

    PaStream* stream = nullptr;
    ASSERT_EQ(Pa_OpenDefaultStream(&stream, 1, 0, paFloat32, kSampleRate, kFramesPerBuffer, CaptureInput, &capture),
              paNoError);
    ASSERT_EQ(Pa_StartStream(stream), paNoError);

    rig::SinkPlayer player(rig::kMicrophoneFeedSink, rig::Sine(kToneHz, 3.0));
    ASSERT_TRUE(player.Started());
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(Pa_StopStream(stream), paNoError);
    Pa_CloseStream(stream);

    std::vector<float> captured;
    {
        std::lock_guard<std::mutex> guard(capture.lock);
        captured = capture.samples;
    }
    ASSERT_GT(captured.size(), static_cast<std::size_t>(kSampleRate));

    // The tone starts at an unknown offset: measure the loudest second of the capture.
    const auto loud = std::find_if(captured.begin(), captured.end(), [](float s) { return s > 0.25f; });
    ASSERT_NE(loud, captured.end()) << "the tone never arrived";
    const auto start = static_cast<std::size_t>(loud - captured.begin()) + 1024;
    ASSERT_LT(start + 22050, captured.size());
    const std::vector<float> window(captured.begin() + static_cast<long>(start),
                                    captured.begin() + static_cast<long>(start + 22050));
    EXPECT_NEAR(rig::ZeroCrossingFrequency(window), kToneHz, 0.05);
}

TEST(RigSpeakers, WhatIsPlayedOnTheSpeakersIsRecordedFromTheirMonitor)
{
    REQUIRE_AUDIO_RIG();
    rig::SinkPlayer player(rig::kSpeakersSink, rig::Sine(1000.0, 2.0));
    const std::vector<float> recorded = rig::RecordSource(rig::kSpeakersMonitor, 1.5);
    const auto loud = std::find_if(recorded.begin(), recorded.end(), [](float s) { return s > 0.25f; });
    ASSERT_NE(loud, recorded.end());
    const auto start = static_cast<std::size_t>(loud - recorded.begin()) + 256;
    ASSERT_LT(start + 11025, recorded.size());
    const std::vector<float> window(recorded.begin() + static_cast<long>(start),
                                    recorded.begin() + static_cast<long>(start + 11025));
    EXPECT_NEAR(rig::ZeroCrossingFrequency(window), 1000.0, 0.1);
}

} // namespace

// With a HOME it could not use, the server's own messages went to /dev/null and the rig printed
// an unrelated "cat" error about a log file that was never written.
TEST(Rig, ASoundServerThatDoesNotStartIsShownSayingWhy)
{
    char folder[] = "/tmp/rig-self-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string fake = std::string(folder) + "/pulseaudio";
    std::ofstream(fake) << "#!/bin/sh\necho 'fake server: this HOME will not do' >&2\nexit 1\n";
    chmod(fake.c_str(), 0755);

    const std::string rig = std::string(TUNER_FIXTURES_DIR) + "/../../scripts/rig";
    const std::string command = "PATH='" + std::string(folder) + "':\"$PATH\" '" + rig + "' --no-display true 2>&1";
    int status = -1;
    const std::string output = ToolOutput(command, &status);
    ASSERT_NE(status, -1) << "the rig could not be started";
    std::filesystem::remove_all(folder);

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(output.find("fake server: this HOME will not do"), std::string::npos) << output;
    EXPECT_NE(output.find("rig: PulseAudio did not start"), std::string::npos) << output;
    EXPECT_EQ(output.find("cat:"), std::string::npos) << output;
}
