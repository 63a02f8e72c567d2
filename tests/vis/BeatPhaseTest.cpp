#include "vis/BeatPhase.h"

#include "audio/Wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(BeatPhase, IsTheFractionOfThePeriodElapsed)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float t, period, expected;
    } cases[] = {
        {1.25f, 0.5f, 0.5f},
        {0.1f, 0.4f, 0.25f},
        {0.0f, 0.5f, 1.0f},    // the start counts as a whole beat
        {2.0f, 0.5f, 0.0f},
        // No tempo, or a damaged time, rests like a stopped stream instead of dividing by zero.
        {1.0f, 0.0f, 1.0f},
        {1.0f, -0.5f, 1.0f},
        {1.0f, nan, 1.0f},
        {1.0f, inf, 1.0f},
        {nan, 0.5f, 1.0f},
        {inf, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " / " << c.period);
        EXPECT_NEAR(PeriodPhase(c.t, c.period), c.expected, 1e-6);
    }
}

TEST(BeatPhase, IsOneWhileTheStreamIsNotRunning)
{
    const WaveOut stopped(44100, 512, false);
    EXPECT_EQ(BeatPhase(stopped, 1.25f, 0.5f), 1.0f);
}
