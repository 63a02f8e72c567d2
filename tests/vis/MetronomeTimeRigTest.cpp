// The metronome's time sources against what the rig's speakers play: the beats recorded from the
// speakers' monitor, put on the same clock as the phases the sources report.
#include "vis/MetronomeTime.h"

#include "app/MetronomeSound.h"
#include "audio/AudioIO.h"
#include "audio/PlaybackBuffer.h"
#include "audio/RecordBuffer.h"
#include "model/AppConfig.h"
#include "tests/support/RigAudio.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kRate = 44100.0;
constexpr int kBpm = 114;  // beats of 526 ms, not 60/114 s
constexpr double kWholeMsBeat = 0.526;
constexpr std::size_t kGapBeforeOnset = 1000;
constexpr double kToleranceSeconds = 0.010;

double Seconds(Clock::time_point t, Clock::time_point origin)
{
    return std::chrono::duration<double>(t - origin).count();
}

// Records a source through parec's pipe, noting when each piece arrives, so that every sample can
// be put on this process's clock: a sample arrives no sooner than it was played, and the earliest
// arrival of the pieces that hold it and those just after, relative to their indices, bounds when
// it was played. Pieces before it would not do: a stretch the recorder dropped in between would
// make it seem played earlier than it was.
class TimedRecording {
public:
    TimedRecording(const std::string& source, Clock::time_point origin) : m_origin(origin)
    {
        const std::string command =
            "parec -d " + source + " --latency-msec=5 --raw --format=float32le --channels=1 --rate=44100";
        m_pipe = popen(command.c_str(), "r");
        if (m_pipe)
            m_reader = std::thread([this] { Read(); });
    }
    ~TimedRecording() { Stop(); }

    void Stop()
    {
        if (!m_pipe)
            return;
        m_stop = true;
        m_reader.join();
        pclose(m_pipe);
        m_pipe = nullptr;
    }
    bool Started() const { return m_pipe != nullptr; }
    const std::vector<float>& Samples() const { return m_samples; }
    // Seconds on the test's clock at which a sample was played.
    double TimeOf(std::size_t sample) const
    {
        constexpr double kAfter = 0.3;  // seconds of pieces after it
        double first = 1e9;
        const double at = static_cast<double>(sample) / kRate;
        for (const Piece& piece : m_pieces) {
            const double end = static_cast<double>(piece.end) / kRate;
            if (end > at && end < at + kAfter)
                first = std::min(first, piece.arrived - end);
        }
        return first + at;
    }

private:
    void Read()
    {
        float buffer[256];
        const int fd = fileno(m_pipe);
        while (!m_stop) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            const double now = Seconds(Clock::now(), m_origin);
            m_samples.insert(m_samples.end(), buffer, buffer + n / static_cast<ssize_t>(sizeof(float)));
            m_pieces.push_back({m_samples.size(), now});
        }
    }

    struct Piece {
        std::size_t end;  // samples recorded up to its arrival
        double arrived;   // seconds on the test's clock
    };

    Clock::time_point m_origin;
    FILE* m_pipe = nullptr;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    std::vector<float> m_samples;
    std::vector<Piece> m_pieces;
};

std::vector<std::size_t> Onsets(const std::vector<float>& recording)
{
    std::vector<std::size_t> onsets;
    std::size_t zeros = 0;
    for (std::size_t i = 0; i < recording.size(); ++i) {
        if (recording[i] != 0.0f) {
            if (zeros >= kGapBeforeOnset)
                onsets.push_back(i);
            zeros = 0;
        } else {
            ++zeros;
        }
    }
    return onsets;
}

struct Poll {
    double at;    // seconds on the test's clock
    float phase;  // the beat phase reported then
    double position;
};

// Polls read within this time of their clock readings; others were interrupted between them.
constexpr double kPollWindow = 0.0005;
// Samples between beats heard: the server trims a few where a stream starts, and a loaded machine
// drops a few now and then; what matters here is a stretch that moves the sound by milliseconds.
constexpr std::size_t kSpacingTolerance = 88;
// How far the moment frame 0 is heard, as the stream reports it, may move within a run. It moves by
// 1 to 4 ms on an idle machine; with every core busy the sound server's latency reports drift by a
// few milliseconds a second (20 ms seen in 5 s) while the sound itself keeps to the frames handed
// over, and the time sources can only follow those reports.
constexpr double kSteadyReports = 0.006;    // seconds
constexpr double kEnoughUndisturbed = 3.0;  // seconds
constexpr int kAttempts = 5;

struct Agreement {
    double undisturbed = 0;                // seconds from the first beat to the first disturbance
    double reportsMoved = 0;               // seconds the reported moment of frame 0 moved meanwhile
    double median = 0, low = 0, high = 0;  // seconds; low and high are the 5th and 95th percentiles
};

