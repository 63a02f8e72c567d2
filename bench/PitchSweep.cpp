// Accuracy and cost of the pitch estimator over the tuner's range: every semitone from 27.5 Hz to
// 2700 Hz, each with random detune (up to +-50 cents) and random phases, through FftAnalyser set
// up as the analysis engine sets it up (2048 samples at 11025 Hz).
//
//   pitch_sweep [--trials N] [--seed S] [--worst K] [--kind NAME] [--end-trials N]
//
// --kind keeps the kinds whose name contains NAME (the random draws then differ from a full run).
// Per signal kind: median, 95th percentile and maximum error in cents of the estimates within
// 50 cents, the gross-error rate (beyond 50 cents), the octave-error rate (within 50 cents of a
// whole number of octaves away) and the median time of one estimate. The last line sums up.
// A new kind is one more entry in Kinds(): a name, a function making one analysis window and,
// when it holds only part of the tuner's range, the notes it plays.
//
// Then note ends: every semitone as a sine, a harmonic tone, a naive sawtooth and a plucked string
// (harmonics 1/h dying away), held for 1 s and stopped within a capture buffer, through the capture
// chain and a fresh analysis engine polled every 0.05 s as the tuner polls it. Per kind: how far the
// reading held 0.5 s later lies from the last reading before the stop (median, 95th percentile,
// maximum, share within 2 cents) and from the tone's own pitch (median), and the share held on
// another note (beyond 50 cents of it).

#include "audio/AnalysisEngine.h"
#include "audio/Decimation.h"
#include "audio/FftAnalyser.h"
#include "audio/SampleBlock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWindowSize = 2048;
constexpr double kRate = 11025.0;
constexpr double kLowestHz = 27.5;
constexpr double kHighestHz = 2700.0;
constexpr double kMaxDetuneCents = 50.0;
constexpr double kGrossCents = 50.0;
constexpr double kBandLimitHz = 5500.0;
constexpr double kWeakFundamental = 0.1;  // -20 dB below the 1/h series
constexpr double kTargetFromHz = 30.0;    // the harmonic targets hold from here up
constexpr double kCaptureRate = 44100.0;
constexpr double kFullBandLimitHz = 20000.0;
constexpr int kDecimation = 4;
constexpr int kDecimatorLead = 1024;  // input samples that fill the decimator before the window
constexpr double kWeakFromDb = 10.0;  // the fundamental under the second harmonic, drawn per window
constexpr double kWeakToDb = 20.0;
constexpr double kWeakLowestHz = 60.0;
constexpr double kWeakHighestHz = 2600.0;
constexpr int kUnrelatedLines = 12;
constexpr double kUnrelatedLowHz = 50.0;
constexpr double kUnrelatedFromDb = 25.0;  // under the fundamental
constexpr double kUnrelatedToDb = 30.0;
constexpr int kCaptureBuffer = 512;   // frames, as the capture stream delivers them
constexpr int kHop = kCaptureBuffer / kDecimation;
constexpr double kPollSeconds = 0.05;
constexpr double kEndHeldSeconds = 1.0;
constexpr double kEndSilenceSeconds = 0.5;
constexpr double kPluckDecaySeconds = 0.6;  // the level's time constant
constexpr double kHeldCents = 2.0;

// Makes one analysis window (kWindowSize samples at kRate) of a note of fundamental f0 Hz.
using WindowMaker = std::function<std::vector<float>(double f0, std::mt19937& rng)>;

struct SignalKind {
    std::string name;
    std::string description;
    WindowMaker make;
    double lowestHz = 0.0;  // notes outside this range are not played
    double highestHz = HUGE_VAL;
};

double RandomPhase(std::mt19937& rng)
{
    return std::uniform_real_distribution<double>(0.0, 2.0 * M_PI)(rng);
}

// Scaled to a peak of 0.5, as a player near the microphone.
std::vector<float> Scaled(const std::vector<double>& sum)
{
    double peak = 0.0;
    for (double v : sum)
        peak = std::max(peak, std::fabs(v));
    std::vector<float> out(sum.size());
    for (std::size_t i = 0; i < sum.size(); ++i)
        out[i] = static_cast<float>(0.5 * sum[i] / peak);
    return out;
}

