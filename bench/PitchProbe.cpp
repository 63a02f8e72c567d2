// What the estimator sees of one note of a sampled instrument, poll by poll: the reading the tuner
// shows, the estimate of that window alone, the spacing vote and the strongest peaks.
//
//   pitch_probe SOUNDFONT PROGRAM KEY [FROM TO [DEPTH RATE]]
//
// PROGRAM is the General MIDI program counted from 0, KEY the MIDI key; the polls from FROM to TO
// seconds (default 0.6 to 2.4, as the instruments benchmark counts them) are printed; DEPTH (cents)
// and RATE (Hz) play it with a vibrato and a bow's noise, as the benchmark plays bowed strings. Each peak
// shows its bin, its frequency and its level under the strongest; "~" marks one that is not
// prominent.

#include "audio/AnalysisEngine.h"
#include "audio/FftAnalyser.h"
#include "audio/PitchEstimator.h"
#include "bench/EngineTracker.h"
#include "bench/InstrumentRenderer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kSampleRate = 44100.0;
constexpr double kNoteSeconds = 2.5;
constexpr int kVelocity = 100;
constexpr float kPeakLevel = 0.5f;
constexpr int kWindow = 2048;
constexpr int kBins = kWindow / 2;
constexpr float kAnalysisRate = 11025.0f;
constexpr float kPeakWidthHz = 16.0f;
constexpr int kPeakWidthBins = 3;
constexpr int kPeaksShown = 10;
constexpr double kBowNoiseDb = 30.0;

double Db(float ratio)
{
    return 20.0 * std::log10(static_cast<double>(ratio));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 6 && argc != 8) {
        std::fprintf(stderr, "usage: %s SOUNDFONT PROGRAM KEY [FROM TO [DEPTH RATE]]\n", argv[0]);
        return 2;
    }
    const double from = argc >= 6 ? std::atof(argv[4]) : 0.6;
    const double to = argc >= 6 ? std::atof(argv[5]) : 2.4;
    bench::Vibrato vibrato;
    if (argc == 8)
        vibrato = {std::atof(argv[6]), std::atof(argv[7])};
    bench::InstrumentRenderer renderer(argv[1], kSampleRate);
    std::vector<float> samples =
        renderer.Render(std::atoi(argv[2]), std::atoi(argv[3]), kVelocity, kNoteSeconds, 0.0, vibrato);
    if (argc == 8)
        bench::AddBowNoise(samples, kSampleRate, kNoteSeconds, kBowNoiseDb, 1);
    bench::ScaleToPeak(samples, kPeakLevel);

    FftAnalyser analyser;
    if (!analyser.Setup(kWindow, true, 0.01f, kAnalysisRate, kPeakWidthHz, true, 4, 2))
        return 1;
    PitchScratch scratch;
    scratch.Reserve(kWindow, analyser.KernelCount());
    AnalysisEngine& engine = AnalysisEngineInstance();
    bench::FeedEngine(samples, [&](double time, float shown) {
        if (time < from - 1e-9 || time > to + 1e-9)
            return;
        const std::vector<float> s = engine.GetAnalysedSamples();
        const float alone = EstimatePitch(s, kBins, kAnalysisRate, analyser.KernelCount(), kPeakWidthHz,
                                          analyser.Kernels(), scratch);
        const int spacing = HarmonicSpacingVote(s, kBins, kPeakWidthBins, scratch);
        std::printf("t=%.2f shown=%8.2f alone=%8.2f spacing=%d votes[", time, shown, alone, spacing);
        for (const VoteMap::Entry& e : scratch.votes)
            std::printf(" %d:%d", e.first, e.second);
        std::printf(" ] peaks:");
        std::vector<float> copy;
        const float top = s[static_cast<std::size_t>(FindNthStrongestBin(s, 1, 0, kPeakWidthBins, kBins, copy))];
        for (int i = 1; i <= kPeaksShown; ++i) {
            const int b = FindNthStrongestBin(s, i, 0, kPeakWidthBins, kBins, copy);
            std::printf(" %d(%.0fHz,%.1f%s)", b, b * kAnalysisRate / kWindow, Db(s[static_cast<std::size_t>(b)] / top),
                        IsProminentPeak(s, b, 5.0f) ? "" : "~");
        }
        std::printf("\n");
    });
    return 0;
}
