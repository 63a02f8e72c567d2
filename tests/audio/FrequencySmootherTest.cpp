#include "audio/FrequencySmoother.h"

#include "tests/audio/AllocationCounter.h"

#include <gtest/gtest.h>

TEST(FrequencySmoother, SeedsWithTheOldestAndWeighsTheNewest)
{
    FrequencySmoother smoother;
    EXPECT_EQ(smoother.Average(), 0.0);
    EXPECT_DOUBLE_EQ(smoother.Push(100.0), 100.0);
    EXPECT_NEAR(smoother.Push(200.0), 2.0 / 3.0 * 200.0 + 1.0 / 3.0 * 100.0, 1e-9);
}

TEST(FrequencySmoother, ForgetsAllButTheNewestTen)
{
    FrequencySmoother smoother;
    smoother.Push(1000.0);
    for (int i = 0; i < 9; ++i)
        EXPECT_GT(smoother.Push(440.0), 440.0);
    // The eleventh push drops the outlier: ten equal values average to that value.
    EXPECT_DOUBLE_EQ(smoother.Push(440.0), 440.0);

    // An independent computation of the exponential average over a full history.
    FrequencySmoother ramp;
    double result = 0.0;
    for (int i = 1; i <= 12; ++i)
        result = ramp.Push(i);
    const double alpha = 2.0 / 11.0;
    double y = 3.0;
    for (int v = 3; v <= 12; ++v)
        y = alpha * v + (1.0 - alpha) * y;
    EXPECT_NEAR(result, y, 1e-9);
}

TEST(FrequencySmoother, RestartForgetsTheOldNote)
{
    FrequencySmoother smoother;
    for (int i = 0; i < 10; ++i)
        smoother.Push(220.0);
    EXPECT_DOUBLE_EQ(smoother.Restart(440.0), 440.0);
    EXPECT_DOUBLE_EQ(smoother.Average(), 440.0);
    // From there it averages as from a fresh start: seeded with 440, then 450 weighed by 2/3.
    EXPECT_NEAR(smoother.Push(450.0), 2.0 / 3.0 * 450.0 + 1.0 / 3.0 * 440.0, 1e-9);
}

TEST(FrequencySmoother, PushAndRestartAllocateNothing)
{
    FrequencySmoother smoother;
    StartCountingAllocations();
    for (int i = 0; i < 1000; ++i)
        i % 100 ? smoother.Push(440.0 + i % 7) : smoother.Restart(440.0);
    EXPECT_EQ(StopCountingAllocations(), 0);
}