// Harmonics of f0 below the band limit, harmonic h with amplitude amplitude(h), random phases.
std::vector<float> HarmonicTone(double f0, std::mt19937& rng, const std::function<double(int)>& amplitude)
{
    std::vector<double> sum(kWindowSize, 0.0);
    for (int h = 1; h * f0 < kBandLimitHz; ++h) {
        const double a = amplitude(h);
        const double phase = RandomPhase(rng);
        const double step = 2.0 * M_PI * h * f0 / kRate;
        for (int i = 0; i < kWindowSize; ++i)
            sum[i] += a * std::sin(step * i + phase);
    }
    return Scaled(sum);
}

double OneOverH(int h)
{
    return 1.0 / h;
}

void AddWhiteNoise(std::vector<float>& samples, double snrDb, std::mt19937& rng)
{
    double power = 0.0;
    for (float v : samples)
        power += static_cast<double>(v) * v;
    power /= samples.size();
    std::normal_distribution<double> noise(0.0, std::sqrt(power / std::pow(10.0, snrDb / 10.0)));
    for (float& v : samples)
        v += static_cast<float>(noise(rng));
}

using Decimate = std::function<int(std::vector<float>&, std::vector<float>&)>;

constexpr int kCaptureLength = kDecimation * kWindowSize + kDecimatorLead;

// A buffer of 44100 Hz samples scaled to a peak of 0.5 and reduced to one analysis window by
// decimate, which turns 44100 Hz samples into 11025 Hz samples and returns their count.
std::vector<float> Captured(const std::vector<double>& sum, const Decimate& decimate)
{
    double peak = 0.0;
    for (double v : sum)
        peak = std::max(peak, std::fabs(v));
    std::vector<float> input(sum.size());
    for (std::size_t i = 0; i < sum.size(); ++i)
        input[i] = static_cast<float>(0.5 * sum[i] / peak);

    std::vector<float> decimated(sum.size() / kDecimation + 1);
    const int count = decimate(input, decimated);
    return std::vector<float>(decimated.begin() + count - kWindowSize, decimated.begin() + count);
}

// Harmonics of f0 up to 20 kHz with amplitudes 1/h and random phases, made at 44100 Hz as a
// microphone delivers them, then decimated.
std::vector<float> FullBandTone(double f0, std::mt19937& rng, const Decimate& decimate)
{
    std::vector<double> sum(kCaptureLength, 0.0);
    for (int h = 1; h * f0 < kFullBandLimitHz; ++h) {
        // A rotating phasor: cheap enough for the hundreds of harmonics of a low note.
        const std::complex<double> step = std::polar(1.0, 2.0 * M_PI * h * f0 / kCaptureRate);
        std::complex<double> phasor = std::polar(1.0 / h, RandomPhase(rng));
        for (int i = 0; i < kCaptureLength; ++i) {
            sum[i] += phasor.imag();
            phasor *= step;
        }
    }
    return Captured(sum, decimate);
}

// A waveform computed sample by sample at 44100 Hz with nothing to limit its band, as a cheap
// synthesiser or a signal generator makes it; shape maps the phase in [0, 1) to a sample. What
// lies above 22 kHz folds back into the band at frequencies unrelated to f0, before the capture
// path ever sees it.
std::vector<float> NaiveWave(double f0, std::mt19937& rng, double (*shape)(double), const Decimate& decimate)
{
    std::vector<double> sum(kCaptureLength);
    double phase = RandomPhase(rng) / (2.0 * M_PI);
    for (double& v : sum) {
        v = shape(phase);
        phase += f0 / kCaptureRate;
        phase -= std::floor(phase);
    }
    return Captured(sum, decimate);
}

double Sawtooth(double phase)
{
    return 2.0 * phase - 1.0;
}

double Square(double phase)
{
    return phase < 0.5 ? 1.0 : -1.0;
}

