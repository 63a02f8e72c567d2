#include "audio/ReferenceTone.h"

#include "audio/PiecewiseLinearMap.h"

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

} // namespace
