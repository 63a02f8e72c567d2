#include "bench/ReferencePitch.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace bench {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::size_t kZeroPadding = 8;  // spectrum samples per bin of the unpadded window
constexpr double kSearchCents = 60.0;    // how far from where the nominal pitch puts a partial
// How far a wavering partial's lines reach from where the nominal pitch puts it: the detune, a
// vibrato and the sample's own swing.
constexpr double kSwingCents = 100.0;
constexpr int kPartials = 8;             // partials looked at
constexpr double kHighestPartialHz = 10000.0;
constexpr double kSilentRms = 1e-5;          // about -100 dB full scale
constexpr double kMaxDetuneCents = 30.0;     // a sample tuned further off is a faulty sample
constexpr double kWeakFundamentalDb = 30.0;  // under the strongest partial: the fundamental is too weak to locate
constexpr double kForeignPeakDb = 20.0;      // a peak between the partials this strong means another pitch
constexpr double kOddPartialDb = 30.0;       // no odd partial this strong: the note sounds an octave higher

// FFTW's planner is not thread-safe; execution is.
std::mutex& PlannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

double Db(double ratio)
{
    return 20.0 * std::log10(ratio);
}
double Cents(double f, double g)
{
    return 1200.0 * std::log2(f / g);
}

// Four-term Blackman-Harris: side lobes 92 dB down, so a weak fundamental stands clear of the
// skirts of strong neighbours.
std::vector<float> BlackmanHarris(std::size_t n)
{
    std::vector<float> w(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = 2.0 * kPi * static_cast<double>(i) / static_cast<double>(n - 1);
        w[i] =
            static_cast<float>(0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t));
    }
    return w;
}

std::size_t NextPowerOfTwo(std::size_t n)
{
    std::size_t p = 1;
    while (p < n)
        p *= 2;
    return p;
}

}  // namespace

ReferencePitchFinder::ReferencePitchFinder(double sampleRate, double fromSeconds, double toSeconds) :
    sampleRate_(sampleRate), first_(static_cast<std::size_t>(std::lround(fromSeconds * sampleRate))),
    length_(static_cast<std::size_t>(std::lround((toSeconds - fromSeconds) * sampleRate))),
    paddedLength_(NextPowerOfTwo(length_ * kZeroPadding)), window_(BlackmanHarris(length_)),
    magnitudes_(paddedLength_ / 2 + 1)
{
    std::lock_guard<std::mutex> lock(PlannerMutex());
    input_ = fftwf_alloc_real(paddedLength_);
    spectrum_ = fftwf_alloc_complex(paddedLength_ / 2 + 1);
    plan_ = fftwf_plan_dft_r2c_1d(static_cast<int>(paddedLength_), input_, spectrum_, FFTW_ESTIMATE);
}

ReferencePitchFinder::~ReferencePitchFinder()
{
    std::lock_guard<std::mutex> lock(PlannerMutex());
    fftwf_destroy_plan(plan_);
    fftwf_free(spectrum_);
    fftwf_free(input_);
}

