#include "audio/PitchEstimator.h"

#include "audio/FftAnalyser.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

using test_signals::Cents;
using test_signals::Harmonics;
using test_signals::Partial;

constexpr int kSize = 2048;
constexpr int kBins = kSize / 2;
constexpr float kRate = 11025.0f;
constexpr int kPeakWidthBins = 3;  // 16 Hz at 5.38 Hz per bin

// The engine's magnitudes of a tone made of harmonics of f0 with the given amplitudes.
std::vector<float> Magnitudes(double f0, const std::vector<double>& amplitudes)
{
    std::vector<float> samples = test_signals::SumOfPartials(Harmonics(f0, amplitudes), kRate, kSize);
    FftAnalyser fft;
    fft.SetupTransform(kSize, true, false, 4, 2);
    fft.Process(samples);
    return samples;
}

// One analysis window of the partials, each starting at a phase of its own (its frequency in radians).
std::vector<float> Samples(std::vector<Partial> partials)
{
    for (Partial& p : partials)
        p.phase = p.hz;
    return test_signals::SumOfPartials(partials, kRate, kSize);
}

PitchScratch Scratch()
{
    PitchScratch scratch;
    scratch.Reserve(kSize, 550);
    return scratch;
}

} // namespace

TEST(PitchEstimator, ArgMaxInRangeKeepsTheFirstMaximumAndRefusesBadRanges)
{
    const std::vector<float> s = {1, 5, 2, 5, 0};
    struct Case {
        int from, to, index;
        float value;
    };
    const Case cases[] = {
        {0, 5, 1, 5}, {2, 5, 3, 5}, {2, 3, 2, 2}, {4, 4, 4, 0},
        {-1, 3, -1, 0}, {0, 6, -1, 0}, {3, 2, -1, 0}, {5, 5, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.from << ", " << c.to << ")");
        const BinValue r = ArgMaxInRange(s, c.from, c.to);
        EXPECT_EQ(r.index, c.index);
        EXPECT_FLOAT_EQ(r.value, c.value);
    }
}

TEST(PitchEstimator, ArgMaxInRangeFindsWhatASearchBinByBinFinds)
{
    // Few distinct levels, so that maxima repeat; NaNs, which no comparison picks; signed zeros.
    std::mt19937 rng(35);
    std::uniform_int_distribution<int> level(-2, 5);
    std::vector<float> s(200);
    for (float& x : s) {
        const int l = level(rng);
        x = l == -2 ? std::nanf("") : l == -1 ? -0.0f : static_cast<float>(l % 4);
    }
    for (int from = 0; from < 40; ++from) {
        for (int to : {from + 1, from + 2, from + 5, from + 16, from + 17, from + 33, 150, 199, 200}) {
            SCOPED_TRACE(testing::Message() << "[" << from << ", " << to << ")");
            BinValue expected{from, s[from]};
            for (int i = from + 1; i < to; ++i)
                if (s[i] > expected.value)
                    expected = {i, s[i]};
            const BinValue r = ArgMaxInRange(s, from, to);
            ASSERT_EQ(r.index, expected.index);
            ASSERT_EQ(std::memcmp(&r.value, &expected.value, sizeof(float)), 0);
        }
    }
}

TEST(PitchEstimator, FindNthStrongestBinSkipsNeighboursOfStrongerPeaks)
{
    //                          0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15
    const std::vector<float> s = {0, 0, 0, 0, 9, 8, 0, 0, 0, 7, 0, 0, 5, 0, 0, 0};
    std::vector<float> copy;
    struct Case {
        int count, from, expected;
    };
    const Case cases[] = {
        {1, 0, 4},   // strongest
        {2, 0, 9},   // 5 lies within 2 bins of 4 and is cleared with it
        {3, 0, 12},
        {1, 6, 9},   // the search starts at from + w
        {2, 6, 12},
        {0, 0, 3},   // count < 1 gives w
        {1, 12, 3},  // range too short gives w
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " from " << c.from);
        EXPECT_EQ(FindNthStrongestBin(s, c.count, c.from, 3, 16, copy), c.expected);
    }
    EXPECT_EQ(s[5], 8.0f) << "the input is not touched";
}