// Harmonics 1/h with lines at frequencies unrelated to f0 (anywhere in the band) kUnrelatedFromDb
// to kUnrelatedToDb under the fundamental, as a naive waveform's folded-back partials lie.
std::vector<float> ToneWithUnrelatedLines(double f0, std::mt19937& rng)
{
    std::uniform_real_distribution<double> where(kUnrelatedLowHz, kBandLimitHz);
    std::uniform_real_distribution<double> level(kUnrelatedFromDb, kUnrelatedToDb);
    std::vector<std::pair<double, double>> lines;
    for (int i = 0; i < kUnrelatedLines; ++i)
        lines.emplace_back(where(rng), std::pow(10.0, -level(rng) / 20.0));
    std::vector<double> sum(kWindowSize, 0.0);
    const auto add = [&](double hz, double amplitude) {
        const double phase = RandomPhase(rng);
        const double step = 2.0 * M_PI * hz / kRate;
        for (int i = 0; i < kWindowSize; ++i)
            sum[i] += amplitude * std::sin(step * i + phase);
    };
    for (int h = 1; h * f0 < kBandLimitHz; ++h)
        add(h * f0, OneOverH(h));
    for (const auto& [hz, amplitude] : lines)
        add(hz, amplitude);
    return Scaled(sum);
}

// The capture chain's decimator: a low-pass before taking every fourth sample.
int CaptureDecimation(std::vector<float>& input, std::vector<float>& out)
{
    AntiAliasDecimator decimator(static_cast<int>(input.size()));
    return decimator.Process(input.data(), static_cast<int>(input.size()), out.data());
}

// The plain mean of each four samples that the capture chain once used: no filter before it.
int PlainAverage(std::vector<float>& input, std::vector<float>& out)
{
    const int count = DecimateByAveraging(input.data(), kDecimation, static_cast<int>(input.size()));
    std::copy(input.begin(), input.begin() + count, out.begin());
    return count;
}

std::vector<SignalKind> Kinds()
{
    return {
        {"sine", "pure sines",
         [](double f0, std::mt19937& rng) { return HarmonicTone(f0, rng, [](int h) { return h == 1 ? 1.0 : 0.0; }); }},
        {"harmonic", "harmonic tones below 5.5 kHz, amplitudes 1/h",
         [](double f0, std::mt19937& rng) { return HarmonicTone(f0, rng, OneOverH); }},
        {"weak_fundamental", "the same with the fundamental at 0.1",
         [](double f0, std::mt19937& rng) {
             return HarmonicTone(f0, rng, [](int h) { return h == 1 ? kWeakFundamental : OneOverH(h); });
         }},
        {"snr20", "harmonic tones with white noise at 20 dB SNR",
         [](double f0, std::mt19937& rng) {
             std::vector<float> w = HarmonicTone(f0, rng, OneOverH);
             AddWhiteNoise(w, 20.0, rng);
             return w;
         }},
        {"snr10", "harmonic tones with white noise at 10 dB SNR",
         [](double f0, std::mt19937& rng) {
             std::vector<float> w = HarmonicTone(f0, rng, OneOverH);
             AddWhiteNoise(w, 10.0, rng);
             return w;
         }},
        {"fullband_capture", "full-band harmonic tones through the capture path (1/h up to 20 kHz at 44100 Hz)",
         [](double f0, std::mt19937& rng) { return FullBandTone(f0, rng, CaptureDecimation); }},
        {"fullband_average", "the same through a plain 4:1 average, with nothing to stop aliases",
         [](double f0, std::mt19937& rng) { return FullBandTone(f0, rng, PlainAverage); }},
        {"weak_fund_10_20", "harmonic tones 1/h with the fundamental 10-20 dB under the second harmonic, 60-2600 Hz",
         [](double f0, std::mt19937& rng) {
             const double drop = std::uniform_real_distribution<double>(kWeakFromDb, kWeakToDb)(rng);
             const double fundamental = OneOverH(2) * std::pow(10.0, -drop / 20.0);
             return HarmonicTone(f0, rng, [fundamental](int h) { return h == 1 ? fundamental : OneOverH(h); });
         },
         kWeakLowestHz, kWeakHighestHz},
        {"unrelated_lines", "harmonic tones 1/h with 12 lines at unrelated frequencies 25-30 dB under the fundamental",
         ToneWithUnrelatedLines},
        {"naive_sawtooth", "a sawtooth computed sample by sample at 44100 Hz, through the capture path",
         [](double f0, std::mt19937& rng) { return NaiveWave(f0, rng, Sawtooth, CaptureDecimation); }},
        {"naive_square", "a square wave computed sample by sample at 44100 Hz, through the capture path",
         [](double f0, std::mt19937& rng) { return NaiveWave(f0, rng, Square, CaptureDecimation); }},
    };
}

