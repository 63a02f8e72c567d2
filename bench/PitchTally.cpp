/*
 * Sorts each pitch reading by its distance in cents from the actual pitch into correct, an octave
 * off, a fifth-related wrong note or other, and tallies the results. Add classifies one reading,
 * counts it under its kind and keeps the absolute cents of correct readings; Merge folds in
 * another tally. Rate and MedianAbsCents then summarise whatever has been added or merged.
 */
#include "bench/PitchTally.h"

#include <algorithm>
#include <cmath>

namespace bench {
namespace {

constexpr double kOctaveCents = 1200.0;
constexpr double kFifthCents = 701.955;  // 3:2

bool Near(double cents, double target)
{
    return std::fabs(cents - target) < kCorrectCents;
}

}  // namespace

double CentsBetween(double readingHz, double actualHz)
{
    return kOctaveCents * std::log2(readingHz / actualHz);
}

Reading ClassifyReading(double readingHz, double actualHz, double correctCents)
{
    // Written as a negated comparison so that NaN readings also count as Other.
    if (!(readingHz > 0.0))
        return Reading::Other;
    const double cents = CentsBetween(readingHz, actualHz);
    if (std::fabs(cents) < correctCents)
        return Reading::Correct;
    if (Near(cents, kOctaveCents))
        return Reading::OctaveUp;
    if (Near(cents, -kOctaveCents))
        return Reading::OctaveDown;
    // The third harmonic or the note a fifth under the second: 3f, 3f/2, 2f/3, f/3.
    for (double fifth : {kFifthCents, kFifthCents + kOctaveCents})
        if (Near(cents, fifth) || Near(cents, -fifth))
            return Reading::Fifth;
    return Reading::Other;
}

void PitchTally::Add(double readingHz, double actualHz, double correctCents)
{
    const Reading reading = ClassifyReading(readingHz, actualHz, correctCents);
    ++count_;
    // The enum's integer value is the index, so the order of Reading must match the kReadingKinds
    // slots.
    ++counts_[static_cast<int>(reading)];
    if (reading == Reading::Correct)
        correctAbsCents_.push_back(std::fabs(CentsBetween(readingHz, actualHz)));
}

void PitchTally::Merge(const PitchTally& other)
{
    count_ += other.count_;
    for (int i = 0; i < kReadingKinds; ++i)
        counts_[i] += other.counts_[i];
    correctAbsCents_.insert(correctAbsCents_.end(), other.correctAbsCents_.begin(), other.correctAbsCents_.end());
}

double PitchTally::Rate(Reading reading) const
{
    return count_ == 0 ? 0.0 : static_cast<double>(counts_[static_cast<int>(reading)]) / count_;
}

double PitchTally::MedianAbsCents() const
{
    if (correctAbsCents_.empty())
        return 0.0;
    // Sorts a copy so that the const method leaves the stored values untouched.
    std::vector<double> sorted = correctAbsCents_;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t mid = sorted.size() / 2;
    // Example: with 4 values, mid is 2 and the result averages sorted[1] and sorted[2]; with 3
    // values it is sorted[1].
    return sorted.size() % 2 == 1 ? sorted[mid] : 0.5 * (sorted[mid - 1] + sorted[mid]);
}

}  // namespace bench