TEST(PitchEstimator, ProminentPeakStandsFiveDbAboveBothSides)
{
    struct Case {
        float left, peak, right;
        bool prominent;
    };
    const Case cases[] = {
        {1.0f, 2.0f, 1.0f, true},       // 6 dB
        {1.0f, 1.7f, 1.0f, false},      // 4.6 dB
        {0.0f, 1.0f, 0.0f, true},       // silent neighbours
        {0.0f, 0.0f, 0.0f, false},
        {1.0f, 2.0f, 1.9f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " " << c.peak << " " << c.right);
        const std::vector<float> s = {0, c.left, 0, 0, c.peak, 0, 0, c.right};
        EXPECT_EQ(IsProminentPeak(s, 4, 5.0f), c.prominent);
    }
    const std::vector<float> low = {2.0f, 0.5f, 0.5f};
    EXPECT_TRUE(IsProminentPeak(low, 0, 5.0f)) << "bins outside the spectrum read as 0";
}

TEST(PitchEstimator, PickVotedSpacingPrefersTheSmallerOnTiesAndNothingAboveTheStrongestPeak)
{
    struct Case {
        const char* name;
        std::vector<VoteMap::Entry> votes;
        int p0;
        int expected;
    };
    const Case cases[] = {
        {"tie", {{20, 3}, {40, 3}}, 40, 20},
        {"more votes", {{20, 3}, {40, 4}}, 40, 40},
        {"above the strongest peak + 2", {{20, 3}, {43, 9}}, 40, 20},
        {"just within", {{20, 3}, {42, 9}}, 40, 42},
        {"too few votes", {{20, 2}}, 40, -1},
        {"empty", {}, 40, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoteMap votes;
        for (const VoteMap::Entry& e : c.votes)
            votes.Insert(e.first, e.second);
        EXPECT_EQ(PickVotedSpacing(votes, 2, c.p0), c.expected);
    }
}

TEST(PitchEstimator, HarmonicToneIsDecidedByTheSpacingVote)
{
    PitchScratch scratch = Scratch();
    const std::vector<float> harmonic = Magnitudes(110.0, {0.3, 1.0, 1.0, 0.8, 0.5});
    EXPECT_EQ(HarmonicSpacingVote(harmonic, kBins, kPeakWidthBins, scratch), 20);
    const std::vector<float> sine = Magnitudes(440.0, {1.0});
    EXPECT_EQ(HarmonicSpacingVote(sine, kBins, kPeakWidthBins, scratch), -1) << "a lone peak has no spacing";
}

TEST(PitchEstimator, AWaveringNoteWithAWeakFundamentalReadsTheFundamental)
{
    // The vote fails on a few harmonics and the sub-harmonic check decides, or the vote must see
    // through partials smeared into pieces.
    struct Case {
        const char* name;
        double f0;
        std::vector<double> amplitudes;
        double vibratoCents;  // at 5.5 Hz
    };
    const Case cases[] = {
        // An oboe's E6, its fundamental 10 dB under the second harmonic.
        {"oboe E6, 10 cents", 1318.5, {0.316, 1.0, 0.5}, 10.0},
        // A violin's high notes: a vibrato so wide that the second harmonic's strongest bin strays
        // from twice the first's by several bins and the partials split into several peaks.
        {"violin D6, 12 cents", 1174.66, {0.6, 1.0, 0.8}, 12.0},
        {"violin C6, 12 cents", 1046.5, {0.5, 1.0, 0.9}, 12.0},
        // A violin's lowest string: hardly any fundamental, and a vibrato so wide that no partial
        // stands prominent enough to vote.
        {"violin A#3, 30 cents", 233.08, {0.01, 1.0, 0.5, 0.2, 0.2}, 30.0},
        // A viola's lowest string: its third harmonic the strongest, and each partial smeared into
        // pieces that stand out from neither side.
        {"viola C#3, 33 cents", 138.59, {0.03, 0.4, 1.0, 0.14, 0.22, 0.2, 0.16, 0.1, 0.14}, 33.0},
    };
    FftAnalyser fft;
    ASSERT_TRUE(fft.Setup(kSize, true, 0.01f, kRate, 16.0f, true, 4, 2));
    for (const Case& c : cases) {
        for (int start = 0; start < 2000; start += 100) {
            SCOPED_TRACE(testing::Message() << c.name << ", window from sample " << start);
            std::vector<float> samples(kSize);
            double phase = 0.0;
            for (int i = 0; i < kSize; ++i) {
                const double cents = c.vibratoCents * std::sin(2.0 * M_PI * 5.5 * (start + i) / kRate);
                phase += 2.0 * M_PI * c.f0 * std::pow(2.0, cents / 1200.0) / kRate;
                double v = 0.0;
                for (std::size_t h = 0; h < c.amplitudes.size(); ++h)
                    v += c.amplitudes[h] * std::sin(static_cast<double>(h + 1) * phase);
                samples[i] = static_cast<float>(0.1 * v);
            }
            EXPECT_NEAR(Cents(fft.Process(samples), c.f0), 0.0, 50.0);
        }
    }
}

TEST(PitchEstimator, OddHarmonicsStrongestAtTheSeventhReadTheFundamental)
{
    // A low clarinet: its odd partials lie two fundamentals apart, and its strongest is the 7th.
    const double f0 = 146.83;
    FftAnalyser fft;
    ASSERT_TRUE(fft.Setup(kSize, true, 0.01f, kRate, 16.0f, true, 4, 2));
    std::vector<float> samples =
        Samples(Harmonics(f0, {0.3, 0, 0.45, 0, 0.6, 0, 1.0, 0, 0.7, 0, 0.5, 0, 0.35, 0, 0.25}));
    EXPECT_NEAR(Cents(fft.Process(samples), f0), 0.0, 50.0);
}

TEST(PitchEstimator, PeaksFarUnderTheStrongestDoNotVoteFromBelowIt)
{
    // C6 over a hum 40 dB down: the hum's peaks lie under the note's and are evenly spaced.
    const double f0 = 1046.5;
    std::vector<Partial> partials = Harmonics(f0, {1.0, 0.05});
    for (int k = 1; k <= 10; ++k)
        partials.push_back({50.0 * k, 0.01});
    FftAnalyser fft;
    ASSERT_TRUE(fft.Setup(kSize, true, 0.01f, kRate, 16.0f, true, 4, 2));
    std::vector<float> samples = Samples(partials);
    EXPECT_NEAR(Cents(fft.Process(samples), f0), 0.0, 50.0);
}

TEST(PitchEstimator, EvenlySpacedPeaksFarUnderTheStrongestDoNotVote)
{
    // A6 over a comb 40 dB down at 140 Hz spacing above it, as a sampled piano's high notes have.
    const double f0 = 1760.0;
    std::vector<Partial> partials = Harmonics(f0, {1.0});
    for (int k = 0; k < 8; ++k)
        partials.push_back({2800.0 + 140.0 * k, 0.01});
    FftAnalyser fft;
    ASSERT_TRUE(fft.Setup(kSize, true, 0.01f, kRate, 16.0f, true, 4, 2));
    std::vector<float> samples = Samples(partials);
    EXPECT_NEAR(Cents(fft.Process(samples), f0), 0.0, 50.0);
}

// The partials of a waveform computed sample by sample at 44100 Hz (harmonic h of amplitude 1/h,
// every one or the odd ones only) that land below 4.5 kHz directly or folded back once around
// 22050 Hz: the strong harmonics among weak lines unrelated to them.
std::vector<Partial> NaiveWavePartials(double f0, bool oddOnly)
{
    constexpr double kGeneratorRate = 44100.0;
    constexpr double kPassBandHz = 4500.0;
    std::vector<Partial> partials;
    for (int h = 1; h * f0 < 2.0 * kGeneratorRate; h += oddOnly ? 2 : 1) {
        const double folded = std::fabs(h * f0 - kGeneratorRate * std::round(h * f0 / kGeneratorRate));
        if (folded > 0.0 && folded < kPassBandHz)
            partials.push_back({folded, 1.0 / h});
    }
    return partials;
}

// Partials of a stiff string: partial h (from 1) at h * f0 * sqrt(1 + B h^2), B the inharmonicity
// coefficient, with amplitudes[h - 1]; the partials of amplitude 0 left out.
std::vector<Partial> StretchedPartials(double f0, double b, const std::vector<double>& amplitudes)
{
    std::vector<Partial> partials;
    for (std::size_t i = 0; i < amplitudes.size(); ++i) {
        const double h = static_cast<double>(i + 1);
        if (amplitudes[i] > 0.0)
            partials.push_back({h * f0 * std::sqrt(1.0 + b * h * h), amplitudes[i]});
    }
    return partials;
}

TEST(PitchEstimator, WeakFundamentalsAndWeakUnrelatedLinesDoNotMoveTheReading)
{
    struct Case {
        const char* name;
        double f0;
        std::vector<Partial> partials;
    };
    const auto weakFundamental = [](double f0, double dropDb) {
        return Harmonics(f0, {0.5 * std::pow(10.0, -dropDb / 20.0), 0.5, 1.0 / 3, 0.25});
    };
    const Case cases[] = {
        // The fundamental 10-20 dB under the second harmonic, with the third and the fourth above
        // the band's top or not.
        {"weak fundamental 1603 Hz, 18 dB", 1603.4, weakFundamental(1603.4, 18.0)},
        {"weak fundamental 2012 Hz, 16 dB", 2012.7, weakFundamental(2012.7, 16.0)},
        {"weak fundamental 2560 Hz, 20 dB", 2558.9, weakFundamental(2558.9, 20.0)},
        {"weak fundamental 1450 Hz, 15 dB", 1450.0, weakFundamental(1450.0, 15.0)},
        // Strong harmonics among the weak folded-back lines of a naive sawtooth or square wave:
        // lines evenly spaced around the harmonics, or at a half, a third or a seventh of the note.
        {"naive sawtooth 1760 Hz", 1760.0, NaiveWavePartials(1760.0, false)},
        {"naive sawtooth 1400 Hz", 1400.0, NaiveWavePartials(1400.0, false)},
        {"naive sawtooth 972.8 Hz", 972.8, NaiveWavePartials(972.8, false)},
        {"naive sawtooth 2085.8 Hz", 2085.8, NaiveWavePartials(2085.8, false)},
        {"naive square 1159.7 Hz", 1159.66, NaiveWavePartials(1159.66, true)},
        {"naive square 1272.1 Hz", 1272.05, NaiveWavePartials(1272.05, true)},
        // A piano's lowest strings: stretched partials and no fundamental at all, so nothing lies
        // at the voted spacing to refine.
        {"piano C#1, no fundamental", 34.35,
         StretchedPartials(34.35, 0.0004, {0, 1.0, 0.95, 0.63, 0.37, 0.3, 0.5, 0.25, 0.2, 0.3, 0.15, 0.2})},
        {"piano D#1, no fundamental", 38.56,
         StretchedPartials(38.56, 0.0004, {0, 1.0, 0.65, 0.6, 0.55, 0.45, 0.4, 0.3, 0.3, 0.2})},
        // Low piano strings whose odd partials are the strong ones above the second: the strong
        // partials lie two fundamentals apart.
        {"piano F1, strong odd partials", 43.33,
         StretchedPartials(43.33, 0.0004, {0, 1.0, 0.98, 0.25, 0.77, 0, 0.5, 0, 0.1, 0.4, 0, 0.35, 0, 0.43})},
        {"piano F#1, strong odd partials", 45.9,
         StretchedPartials(45.92, 0.0003, {0, 1.0, 0.88, 0.26, 0.78, 0, 0.54, 0, 0, 0.39, 0, 0.38, 0, 0.42})},
        // A piano's low note whose third partial is the strongest, then its fifth and seventh:
        // the vote finds the spacing of the second and the third, and the fallback the third.
        {"piano D#2, third partial strongest", 77.3,
         StretchedPartials(77.3, 0.0002, {0, 0.3, 1.0, 0, 0.8, 0, 0.3, 0, 0, 0, 0.45, 0, 0, 0.6})},
        // A piano's lowest strings, whose stretched fifteenth partial falls halfway between two
        // harmonics: its half would lie under any note.
        {"piano C1, stretched partials", 32.36,
         StretchedPartials(32.36, 0.0003, {0, 0.3, 1.0, 0.98, 0.7, 0.45, 0.45, 0, 0, 0, 0.41, 0.42, 0, 0.33, 0.41})},
        // A piano's lowest A, whose partials lie five bins apart: the first spacing voted is six,
        // which alone would number the strongest partial, the fourth, as the third.
        {"piano A0, no fundamental", 27.2,
         StretchedPartials(27.2, 0.0002,
                           {0, 0.9, 0.93, 1.0, 0.3, 0.4, 0.67, 0, 0, 0.24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.35})},
        // A high piano note over weak resonances near its half.
        {"piano F7 over resonances near its half", 2821.0, {{2821.0, 1.0}, {1324.0, 0.18}, {1572.0, 0.18}}},
    };
    FftAnalyser fft;
    ASSERT_TRUE(fft.Setup(kSize, true, 0.01f, kRate, 16.0f, true, 4, 2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> samples = Samples(c.partials);
        EXPECT_NEAR(Cents(fft.Process(samples), c.f0), 0.0, 50.0);
    }
}

// Lines under the lowest note read, and some above it, as a sampled piano's low rumble has them:
// the strongest at 1 and the others weaker.
std::vector<Partial> Rumble(std::vector<double> linesHz)
{
    std::vector<Partial> partials;
    double amplitude = 1.0;
    for (double hz : linesHz) {
        partials.push_back({hz, amplitude});
        amplitude *= 0.6;
    }
    return partials;
}

TEST(PitchEstimator, AHighNoteDyingUnderALowRumbleKeepsItsReading)
{
    struct Case {
        const char* name;
        double f0;
        double dropDb;  // the note under the rumble's strongest line
        std::vector<Partial> partials;
    };
    const std::vector<double> lines = {16.5, 21.0, 38.0, 54.0, 70.0};
    const std::vector<double> wideLines = {16.5, 32.0, 75.0, 124.0, 135.0, 54.0};
    Case cases[] = {
        {"C6 12 dB under", 1046.5, 12.0, Rumble(lines)},
        {"C7 20 dB under", 2093.0, 20.0, Rumble(lines)},
        {"B6 25 dB under, lines up to 135 Hz", 1975.5, 25.0, Rumble(wideLines)},
        {"C8 28 dB under", 4186.0, 28.0, Rumble(lines)},
    };
    FftAnalyser fft;
    ASSERT_TRUE(fft.Setup(kSize, true, 0.01f, kRate, 16.0f, true, 4, 2));
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.partials.push_back({c.f0, std::pow(10.0, -c.dropDb / 20.0)});
        std::vector<float> samples = Samples(c.partials);
        EXPECT_NEAR(Cents(fft.Process(samples), c.f0), 0.0, 50.0);
    }
}

TEST(PitchEstimator, ALowNoteWhoseHarmonicsReachAStrongHighPartialKeepsItsReading)
{
    // E1 and A0 with every harmonic up to the 40th, the 25th as strong as the fundamental's tenth:
    // the strong high partial is the note's own.
    for (double f0 : {41.2, 27.5}) {
        SCOPED_TRACE(f0);
        std::vector<double> amplitudes;
        for (int h = 1; h <= 40; ++h)
            amplitudes.push_back(h == 25 ? 0.1 : 1.0 / h);
        FftAnalyser fft;
        ASSERT_TRUE(fft.Setup(kSize, true, 0.01f, kRate, 16.0f, true, 4, 2));
        std::vector<float> samples = Samples(Harmonics(f0, amplitudes));
        EXPECT_NEAR(Cents(fft.Process(samples), f0), 0.0, 50.0);
    }
}

TEST(PitchEstimator, RefinementMatchesTheKernelShape)
{
    FftAnalyser fft;
    ASSERT_TRUE(fft.Setup(kSize, true, 0.01f, kRate, 16.0f, true, 4, 2));
    const KernelSet& kernels = fft.Kernels();
    std::vector<float> scores;
    struct Case {
        int centre, kernel;
    };
    // Peaks at bins 2 and 3 make the refinement read below bin 0; those bins count as 0.
    const Case cases[] = {{100, 0}, {100, 137}, {57, 412}, {3, 275}, {2, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bin " << c.centre << " kernel " << c.kernel);
        std::vector<float> s(kSize, 0.0f);
        for (int i = 0; i < 9; ++i)
            if (c.centre - 4 + i >= 0)
                s[c.centre - 4 + i] = kernels[c.kernel][i];
        const int peak = s[c.centre + 1] > s[c.centre] ? c.centre + 1 : c.centre;
        const float expected = (c.centre + c.kernel / 550.0f) * kRate / kSize;
        EXPECT_NEAR(RefinePeakFrequency(s, kBins, kRate, peak, 550, kernels, scores), expected, 1e-3);
    }
}

TEST(PitchEstimator, RefinementWeighsEveryKernelOfAnOddCount)
{
    FftAnalyser fft;
    ASSERT_TRUE(fft.Setup(kSize, true, 0.01f, kRate, 16.0f, true, 4, 2));
    const KernelSet& kernels = fft.Kernels();
    std::vector<float> scores;
    struct Case {
        int count, kernel;
    };
    // The matching shape is the last one taken, or the last but one.
    const Case cases[] = {{549, 548}, {549, 547}, {3, 2}, {1, 0}};
    const int centre = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " kernels, matching " << c.kernel);
        std::vector<float> s(kSize, 0.0f);
        for (int i = 0; i < 9; ++i)
            s[centre - 4 + i] = kernels[c.kernel][i];
        const int peak = s[centre + 1] > s[centre] ? centre + 1 : centre;
        const float expected = (centre + static_cast<float>(c.kernel) / c.count) * kRate / kSize;
        EXPECT_NEAR(RefinePeakFrequency(s, kBins, kRate, peak, c.count, kernels, scores), expected, 1e-3);
    }
}

