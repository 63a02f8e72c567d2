/*
 * Tests two ways of reducing 44100 Hz input by four to 11025 Hz. DecimateByAveraging averages
 * groups in place, while AntiAliasDecimator filters and keeps one sample in four. The filter must
 * give identical output whatever pieces it is fed in, so it carries state between Process calls.
 * It must also pass a steady level unchanged and meet pass-band and stop-band limits, measured by
 * a least-squares amplitude fit. Finally, every output is checked against a direct sum over its
 * own Taps().
 */
#include "audio/Decimation.h"

#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kInputRate = 44100.0;
constexpr double kOutputRate = 11025.0;

using test_signals::Sine;

// Amplitude of the component at `frequency` in samples [from, end), by a least-squares fit of a
// sine and a cosine; exact whatever the number of periods.
double AmplitudeAt(const std::vector<float>& x, double frequency, double rate, int from)
{
    // Solves the normal equations of x ≈ a·cos + b·sin by Cramer's rule. At frequency 0 or at half
    // the rate the sine column is all zero, so det is 0.
    double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0;
    for (int i = from; i < static_cast<int>(x.size()); ++i) {
        const double c = std::cos(2.0 * kPi * frequency * i / rate);
        const double s = std::sin(2.0 * kPi * frequency * i / rate);
        cc += c * c;
        ss += s * s;
        cs += c * s;
        xc += x[i] * c;
        xs += x[i] * s;
    }
    const double det = cc * ss - cs * cs;
    const double a = (xc * ss - xs * cs) / det;
    const double b = (xs * cc - xc * cs) / det;
    return std::hypot(a, b);
}

// Feeds the input in pieces of `piece` samples and joins what each call writes.
std::vector<float> Decimate(AntiAliasDecimator& decimator, const std::vector<float>& input, int piece)
{
    std::vector<float> out;
    // One more than piece / 4, because samples left over from earlier pieces can complete an extra
    // group. With pieces of 7, a remainder of 3 plus 7 new samples gives 2 outputs.
    std::vector<float> scratch(piece / AntiAliasDecimator::kFactor + 1);
    for (std::size_t at = 0; at < input.size(); at += piece) {
        const int n = static_cast<int>(std::min<std::size_t>(piece, input.size() - at));
        const int written = decimator.Process(input.data() + at, n, scratch.data());
        out.insert(out.end(), scratch.begin(), scratch.begin() + written);
    }
    return out;
}

} // namespace

