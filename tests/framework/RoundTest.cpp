/*
 * Checks that Round sends exact halves away from zero on both sides, up to 1000000.5, while floats
 * just under a half, such as 0.49999997f and 1.4999999f, still round toward zero.
 */
#include "framework/Round.h"

#include <gtest/gtest.h>

TEST(Round, GoesHalfAwayFromZeroWithoutFloatCarry)
{
    struct Case {
        float value;
        int rounded;
    };
    const Case cases[] = {{0.0f, 0},          {2.5f, 3},         {-2.5f, -3},     {0.5f, 1},    {-0.5f, -1},
                          {0.49999997f, 0},   {-0.49999997f, 0}, {1.4999999f, 1}, {2.4f, 2},    {-2.6f, -3},
                          {1000000.5f, 1000001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Round(c.value), c.rounded);
    }
}
