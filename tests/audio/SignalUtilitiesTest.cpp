/*
 * Checks the signal helpers against small tables of inputs and expected results: the loop-point
 * search for a sine, clamped linear interpolation in PiecewiseLinearMap, and the numeric routines.
 */
#include "audio/SignalUtilities.h"

#include "audio/PiecewiseLinearMap.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(SignalUtilities, FindSineLoopPointStopsNearZeroOnARisingSlope)
{
    struct Case {
        float hz;
        int limit;
        int expected;
    };
    // With 440 Hz the four-period point lies past a limit of 400, so 0 comes back, as it does for
    // limits too small or negative.
    const Case cases[] = {
        {441.0f, 1000, 101},  // one period of 100 samples
        {440.0f, 1000, 402},  // four periods of 100.23 samples
        {63.0f, 1000, 2},     // the first sample is already within the tolerance
        {440.0f, 400, 0},     // nothing below the limit
        {441.0f, 2, 0},
        {441.0f, -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz below " << c.limit);
        EXPECT_EQ(FindSineLoopPoint(c.hz, 44100, 0.009f, c.limit), c.expected);
    }
}

TEST(SignalUtilities, PiecewiseLinearLookupInterpolatesAndClamps)
{
    // 550 lies halfway between the two points, so it maps to -5; inputs outside the points clamp
    // to the nearest end value.
    const PiecewiseLinearMap curve = {{100.0f, -10.0f}, {1000.0f, 0.0f}};
    struct Case {
        float x, expected;
    };
    const Case cases[] = {{50, -10}, {100, -10}, {550, -5}, {1000, 0}, {5000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_FLOAT_EQ(curve.Lookup(c.x), c.expected);
    }
    // Set on the copy adds a point at 2000, so 1500 lies halfway between 0 and 10; the original
    // still clamps to 0.
    PiecewiseLinearMap copy = curve;
    copy.Set(2000.0f, 10.0f);
    EXPECT_FLOAT_EQ(copy.Lookup(1500.0f), 5.0f);
    EXPECT_FLOAT_EQ(curve.Lookup(1500.0f), 0.0f) << "a copy has its own points";
    EXPECT_FLOAT_EQ(PiecewiseLinearMap().Lookup(1.0f), 0.0f);
}

TEST(SignalUtilities, NumericRoutines)
{
    // The result is strictly above the input, so 8 gives 16. Past the largest power allowed by the
    // second argument, the result is 0.
    EXPECT_EQ(NextPowerOfTwoAbove(5, 10), 8);
    EXPECT_EQ(NextPowerOfTwoAbove(8, 10), 16);
    EXPECT_EQ(NextPowerOfTwoAbove(-3, 10), 1);
    EXPECT_EQ(NextPowerOfTwoAbove(600, 10), 0) << "512 is the largest of ten";
    EXPECT_EQ(NextPowerOfTwoAbove(2000000000, 40), 0);

    // 7/4 = 1.75 lies 0.25 from 2, and 3/2 lies 0.5 from either neighbour; a zero divisor gives 1.
    EXPECT_FLOAT_EQ(DistanceToNearestWhole(5, 4), 0.25f);
    EXPECT_FLOAT_EQ(DistanceToNearestWhole(7, 4), 0.25f);
    EXPECT_FLOAT_EQ(DistanceToNearestWhole(3, 2), 0.5f);
    EXPECT_FLOAT_EQ(DistanceToNearestWhole(3, 0), 1.0f);

    float a[] = {5, 7, 9};
    const float b[] = {1, 2, 3};
    // Only the first two elements are changed; a[2] keeps its 9.
    SubtractInPlace(a, b, 2);
    EXPECT_EQ(a[0], 4);
    EXPECT_EQ(a[1], 5);
    EXPECT_EQ(a[2], 9);

    EXPECT_NEAR(NewtonSquareRoot(2.0f), std::sqrt(2.0f), 1e-6);
    EXPECT_NEAR(NewtonSquareRoot(9.0f), 3.0f, 1e-5);
    EXPECT_NEAR(AreaCosh(1.0f), 0.0f, 1e-6);
    EXPECT_NEAR(AreaCosh(10.0f), std::acosh(10.0), 1e-5);
}
