// Proves the test rig works: a tone played into the microphone's feed reaches PortAudio's default
// input stream, opened the way the tuner opens it.
#include "tests/support/PortAudioCapture.h"
#include "tests/support/RigAudio.h"
#include "tests/support/ToolOutput.h"

#include <gtest/gtest.h>
#include <portaudio.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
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

// Whatever server the rig runs, nothing between a sink and its monitor or a feed and its source
// may resample or mix: the tests compare what was played and what was heard sample for sample.
TEST(RigSpeakers, WhatIsPlayedIsRecordedSampleForSample)
{
    REQUIRE_AUDIO_RIG();
    // Noise, so that a chunk of it is found at one place only.
    std::vector<float> played(static_cast<std::size_t>(kSampleRate * 3));
    std::uint32_t state = 12345;
    for (float& sample : played) {
        state = state * 1664525u + 1013904223u;
        sample = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f;
    }
    const std::size_t chunkStart = played.size() / 2;
    const auto chunk = played.begin() + static_cast<long>(chunkStart);
    const auto chunkEnd = chunk + static_cast<long>(kSampleRate / 10);

    const struct {
        const char* sink;
        const char* source;
    } paths[] = {{rig::kSpeakersSink, rig::kSpeakersMonitor}, {rig::kMicrophoneFeedSink, rig::kMicrophoneSource}};
    for (const auto& path : paths) {
        SCOPED_TRACE(path.source);
        rig::SinkPlayer player(path.sink, played);
        const std::vector<float> recorded = rig::RecordSource(path.source, 3.0);
        EXPECT_NE(std::search(recorded.begin(), recorded.end(), chunk, chunkEnd), recorded.end())
            << "the middle of what was played is not in the recording, sample for sample";
    }
}

// A test stops the rig's server and starts it again, or restarts it at once (scripts/rig
// --stop-audio, --restart-audio): a new server comes, with the same devices and defaults, and they
// carry sound again.
TEST(RigSoundServer, RestartedItHasTheSameDevicesAndDefaults)
{
    REQUIRE_AUDIO_RIG();
    const std::string rig = std::string(TUNER_FIXTURES_DIR) + "/../../scripts/rig";
    const std::vector<std::vector<std::string>> ways{{"--stop-audio", "--restart-audio"}, {"--restart-audio"}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.front() + " first");
        // Only the old server has it.
        ASSERT_FALSE(ToolOutput("pactl load-module module-null-sink sink_name=old_server").empty());
        int status = -1;
        for (const std::string& form : way) {
            ToolOutput(rig + " " + form, &status);
            ASSERT_EQ(status, 0) << form;
            EXPECT_EQ(rig::AudioRigPresent(), form == "--restart-audio") << form;
        }

        const std::string sinks = ToolOutput("pactl list short sinks");
        EXPECT_EQ(sinks.find("old_server"), std::string::npos) << "the server was not restarted";
        EXPECT_NE(sinks.find("\tmic_feed\t"), std::string::npos) << sinks;
        EXPECT_NE(ToolOutput("pactl list short sources").find("\tline\t"), std::string::npos);
        EXPECT_EQ(ToolOutput("pactl get-default-sink"), "speakers\n");
        EXPECT_EQ(ToolOutput("pactl get-default-source"), "microphone\n");
        rig::SinkPlayer player(rig::kMicrophoneFeedSink, rig::Sine(440.0, 3.0));
        const std::vector<float> recorded = rig::RecordSource(rig::kMicrophoneSource, 2.5);
        const auto loud = std::find_if(recorded.begin(), recorded.end(), [](float s) { return s > 0.25f; });
        ASSERT_NE(loud, recorded.end()) << "no sound from the microphone feed after the restart";
        // Past the moments in which the new streams join the graph.
        const auto start = loud - recorded.begin() + 11025;
        ASSERT_LT(start + 11025, static_cast<long>(recorded.size()));
        EXPECT_NEAR(rig::ZeroCrossingFrequency(
                        std::vector<float>(recorded.begin() + start, recorded.begin() + start + 11025)),
                    440.0, 0.05);
    }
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
