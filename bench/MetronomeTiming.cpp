// How exactly the metronome keeps time, heard from the speakers' monitor of the test rig: at each
// of five tempi the tone bar loops for a while (60 s unless the first argument says otherwise)
// and every beat's onset is compared with the whole-millisecond grid the bar is rendered on.
//
//   scripts/rig build/bench/metronome_timing [SECONDS]
//
// Reported per tempo: the beats heard, beats missing or extra, how many intervals between beats
// are the beat length within the goal ("regular") and how many are not ("shifted"), the largest
// deviation of an onset from its place on the grid of the first onset, and of a shifted interval
// from the beat length, in samples. A stretch the sound server or the recorder drops while the
// machine is busy shows as one shifted interval and moves every later beat off the first grid.

#include "app/MetronomeSound.h"
#include "audio/AudioIO.h"
#include "audio/PlaybackBuffer.h"
#include "audio/RecordBuffer.h"
#include "model/AppConfig.h"
#include "tests/support/BeatOnsets.h"
#include "tests/support/RigAudio.h"

#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

namespace {

constexpr int kTempi[] = {30, 60, 114, 200, 300};
constexpr int kBeatsPerBar = 4;
constexpr double kDefaultSeconds = 60.0;
constexpr double kLeadInSeconds = 0.7;  // the recorder runs before the first beat
constexpr long kGoalSamples = 1;

// The beat length the bar is rendered with: whole milliseconds, then samples.
long BeatSamples(int bpm)
{
    const long ms = std::lround(1000.0f / (static_cast<float>(bpm) * 0.016666668f));
    return std::lround(static_cast<float>(MetronomeSound::kRate) * static_cast<float>(ms) * 0.001f);
}

struct Result {
    int bpm = 0;
    long beat = 0;                // samples
    std::size_t heard = 0;
    std::size_t missing = 0;      // intervals of about two beats or more
    std::size_t extra = 0;        // intervals shorter than half a beat
    std::size_t regular = 0;      // intervals within the goal of the beat length
    std::size_t shifted = 0;      // other intervals: a stretch dropped or a beat out of place
    long gridDeviation = 0;       // samples, over the whole recording
    long intervalDeviation = 0;   // samples, largest of the shifted intervals
    std::size_t firstShift = 0;   // which interval (1 = first to second beat), 0 when none
};

Result Measure(MetronomeSound& sound, int bpm, double seconds)
{
    Result result;
    result.bpm = bpm;
    result.beat = BeatSamples(bpm);
    auto recording = std::async(std::launch::async, [seconds] {
        return rig::RecordSource(rig::kSpeakersMonitor, seconds + kLeadInSeconds);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(kLeadInSeconds * 1000)));
    if (sound.StartLoop(true, "", bpm, kBeatsPerBar) != paNoError)
        std::fprintf(stderr, "metronome_timing: the output stream did not start at %d bpm\n", bpm);
    const std::vector<float> recorded = recording.get();
    sound.StartLoop(false, "", 0, 0);

    // The tone fills half a beat: a quarter of a beat of silence always comes before the next.
    const std::size_t gap = std::min<std::size_t>(beats::kGapBeforeOnset, static_cast<std::size_t>(result.beat / 4));
    const std::vector<std::size_t> onsets = beats::Onsets(recorded, gap);
    result.heard = onsets.size();
    for (std::size_t onset : onsets) {
        const long offset = static_cast<long>(onset - onsets.front());
        const long slot = std::lround(static_cast<double>(offset) / static_cast<double>(result.beat));
        result.gridDeviation = std::max(result.gridDeviation, std::labs(offset - slot * result.beat));
    }
    const std::vector<std::size_t> spacings = beats::Spacing(onsets);
    for (std::size_t i = 0; i < spacings.size(); ++i) {
        const std::size_t spacing = spacings[i];
        const double beats = static_cast<double>(spacing) / static_cast<double>(result.beat);
        const long deviation = std::labs(static_cast<long>(spacing) - result.beat);
        if (beats < 0.5) {
            ++result.extra;
        } else if (beats >= 1.5) {
            result.missing += static_cast<std::size_t>(std::lround(beats)) - 1;
        } else if (deviation <= kGoalSamples) {
            ++result.regular;
        } else {
            ++result.shifted;
            if (result.firstShift == 0)
                result.firstShift = i + 1;
            result.intervalDeviation = std::max(result.intervalDeviation, deviation);
        }
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : kDefaultSeconds;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: metronome_timing [SECONDS]\n");
        return 2;
    }
    if (!rig::AudioRigPresent()) {
        std::fprintf(stderr, "metronome_timing: run inside scripts/rig\n");
        return 2;
    }
    AppConfigInstance().Frequency = 440.0f;
    TiXmlElement noSounds("AudioSamples");
    const AudioSamples sounds(&noSounds);
    AudioIO& audio = AudioIOInstance();
    MetronomeSound sound(sounds, "", PlaybackBufferInstance(), RecordBufferInstance(), audio.GetOutputStream(),
                         audio.GetCaptureStream());

    std::printf("metronome_timing: tone, %d beats per bar, %.0f s per tempo, goal: every beat, at most %ld sample off\n",
                kBeatsPerBar, seconds, kGoalSamples);
    std::printf("%6s %7s %6s %8s %6s %8s %8s %15s %19s %12s\n", "bpm", "beat", "heard", "missing", "extra", "regular",
                "shifted", "grid dev (smp)", "shift dev (smp)", "first shift");
    bool met = true;
    for (int bpm : kTempi) {
        const Result r = Measure(sound, bpm, seconds);
        std::printf("%6d %7ld %6zu %8zu %6zu %8zu %8zu %15ld %19ld %12zu\n", r.bpm, r.beat, r.heard, r.missing,
                    r.extra, r.regular, r.shifted, r.gridDeviation, r.intervalDeviation, r.firstShift);
        met = met && r.heard > 1 && r.missing == 0 && r.extra == 0 && r.gridDeviation <= kGoalSamples;
    }
    std::printf("goal %s\n", met ? "met" : "not met");
    return 0;
}