// A tone at the capture rate: kEndHeldSeconds of it, stopped at a random point of a capture buffer,
// then silence.
using EndMaker = std::function<std::vector<float>(double f0, std::mt19937& rng)>;

struct EndKind {
    std::string name;
    EndMaker make;
};

constexpr double kExampleHz = 196.0;

// Harmonics of f0 below the band limit at 44100 Hz, harmonic h at amplitude(h) scaled by
// envelope(seconds), scaled to a peak of 0.5, and cut off after the held part.
std::vector<float> EndingTone(double f0, std::mt19937& rng, const std::function<double(int)>& amplitude,
                              double (*envelope)(double))
{
    const double stop = kEndHeldSeconds + std::uniform_real_distribution<double>(0.0, kCaptureBuffer / kCaptureRate)(rng);
    const auto held = static_cast<std::size_t>(stop * kCaptureRate);
    std::vector<double> sum(held, 0.0);
    for (int h = 1; h * f0 < kBandLimitHz; ++h) {
        const std::complex<double> step = std::polar(1.0, 2.0 * M_PI * h * f0 / kCaptureRate);
        std::complex<double> phasor = std::polar(amplitude(h), RandomPhase(rng));
        for (double& v : sum) {
            v += phasor.imag();
            phasor *= step;
        }
    }
    for (std::size_t i = 0; i < held; ++i)
        sum[i] *= envelope(i / kCaptureRate);
    std::vector<float> out = Scaled(sum);
    out.resize(static_cast<std::size_t>((stop + kEndSilenceSeconds) * kCaptureRate), 0.0f);
    return out;
}

double Steady(double)
{
    return 1.0;
}

double Plucked(double seconds)
{
    return std::exp(-seconds / kPluckDecaySeconds);
}

std::vector<EndKind> EndKinds()
{
    return {
        {"sine", [](double f0, std::mt19937& rng) {
             return EndingTone(f0, rng, [](int h) { return h == 1 ? 1.0 : 0.0; }, Steady);
         }},
        {"harmonic", [](double f0, std::mt19937& rng) { return EndingTone(f0, rng, OneOverH, Steady); }},
        {"plucked", [](double f0, std::mt19937& rng) { return EndingTone(f0, rng, OneOverH, Plucked); }},
        {"naive_sawtooth", [](double f0, std::mt19937& rng) {
             const double stop =
                 kEndHeldSeconds + std::uniform_real_distribution<double>(0.0, kCaptureBuffer / kCaptureRate)(rng);
             std::vector<float> out(static_cast<std::size_t>((stop + kEndSilenceSeconds) * kCaptureRate), 0.0f);
             double phase = RandomPhase(rng) / (2.0 * M_PI);
             for (std::size_t i = 0; i < static_cast<std::size_t>(stop * kCaptureRate); ++i) {
                 out[i] = static_cast<float>(0.5 * Sawtooth(phase));
                 phase += f0 / kCaptureRate;
                 phase -= std::floor(phase);
             }
             return out;
         }},
    };
}

struct NoteEnd {
    double steadyHz;  // the reading at the last poll before the tone stopped
    double heldHz;    // the reading at the last poll
};

// The tone through the capture chain (512-frame buffers, decimation, a 2048-sample window every 128
// samples) into a fresh analysis engine, polled every kPollSeconds.
NoteEnd TrackNoteEnd(const std::vector<float>& samples)
{
    AnalysisEngine engine;
    AntiAliasDecimator decimator(kCaptureBuffer);
    SlidingWindow window(kWindowSize, kHop, [&engine](const float* s, int n) { engine.SetSamples(s, n); });
    std::vector<float> decimated(kHop + 1);
    const auto stop = static_cast<std::size_t>(kEndHeldSeconds * kCaptureRate);
    NoteEnd end{0.0, 0.0};
    std::size_t pushed = 0;
    for (int k = 1;; ++k) {
        const auto due = static_cast<std::size_t>(k * kPollSeconds * kCaptureRate);
        if (due > samples.size())
            break;
        while (pushed + kCaptureBuffer <= due) {
            const int count = decimator.Process(samples.data() + pushed, kCaptureBuffer, decimated.data());
            window.Push(decimated.data(), count);
            pushed += kCaptureBuffer;
        }
        const float reading = engine.GetFrequency();
        if (due <= stop)
            end.steadyHz = reading;
        end.heldHz = reading;
    }
    return end;
}