TEST(PitchEstimator, SilenceGivesSomeFrequencyWithoutReadingOutsideTheSpectrum)
{
    FftAnalyser fft;
    ASSERT_TRUE(fft.Setup(kSize, true, 0.01f, kRate, 16.0f, true, 4, 2));
    std::vector<float> silence(kSize, 0.0f);
    const float f = fft.Process(silence);
    EXPECT_TRUE(std::isfinite(f));
    EXPECT_GE(f, 0.0f);
}

TEST(PitchEstimator, StrongestBinsInTurnMatchFindingEachAfresh)
{
    std::mt19937 rng(35);
    std::uniform_real_distribution<float> level(0.0f, 1.0f);
    std::vector<float> s(300);
    for (float& x : s)
        x = level(rng);
    struct Case {
        int from, w, limit;
    };
    // The last two reach past the vector and leave too short a range.
    const Case cases[] = {{0, 3, 300}, {10, 5, 250}, {0, 1, 300}, {0, 4, 320}, {140, 5, 150}};
    std::vector<float> walkCopy;
    std::vector<float> freshCopy;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " w " << c.w << " limit " << c.limit);
        StrongestBins walk(s, c.from, c.w, c.limit, walkCopy);
        for (int count : {1, 2, 3, 4, 7, 12, 20, 40, 3, 0, 5}) {
            SCOPED_TRACE(count);
            EXPECT_EQ(walk.Nth(count), FindNthStrongestBin(s, count, c.from, c.w, c.limit, freshCopy));
        }
    }
}