// Plays the bar for a few seconds, polling the beat phase and recording the speakers. A loaded
// machine may make the player or the recorder drop a long stretch, after which the sound no longer
// keeps to the frames handed over (or the recording to the sound): only the stretch before the
// first beat that is not a whole beat (within 2 ms) after the one before counts. A run whose
// latency reports drifted counts as disturbed from its start.
Agreement Measure(MetronomeSound& sound, const MetronomeTime& time)
{
    Agreement result;
    const Clock::time_point origin = Clock::now();
    TimedRecording recording(rig::kSpeakersMonitor, origin);
    EXPECT_TRUE(recording.Started());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(sound.StartLoop(true, "", kBpm, 4), paNoError);
    const std::size_t beatFrames = PlaybackBufferInstance().Length() / 4;
    const double beat = static_cast<double>(beatFrames) / kRate;
    EXPECT_NEAR(beat, kWholeMsBeat, 0.0001) << "the beat as rendered: whole frames near 526 ms, not 60/114 s";
    std::vector<Poll> polls;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(6);
    while (Clock::now() < end) {
        const Clock::time_point before = Clock::now();
        const float phase = time.BeatPhase();
        const double position = time.PlaybackPosition();
        const Clock::time_point after = Clock::now();
        if (Seconds(after, before) < kPollWindow)
            polls.push_back({(Seconds(before, origin) + Seconds(after, origin)) / 2, phase, position});
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    sound.StartLoop(false, "", 0, 0);
    recording.Stop();

    const std::vector<std::size_t> onsets = Onsets(recording.Samples());
    std::vector<double> beats;  // heard, on the test's clock, up to the first disturbance
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        if (i > 0 && (onsets[i] - onsets[i - 1] + kSpacingTolerance < beatFrames ||
                      onsets[i] - onsets[i - 1] > beatFrames + kSpacingTolerance))
            break;
        beats.push_back(recording.TimeOf(onsets[i]));
    }
    if (beats.size() < 2)
        return result;
    result.undisturbed = beats.back() - beats.front();

    // Each reported phase, as time into the beat, against the time since the last beat heard.
    std::vector<double> errors;
    double earliestFrameZero = 1e9, latestFrameZero = -1e9;
    for (const Poll& poll : polls) {
        const auto next = std::upper_bound(beats.begin(), beats.end(), poll.at);
        if (next == beats.begin() || next == beats.end() || poll.position <= 0.0)
            continue;
        double error = poll.phase * beat - (poll.at - *(next - 1));
        error -= std::round(error / beat) * beat;
        errors.push_back(error);
        earliestFrameZero = std::min(earliestFrameZero, poll.at - poll.position);
        latestFrameZero = std::max(latestFrameZero, poll.at - poll.position);
    }
    if (errors.empty())
        return result;
    result.reportsMoved = latestFrameZero - earliestFrameZero;
    if (result.reportsMoved > kSteadyReports)
        result.undisturbed = 0;
    std::sort(errors.begin(), errors.end());
    result.median = errors[errors.size() / 2];
    result.low = errors[errors.size() / 20];
    result.high = errors[errors.size() - 1 - errors.size() / 20];
    return result;
}

}  // namespace

TEST(MetronomeTimeRig, TheReportedBeatPhaseFollowsTheBeatsHeardWithinTenMilliseconds)
{
    REQUIRE_AUDIO_RIG();
    AppConfigInstance().Frequency = 440.0f;
    AppConfigInstance().BeatsPerBar = 4;
    TiXmlElement noSounds("Config");
    AudioSamples sounds(&noSounds);
    MetronomeSound sound(sounds, "", PlaybackBufferInstance(), RecordBufferInstance(),
                         AudioIOInstance().GetOutputStream(), AudioIOInstance().GetCaptureStream());
    const MetronomeTime time(OutputMetronomeStream());

    Agreement agreement;
    for (int attempt = 0; attempt < kAttempts && agreement.undisturbed < kEnoughUndisturbed; ++attempt)
        agreement = Measure(sound, time);
    ASSERT_GE(agreement.undisturbed, kEnoughUndisturbed)
        << "every run was disturbed by dropped sound or drifting latency reports (the last moved "
        << agreement.reportsMoved * 1000 << " ms)";
    // Positive: the phase runs ahead of the sound.
    std::printf(
        "beat phase minus heard phase over %.1f s: median %.1f ms, 5%% %.1f ms, 95%% %.1f ms; "
        "output latency %.1f ms, its reports moving %.1f ms\n",
        agreement.undisturbed, agreement.median * 1000, agreement.low * 1000, agreement.high * 1000,
        AudioIOInstance().GetOutputStream().OutputLatency() * 1000, agreement.reportsMoved * 1000);
    EXPECT_LT(std::fabs(agreement.median), kToleranceSeconds);
    EXPECT_LT(std::fabs(agreement.low), kToleranceSeconds);
    EXPECT_LT(std::fabs(agreement.high), kToleranceSeconds);
}
