/*
 * Checks how a pitch reading is sorted by its distance in cents from the actual pitch, how a
 * vibrato depth narrows the band that counts as correct, and how tallies pool readings and report
 * shares and a median. The cases pin the edges of each band: 49 cents counts as correct and 51
 * does not, while ratios of 2, 1/2, 3/2, 3, 2/3 and 1/3 map to the octave and fifth classes.
 */
#include "bench/PitchTally.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bench {
namespace {

// Multiplies by 2^(cents/1200): Shifted(440, 1200) is 880, and 100 cents is one semitone.
double Shifted(double hz, double cents) { return hz * std::pow(2.0, cents / 1200.0); }

TEST(PitchTally, ClassifiesReadingsByTheirDistanceFromTheActualPitch) {
    struct Case {
        double reading;
        Reading expected;
    };
    const Case cases[] = {
        {440.0, Reading::Correct},
        {Shifted(440.0, 49.0), Reading::Correct},
        {Shifted(440.0, -49.0), Reading::Correct},
        {Shifted(440.0, 51.0), Reading::Other},
        {880.0, Reading::OctaveUp},
        {Shifted(880.0, -30.0), Reading::OctaveUp},
        {220.0, Reading::OctaveDown},
        {660.0, Reading::Fifth},
        {1320.0, Reading::Fifth},
        {440.0 * 2.0 / 3.0, Reading::Fifth},
        {440.0 / 3.0, Reading::Fifth},
        {1760.0, Reading::Other},
        {Shifted(440.0, 100.0), Reading::Other},
        {0.0, Reading::Other},
        {-1.0, Reading::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        EXPECT_EQ(ClassifyReading(c.reading, 440.0), c.expected);
    }
}

TEST(PitchTally, AVibratoNarrowsWhatCountsAsCorrect) {
    // With a 20-cent depth passed, 19 cents is still correct, 21 cents falls to Other, and an
    // octave reading 30 cents off still counts as OctaveUp.
    EXPECT_EQ(ClassifyReading(Shifted(440.0, 19.0), 440.0, 20.0), Reading::Correct);
    EXPECT_EQ(ClassifyReading(Shifted(440.0, -21.0), 440.0, 20.0), Reading::Other);
    EXPECT_EQ(ClassifyReading(Shifted(880.0, 30.0), 440.0, 20.0), Reading::OctaveUp);
}

TEST(PitchTally, RatesShareAllReadingsAndTheMedianOnlyTheCorrectOnes) {
    PitchTally tally;
    tally.Add(Shifted(100.0, 3.0), 100.0);
    tally.Add(Shifted(100.0, -1.0), 100.0);
    PitchTally other;
    other.Add(Shifted(100.0, 2.0), 100.0);
    other.Add(Shifted(100.0, -4.0), 100.0);
    // 200 Hz against 100 Hz is the single OctaveUp reading, which leaves four correct readings out
    // of five: shares of 0.8 and 0.2.
    other.Add(200.0, 100.0);
    tally.Merge(other);

    EXPECT_EQ(tally.Count(), 5u);
    EXPECT_DOUBLE_EQ(tally.Rate(Reading::Correct), 0.8);
    EXPECT_DOUBLE_EQ(tally.Rate(Reading::OctaveUp), 0.2);
    EXPECT_DOUBLE_EQ(tally.Rate(Reading::Fifth), 0.0);
    EXPECT_NEAR(tally.MedianAbsCents(), 2.5, 1e-9);   // of 1, 2, 3 and 4 cents
}

TEST(PitchTally, AnEmptyTallyHasNoRatesAndNoMedian) {
    const PitchTally tally;
    EXPECT_EQ(tally.Rate(Reading::Correct), 0.0);
    EXPECT_EQ(tally.MedianAbsCents(), 0.0);
}

}  // namespace
}  // namespace bench
