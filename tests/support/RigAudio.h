#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// The test rig's audio devices (scripts/rig starts them) and the command-line tools that play
// into them and record from them. Everything is mono float32 at 44100 Hz.
namespace rig {

constexpr int kSampleRate = 44100;
constexpr const char* kSpeakersSink = "speakers";
constexpr const char* kSpeakersMonitor = "speakers.monitor";
constexpr const char* kMicrophoneFeedSink = "mic_feed";  // heard on the "microphone" source
constexpr const char* kLineFeedSink = "line_feed";       // heard on the "line" source
constexpr const char* kMicrophoneSource = "microphone";
constexpr const char* kLineSource = "line";

// True when the rig's sound server answers (PULSE_SERVER is set and reachable).
bool AudioRigPresent();

// True inside scripts/rig (TUNER_RIG=1), where a missing server is a failure, not a skip.
bool InsideRig();

// Plays samples into a sink with pacat; stops playing when destroyed.
class SinkPlayer {
public:
    SinkPlayer(const std::string& sink, const std::vector<float>& samples);
    ~SinkPlayer();
    SinkPlayer(const SinkPlayer&) = delete;
    SinkPlayer& operator=(const SinkPlayer&) = delete;

    bool Started() const { return m_pid > 0; }
    bool WaitUntilDone();  // true when pacat played everything and exited cleanly

private:
    std::string m_file;
    pid_t m_pid = -1;
};

// Records a source (a monitor such as "speakers.monitor", or "microphone") with parec for the
// given time; empty on failure.
std::vector<float> RecordSource(const std::string& source, double seconds);

// A sine of the given frequency and peak amplitude.
std::vector<float> Sine(double frequencyHz, double seconds, float amplitude = 0.5f);

// The frequency of a clean tone, from its zero crossings with linear interpolation; 0 when the
// signal has fewer than two rising crossings.
double ZeroCrossingFrequency(const std::vector<float>& samples, int sampleRate = kSampleRate);
// The largest magnitude of the samples; 0 for none.
float Peak(const std::vector<float>& samples);

} // namespace rig

// Skips the calling test outside the rig; fails it when the rig is up but its server does not answer.
#define REQUIRE_AUDIO_RIG()                                                                  \
    do {                                                                                     \
        if (!::rig::AudioRigPresent()) {                                                     \
            if (::rig::InsideRig())                                                          \
                FAIL() << "the rig's sound server does not answer";                          \
            GTEST_SKIP() << "no test rig sound server (run under scripts/rig)";              \
        }                                                                                    \
    } while (false)