TEST(DecimateByAveraging, AveragesGroupsFromTheStartOfTheBuffer)
{
    std::vector<float> ones(512, 1.0f);
    EXPECT_EQ(DecimateByAveraging(ones.data(), 4, 512), 128);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(ones[i], 1.0f);

    // (1+2+3+4)/4 = 2.5 and (5+6+7+8)/4 = 6.5, written into the first two slots.
    std::vector<float> ramp{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(DecimateByAveraging(ramp.data(), 4, 8), 2);
    EXPECT_FLOAT_EQ(ramp[0], 2.5f);
    EXPECT_FLOAT_EQ(ramp[1], 6.5f);
}

TEST(DecimateByAveraging, FactorBelowTwoLeavesTheBufferAlone)
{
    std::vector<float> samples{0.1f, -0.2f, 0.3f};
    const std::vector<float> before = samples;
    EXPECT_EQ(DecimateByAveraging(samples.data(), 1, 3), 3);
    EXPECT_EQ(samples, before);
}

TEST(AntiAliasDecimator, GivesOneSampleForEveryFourWhateverThePieces)
{
    const std::vector<float> input = Sine(440.0, kInputRate, 8192, 0.5);
    AntiAliasDecimator whole(8192);
    const std::vector<float> reference = Decimate(whole, input, 8192);
    ASSERT_EQ(reference.size(), 2048u);

    // Vector equality is exact, so every piece size, down to single samples, must reproduce the
    // whole-buffer output bit for bit.
    for (int piece : {512, 4, 7, 333, 1}) {
        SCOPED_TRACE(piece);
        AntiAliasDecimator decimator(512);
        EXPECT_EQ(Decimate(decimator, input, piece), reference);
    }

    AntiAliasDecimator decimator(512);
    std::vector<float> out(129);
    // A fresh decimator gives 128 outputs for its first 512 samples, so the filter's start holds
    // back no outputs.
    EXPECT_EQ(decimator.Process(input.data(), 512, out.data()), 128);
}

TEST(AntiAliasDecimator, PassesASteadyLevelUnchanged)
{
    AntiAliasDecimator decimator(4096);
    // Each output here is 0.25 times the sum of the taps, so the taps must sum to 1 within 4e-6.
    const std::vector<float> out = Decimate(decimator, std::vector<float>(4096, 0.25f), 4096);
    // After the filter has filled (its length is well below 512 input samples).
    for (std::size_t i = 128; i < out.size(); ++i)
        ASSERT_NEAR(out[i], 0.25f, 1e-6f);
}

TEST(AntiAliasDecimator, KeepsTheBandAndStopsWhatWouldFoldIntoIt)
{
    struct Case {
        double frequency;  // Hz at 44100 Hz
        double minGainDb;
        double maxGainDb;
    };
    // Above 5512.5 Hz a tone would reappear at its alias below the new Nyquist frequency.
    const Case cases[] = {
        {82.41, -0.05, 0.05}, {440.0, -0.05, 0.05}, {2000.0, -0.05, 0.05}, {4400.0, -0.1, 0.1},
        {5600.0, -200.0, -75.0}, {7040.0, -200.0, -75.0}, {10000.0, -200.0, -75.0}, {19000.0, -200.0, -75.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        AntiAliasDecimator decimator(44100);
        // Tones above 5512.5 Hz are measured where they fold: 7040 Hz lies nearest one multiple of
        // 11025 and shows at 3985 Hz, and 19000 Hz lies nearest two and shows at 3050 Hz.
        const std::vector<float> out = Decimate(decimator, Sine(c.frequency, kInputRate, 44100, 0.5), 44100);
        // The decimated signal holds the tone, or its alias, at this frequency.
        const double seen = c.frequency < kOutputRate / 2 ? c.frequency
                                                          : std::fabs(c.frequency - kOutputRate * std::round(c.frequency / kOutputRate));
        // Skipping 256 outputs (1024 inputs) leaves out the filter's fill; the gain is measured
        // against the amplitude of 0.5 that was fed in.
        const double gainDb = 20.0 * std::log10(AmplitudeAt(out, seen, kOutputRate, 256) / 0.5);
        EXPECT_GE(gainDb, c.minGainDb);
        EXPECT_LE(gainDb, c.maxGainDb);
    }
}

TEST(AntiAliasDecimator, ThePlainAverageLetsAliasesThrough)
{
    // The fault the filter mends: 7040 Hz (the 4th harmonic of 1760 Hz) averaged in fours comes
    // back at 3985 Hz only a few dB down.
    std::vector<float> input = Sine(7040.0, kInputRate, 44100, 0.5);
    const int count = DecimateByAveraging(input.data(), 4, 44100);
    // Only the averaged samples are kept, so the fit covers the 11025 Hz signal alone; there is no
    // fill to skip, hence the fit starts at 0.
    input.resize(count);
    const double gainDb = 20.0 * std::log10(AmplitudeAt(input, kOutputRate - 7040.0, kOutputRate, 0) / 0.5);
    EXPECT_GT(gainDb, -10.0);
}

TEST(AntiAliasDecimator, MatchesAPlainFilterOverRandomInputInOddPieces)
{
    std::mt19937 rng(35);
    std::uniform_real_distribution<float> level(-1.0f, 1.0f);
    std::vector<float> input(20000);
    for (float& x : input)
        x = level(rng);

    // Output o is the filter's sum ending at input sample 4 o + 3, with silence before the start.
    AntiAliasDecimator decimator(512);
    // The piece sizes cycle through odd lengths, all but 512 not multiples of four, so groups of
    // four often span two calls.
    const std::vector<double>& taps = decimator.Taps();
    std::vector<float> out(512 / AntiAliasDecimator::kFactor + 1);
    const int pieces[] = {1, 3, 7, 333, 511, 5, 97, 512, 2};
    std::size_t at = 0;
    std::size_t o = 0;
    for (int p = 0; at < input.size(); ++p) {
        const int n = static_cast<int>(std::min<std::size_t>(pieces[p % std::size(pieces)], input.size() - at));
        const int written = decimator.Process(input.data() + at, n, out.data());
        at += n;
        for (int i = 0; i < written; ++i, ++o) {
            // For o = 0 the newest input is sample 3, so only taps 0 to 3 reach real samples;
            // later taps fall before the start and count as zero.
            const long newest = static_cast<long>(AntiAliasDecimator::kFactor * o + AntiAliasDecimator::kFactor - 1);
            double expected = 0.0;
            for (std::size_t k = 0; k < taps.size() && newest - static_cast<long>(k) >= 0; ++k)
                expected += taps[k] * input[newest - k];
            ASSERT_NEAR(out[i], expected, 1e-6) << "output " << o;
        }
    }
    // 20000 inputs give exactly 5000 outputs, none held back.
    EXPECT_EQ(o, input.size() / AntiAliasDecimator::kFactor);
}
