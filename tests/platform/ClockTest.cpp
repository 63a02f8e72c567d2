/*
 * Tests that NowMs advances in real milliseconds and that a FakeClock replaces it while it lives.
 * Set and Advance move the fake time, and a second FakeClock made during that time throws
 * std::logic_error.
 */
#include "platform/Clock.h"

#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Clock, RealClockIsMonotonicAndInMilliseconds)
{
    const auto before = NowMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto after = NowMs();
    EXPECT_GE(after - before, 20);
}

TEST(Clock, FakeClockReplacesTheRealOneWhileItLives)
{
    {
        FakeClock fake(1000);
        EXPECT_EQ(NowMs(), 1000);
        fake.Advance(15);
        EXPECT_EQ(NowMs(), 1015);
        fake.Set(5);
        EXPECT_EQ(NowMs(), 5);
        EXPECT_THROW(FakeClock second, std::logic_error);
    }
    // Back on the real clock, the time reads past the last fake time.
    EXPECT_GT(NowMs(), 1015);
}