struct Trial {
    double trueHz;
    double estimateHz;
    double cents;
    double micros;
};

struct Stats {
    std::size_t count = 0;
    double median = 0, p95 = 0, max = 0;  // |cents| of the estimates within kGrossCents
    double grossRate = 0, octaveRate = 0;
    double medianMicros = 0;
};

double Percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t i = static_cast<std::size_t>(std::ceil(q * v.size())) - (q > 0 ? 1 : 0);
    return v[std::min(i, v.size() - 1)];
}

bool IsOctaveError(double cents)
{
    const double octaves = std::round(cents / 1200.0);
    return octaves != 0.0 && std::fabs(cents - 1200.0 * octaves) <= kGrossCents;
}

Stats Summarise(const std::vector<Trial>& trials, double fromHz)
{
    Stats s;
    std::vector<double> fine, micros;
    std::size_t gross = 0, octave = 0;
    for (const Trial& t : trials) {
        if (t.trueHz < fromHz)
            continue;
        ++s.count;
        micros.push_back(t.micros);
        if (std::fabs(t.cents) > kGrossCents) {
            ++gross;
            octave += IsOctaveError(t.cents) ? 1 : 0;
        } else {
            fine.push_back(std::fabs(t.cents));
        }
    }
    s.median = Percentile(fine, 0.5);
    s.p95 = Percentile(fine, 0.95);
    s.max = fine.empty() ? 0.0 : *std::max_element(fine.begin(), fine.end());
    s.grossRate = s.count ? static_cast<double>(gross) / s.count : 0.0;
    s.octaveRate = s.count ? static_cast<double>(octave) / s.count : 0.0;
    s.medianMicros = Percentile(micros, 0.5);
    return s;
}

void PrintStats(const char* name, const char* range, const Stats& s)
{
    std::printf("%-17s %-9s n=%-5zu median=%7.3f p95=%8.3f max=%8.3f cents  gross=%6.2f%%  octave=%6.2f%%  %7.1f us\n",
                name, range, s.count, s.median, s.p95, s.max, 100.0 * s.grossRate, 100.0 * s.octaveRate,
                s.medianMicros);
}

}  // namespace