ReferencePitch ReferencePitchFinder::Find(const std::vector<float>& samples, double nominalHz, bool wavering)
{
    if (samples.size() < first_ + length_)
        return {0.0, "shorter than its steady part"};

    double sumSquares = 0.0;
    for (std::size_t i = 0; i < length_; ++i) {
        const double v = samples[first_ + i];
        sumSquares += v * v;
        input_[i] = static_cast<float>(v * window_[i]);
    }
    if (std::sqrt(sumSquares / static_cast<double>(length_)) < kSilentRms)
        return {0.0, "silent"};
    std::fill(input_ + length_, input_ + paddedLength_, 0.0f);
    fftwf_execute(plan_);
    for (std::size_t k = 0; k < magnitudes_.size(); ++k)
        magnitudes_[k] = std::hypot(spectrum_[k][0], spectrum_[k][1]);

    std::vector<Partial> partials;
    double strongest = 0.0;
    std::size_t strongestIndex = 0;
    double strongestForeign = 0.0;  // the strongest peak halfway between two partials
    for (int h = 1; h <= kPartials && h * nominalHz < kHighestPartialHz; ++h) {
        partials.push_back(PeakNear(h * nominalHz, kSearchCents));
        if (partials.back().magnitude > strongest) {
            strongest = partials.back().magnitude;
            strongestIndex = partials.size() - 1;
        }
        strongestForeign = std::max(strongestForeign, PeakNear((h - 0.5) * nominalHz, kSearchCents).magnitude);
    }
    if (strongest <= 0.0)
        return {0.0, "no partials"};
    if (Db(strongest / std::max(strongestForeign, 1e-30)) < kForeignPeakDb)
        return {0.0, "sounds in a lower octave or has no clear pitch"};
    bool oddPartial = false;
    for (std::size_t i = 0; i < partials.size(); i += 2)
        oddPartial = oddPartial || Db(strongest / std::max(partials[i].magnitude, 1e-30)) < kOddPartialDb;
    if (!oddPartial)
        return {0.0, "sounds an octave higher"};

    // The fundamental itself where it can be located, else the strongest partial over its number.
    const bool fundamentalClear = Db(strongest / std::max(partials[0].magnitude, 1e-30)) < kWeakFundamentalDb;
    const std::size_t located = fundamentalClear ? 0 : strongestIndex;
    const double number = static_cast<double>(located + 1);
    const double frequency =
        (wavering ? MeanFrequencyNear(number * nominalHz, kSwingCents) : partials[located].frequency) / number;
    if (std::fabs(Cents(frequency, nominalHz)) > kMaxDetuneCents)
        return {0.0, "detuned"};
    return {frequency, ""};
}

ReferencePitchFinder::Partial ReferencePitchFinder::PeakNear(double centreHz, double cents) const
{
    const double binHz = sampleRate_ / static_cast<double>(paddedLength_);
    const double ratio = std::pow(2.0, cents / 1200.0);
    const std::size_t last = magnitudes_.size() - 2;
    const std::size_t from = std::clamp<std::size_t>(static_cast<std::size_t>(centreHz / ratio / binHz), 1, last);
    const std::size_t to = std::clamp<std::size_t>(static_cast<std::size_t>(centreHz * ratio / binHz) + 1, from, last);
    std::size_t best = from;
    for (std::size_t k = from; k <= to; ++k)
        if (magnitudes_[k] > magnitudes_[best])
            best = k;
    // A parabola through the log magnitudes: the window's main lobe is close to a Gaussian, whose
    // logarithm is exactly a parabola.
    const double a = std::log(std::max(magnitudes_[best - 1], 1e-30));
    const double b = std::log(std::max(magnitudes_[best], 1e-30));
    const double c = std::log(std::max(magnitudes_[best + 1], 1e-30));
    const double denominator = a - 2.0 * b + c;
    const double offset = denominator < 0.0 ? 0.5 * (a - c) / denominator : 0.0;
    return {(static_cast<double>(best) + offset) * binHz, magnitudes_[best]};
}

double ReferencePitchFinder::MeanFrequencyNear(double centreHz, double cents) const
{
    const double binHz = sampleRate_ / static_cast<double>(paddedLength_);
    const double ratio = std::pow(2.0, cents / 1200.0);
    const std::size_t last = magnitudes_.size() - 1;
    const std::size_t from = std::clamp<std::size_t>(static_cast<std::size_t>(centreHz / ratio / binHz), 1, last);
    const std::size_t to = std::clamp<std::size_t>(static_cast<std::size_t>(centreHz * ratio / binHz) + 1, from, last);
    double power = 0.0;
    double moment = 0.0;
    for (std::size_t k = from; k <= to; ++k) {
        const double p = magnitudes_[k] * magnitudes_[k];
        power += p;
        moment += p * static_cast<double>(k);
    }
    return power > 0.0 ? moment / power * binHz : centreHz;
}

}  // namespace bench
