/*
 * Tests RunWithinBound, which runs a call under a time bound with a clean-up action. It answers
 * true when the call ends in time, and then no clean-up runs. It answers false once the bound
 * passes without holding the caller, and the clean-up runs only after the late call returns.
 */
#include "platform/BoundedCall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

namespace {

using namespace std::chrono_literals;

TEST(BoundedCall, ACallThatEndsInTimeHasRunAndNoCleanupFollows)
{
    int result = 0;
    bool cleaned = false;
    EXPECT_TRUE(RunWithinBound([&] { result = 42; }, [&] { cleaned = true; }, 10s));
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(cleaned);
}

TEST(BoundedCall, ACallThatHangsIsLeftAfterTheBoundAndCleansUpWhenItComesBack)
{
    // The promises are shared_ptrs captured by value, so the hanging call and its clean-up can
    // still use them after RunWithinBound has returned.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto cleaned = std::make_shared<std::promise<void>>();
    std::future<void> cleanedDone = cleaned->get_future();

    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunWithinBound([released] { released.wait(); }, [cleaned] { cleaned->set_value(); }, 50ms));
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, 50ms);
    EXPECT_LT(waited, 10s) << "the caller waited for the hanging call";

    // Right after the return the clean-up must still be pending, because the call is blocked on
    // released until set_value below.
    EXPECT_EQ(cleanedDone.wait_for(0ms), std::future_status::timeout) << "cleaned up before the call came back";
    release->set_value();
    EXPECT_EQ(cleanedDone.wait_for(10s), std::future_status::ready) << "no clean-up after the late call";
}

} // namespace
