#include "audio/ReferenceTone.h"

#include "audio/PiecewiseLinearMap.h"
#include "tests/support/RigAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

TEST(ReferenceTone, RepeatsTheShortestSeamlessLoopOrPlaysAPlainSine)
{
    struct Case {
        float hertz;
        int loop;  // samples; 0: a plain sine
    };
    // 441 Hz fits 100 samples exactly; 20 Hz has no rising zero near a whole period below 1000.
    for (const Case& c : {Case{441.0f, 100}, Case{882.0f, 50}, Case{20.0f, 0}, Case{1.0f, 0}}) {
        SCOPED_TRACE(c.hertz);
        const ReferenceTone tone(c.hertz, PiecewiseLinearMap());
        EXPECT_EQ(tone.GetLoopLength(), c.loop);
        const std::vector<float> samples = tone.Render();
        ASSERT_FALSE(samples.empty());
        EXPECT_LE(samples.size(), static_cast<std::size_t>(ReferenceTone::kLongestLoop));
        if (c.loop > 0) {
            EXPECT_EQ(samples.size() % static_cast<std::size_t>(c.loop), 0u);
            EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + c.loop, samples.end() - c.loop));
        }
    }
}

TEST(ReferenceTone, TheCurvesLoudnessIsCappedAtThirtyDecibels)
{
    const PiecewiseLinearMap curve{{100.0f, 20.0f}, {1000.0f, 30.0f}, {2000.0f, 60.0f}};
    struct Case {
        float hertz;
        float gain;
    };
    // dB over 30 as a factor: 20 dB is 10 of 30; 25 dB 17.78 of 30; 45 dB is capped.
    for (const Case& c : {Case{100.0f, 1.0f / 3.0f}, Case{550.0f, 0.5927f}, Case{1500.0f, 1.0f}}) {
        SCOPED_TRACE(c.hertz);
        const ReferenceTone tone(c.hertz, curve);
        EXPECT_NEAR(tone.GetGain(), c.gain, 1e-3);
        const std::vector<float> samples = tone.Render();
        float peak = 0.0f;
        for (float s : samples)
            peak = std::max(peak, std::abs(s));
        EXPECT_NEAR(peak, c.gain, 2e-3);
    }
}

// Cents between two frequencies.
double Cents(double heard, double wanted)
{
    return 1200.0 * std::log2(heard / wanted);
}

TEST(ReferenceTone, SoundsAtTheTargetAndRunsOnIntoItsOwnStart)
{
    // From the bass's low E to the top of the targets; most of them come back near a rising zero
    // only after a stretch whose own pitch is cents away.
    for (float hertz : {41.2f, 82.41f, 110.0f, 146.83f, 293.66f, 440.0f, 441.5f, 1000.0f, 3520.0f, 6645.0f}) {
        SCOPED_TRACE(hertz);
        const ReferenceTone tone(hertz, PiecewiseLinearMap());
        const std::vector<float> samples = tone.Render();
        ASSERT_EQ(samples.size(), static_cast<std::size_t>(tone.GetLength()));
        EXPECT_LE(samples.size(), static_cast<std::size_t>(ReferenceTone::kLongestLoop));
        EXPECT_GT(samples.size(), static_cast<std::size_t>(ReferenceTone::kLongestLoop - ReferenceTone::kRate / hertz));
        EXPECT_EQ(samples[0], 0.0f);
        EXPECT_GT(samples[1], 0.0f) << "it starts rising";

        // Counted from the rendered samples: once through, and twice, across the seam.
        EXPECT_NEAR(Cents(rig::ZeroCrossingFrequency(samples, ReferenceTone::kRate), hertz), 0.0, 0.2);
        std::vector<float> twice(samples);
        twice.insert(twice.end(), samples.begin(), samples.end());
        EXPECT_NEAR(Cents(rig::ZeroCrossingFrequency(twice, ReferenceTone::kRate), hertz), 0.0, 0.2);

        // Every sample, the seam's included, lies on one sine: no jump and no rounding noise.
        const double cyclesPerSample = static_cast<double>(tone.GetPeriods()) / samples.size();
        double worst = 0.0;
        for (std::size_t i = 0; i <= samples.size(); ++i) {
            const double wanted = tone.GetGain() * std::sin(2.0 * M_PI * cyclesPerSample * static_cast<double>(i));
            worst = std::max(worst, std::abs(samples[i % samples.size()] - wanted));
        }
        EXPECT_LT(worst, 1e-5);
    }
}

} // namespace
