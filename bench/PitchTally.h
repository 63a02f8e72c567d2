#pragma once

#include <cstddef>
#include <vector>

// Sorts pitch readings against the actual pitch of the note played and sums them up: how many
// name the right note, how precisely, and which wrong notes the others name.
namespace bench {

// What a reading names, judged by its distance from the actual pitch.
enum class Reading { Correct, OctaveUp, OctaveDown, Fifth, Other };
constexpr int kReadingKinds = 5;

constexpr double kCorrectCents = 50.0;  // within a quarter tone: the tuner shows the right note

// A reading of 0 Hz or less (no pitch yet) counts as Other. Correct within correctCents (a note's
// vibrato depth may narrow it); the wrong notes within kCorrectCents of theirs.
Reading ClassifyReading(double readingHz, double actualHz, double correctCents = kCorrectCents);
double CentsBetween(double readingHz, double actualHz);  // 1200 log2(reading / actual)

class PitchTally {
public:
    void Add(double readingHz, double actualHz, double correctCents = kCorrectCents);
    void Merge(const PitchTally& other);

    std::size_t Count() const { return count_; }
    double Rate(Reading reading) const;  // share of all readings; 0 when there are none
    double MedianAbsCents() const;       // over the correct readings only; 0 when there are none

private:
    std::size_t count_ = 0;
    std::size_t counts_[kReadingKinds] = {};
    std::vector<double> correctAbsCents_;
};

}  // namespace bench
