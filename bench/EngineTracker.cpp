/*
 * Pushes mono samples through the tuner's capture callback in 512-frame buffers, each at the time
 * it would have arrived at 44100 Hz, and reads the analysis engine's frequency every 0.05 s. Both
 * objects are process-wide instances, so successive runs share their state. EngineTracker wraps
 * this as a tracker that collects every poll.
 */
#include "bench/EngineTracker.h"

#include "audio/AnalysisEngine.h"
#include "audio/AudioIO.h"

#include <cstddef>

namespace bench {

namespace {

constexpr int kSampleRate = 44100;
constexpr std::size_t kFramesPerBuffer = 512;
constexpr double kPollSeconds = 0.05;

}  // namespace

void FeedEngine(const std::vector<float>& samples, const std::function<void(double time, float shown)>& onPoll)
{
    AudioIO& audio = AudioIOInstance();
    AnalysisEngine& engine = AnalysisEngineInstance();
    std::size_t pushed = 0;
    // At every poll the engine sees the buffers captured by then, as the tuner's timer does.
    for (int k = 1;; ++k) {
        const double time = k * kPollSeconds;
        // Poll k=1 is at 0.05 s, so 2205 samples are due; four buffers (2048 frames) go in and the
        // other 157 wait for the next poll.
        const auto due = static_cast<std::size_t>(time * kSampleRate);
        // Polling stops once a poll would need samples past the end; a trailing part-buffer is
        // never pushed.
        if (due > samples.size())
            break;
        while (pushed + kFramesPerBuffer <= due) {
            audio.OnInput(samples.data() + pushed, nullptr, kFramesPerBuffer, 0.0, nullptr);
            pushed += kFramesPerBuffer;
        }
        onPoll(time, engine.GetFrequency());
    }
}

PitchTracker EngineTracker()
{
    return [](const std::vector<float>& samples) {
        std::vector<Poll> polls;
        FeedEngine(samples, [&polls](double time, float shown) { polls.push_back({time, shown}); });
        return polls;
    };
}

}  // namespace bench