int main(int argc, char** argv)
{
    int trials = 20;
    int endTrials = 2;
    unsigned seed = 1;
    int worst = 0;
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--trials"))
            trials = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--seed"))
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (!std::strcmp(argv[i], "--worst"))
            worst = std::max(0, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--kind"))
            only = argv[i + 1];
        else if (!std::strcmp(argv[i], "--end-trials"))
            endTrials = std::max(0, std::atoi(argv[i + 1]));
    }

    FftAnalyser analyser;
    if (!analyser.Setup(kWindowSize, true, 0.01f, static_cast<float>(kRate), 16.0f, true, 4, 2)) {
        std::fprintf(stderr, "pitch_sweep: the analyser refused the engine's set-up\n");
        return 1;
    }

    const int notes = static_cast<int>(std::floor(12.0 * std::log2(kHighestHz / kLowestHz))) + 1;
    std::printf("pitch_sweep: %d semitones from %.1f Hz, %d trials each, seed %u\n", notes, kLowestHz, trials, seed);

    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> detune(-kMaxDetuneCents, kMaxDetuneCents);
    double maxCentsSine = 0, p95Harmonic = 0, grossSnr10 = 0, grossWeak = 0, grossUnrelated = 0, grossNaive = 0;
    std::vector<double> allMicros;

    for (const SignalKind& kind : Kinds()) {
        if (kind.name.find(only) == std::string::npos)
            continue;
        std::vector<Trial> results;
        for (int note = 0; note < notes; ++note) {
            for (int t = 0; t < trials; ++t) {
                const double f0 = kLowestHz * std::pow(2.0, (note + detune(rng) / 100.0) / 12.0);
                if (f0 < kind.lowestHz || f0 > kind.highestHz)
                    continue;
                std::vector<float> window = kind.make(f0, rng);
                const auto start = std::chrono::steady_clock::now();
                const double estimate = analyser.Process(window);
                const auto stop = std::chrono::steady_clock::now();
                const double micros = std::chrono::duration<double, std::micro>(stop - start).count();
                const double cents = estimate > 0 ? 1200.0 * std::log2(estimate / f0) : -1e9;
                results.push_back({f0, estimate, cents, micros});
                allMicros.push_back(micros);
            }
        }
        std::printf("%s: %s\n", kind.name.c_str(), kind.description.c_str());
        const Stats all = Summarise(results, 0.0);
        PrintStats(kind.name.c_str(), "all", all);
        PrintStats(kind.name.c_str(), "from 30Hz", Summarise(results, kTargetFromHz));
        if (worst > 0) {
            std::sort(results.begin(), results.end(),
                      [](const Trial& a, const Trial& b) { return std::fabs(a.cents) > std::fabs(b.cents); });
            for (int i = 0; i < worst && i < static_cast<int>(results.size()); ++i)
                std::printf("    %9.3f Hz -> %9.3f Hz  %+9.3f cents\n", results[i].trueHz, results[i].estimateHz,
                            results[i].cents);
        }
        if (kind.name == "sine")
            maxCentsSine = all.max;
        else if (kind.name == "harmonic")
            p95Harmonic = all.p95;
        else if (kind.name == "snr10")
            grossSnr10 = all.grossRate;
        else if (kind.name == "weak_fund_10_20")
            grossWeak = all.grossRate;
        else if (kind.name == "unrelated_lines")
            grossUnrelated = all.grossRate;
        else if (kind.name.rfind("naive_", 0) == 0)
            grossNaive = std::max(grossNaive, all.grossRate);
    }

    double heldMaxSine = 0.0, heldWithinRate = 1.0;
    for (const EndKind& kind : EndKinds()) {
        if (kind.name.find(only) == std::string::npos)
            continue;
        std::vector<double> fromSteady, fromActual;
        std::size_t within = 0, wrongNote = 0;
        for (int note = 0; note < notes; ++note) {
            for (int t = 0; t < endTrials; ++t) {
                const double f0 = kLowestHz * std::pow(2.0, (note + detune(rng) / 100.0) / 12.0);
                const NoteEnd end = TrackNoteEnd(kind.make(f0, rng));
                const double steady = std::fabs(1200.0 * std::log2(end.heldHz / end.steadyHz));
                const double actual = std::fabs(1200.0 * std::log2(end.heldHz / f0));
                fromSteady.push_back(end.heldHz > 0 && end.steadyHz > 0 ? steady : HUGE_VAL);
                fromActual.push_back(end.heldHz > 0 ? actual : HUGE_VAL);
                within += fromSteady.back() <= kHeldCents ? 1 : 0;
                wrongNote += fromActual.back() > kGrossCents ? 1 : 0;
            }
        }
        const double count = static_cast<double>(fromSteady.size());
        const double maxSteady = *std::max_element(fromSteady.begin(), fromSteady.end());
        std::printf("end_%-13s n=%-5zu held-steady median=%6.3f p95=%7.3f max=%8.3f within_2c=%.4f  "
                    "held-actual median=%6.3f  wrong_note=%.4f\n",
                    kind.name.c_str(), fromSteady.size(), Percentile(fromSteady, 0.5), Percentile(fromSteady, 0.95),
                    maxSteady, within / count, Percentile(fromActual, 0.5), wrongNote / count);
        if (kind.name == "sine")
            heldMaxSine = maxSteady;
        heldWithinRate = std::min(heldWithinRate, within / count);
    }
    if (std::string("sine").find(only) != std::string::npos) {
        std::mt19937 fixed(seed);
        const NoteEnd end = TrackNoteEnd(EndKinds()[0].make(kExampleHz, fixed));
        std::printf("end example: a steady %.2f Hz sine read as %.3f Hz, held as %.3f Hz after it stops\n", kExampleHz,
                    end.steadyHz, end.heldHz);
    }
    std::printf(
        "pitch_sweep: max_cents_sine=%.3f p95_cents_harmonic=%.3f gross_rate_snr10=%.4f "
        "gross_rate_weak_fund=%.4f gross_rate_unrelated=%.4f gross_rate_naive=%.4f us_per_estimate=%.1f "
        "end_max_cents_sine=%.3f end_within_2c_worst=%.4f\n",
        maxCentsSine, p95Harmonic, grossSnr10, grossWeak, grossUnrelated, grossNaive, Percentile(allMicros, 0.5),
        heldMaxSine, heldWithinRate);
    return 0;
}
