/*
 * Checks SerialWorker. Post queues jobs that run one at a time, in order, on a thread other than
 * the owner's. Each job returns a continuation that only RunFinished, called on the owner's
 * thread, runs. Destroying the worker waits up to its time bound for posted jobs and drops their
 * continuations. A job still running when the bound passes is left to finish alone.
 */
#include "platform/SerialWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Runs the owner's side until done or the patience runs out.
template <class Done>
bool RunUntil(SerialWorker& worker, Done done)
{
    // A broken worker then fails the test instead of hanging it. Continuations arrive only through
    // RunFinished, so the loop keeps calling it.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        worker.RunFinished();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(SerialWorker, JobsRunInTurnOffTheOwnersThreadAndTheirOutcomesComeBackInOrderOnTheOwnersThread)
{
    SerialWorker worker(10s);
    const std::thread::id owner = std::this_thread::get_id();
    std::mutex mutex;
    std::vector<int> ran;        // by the worker
    std::vector<int> continued;  // by the owner
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> onOwner{false};
    constexpr int kJobs = 20;
    for (int i = 0; i < kJobs; ++i) {
        worker.Post([&, i] {
            // fetch_add returns the earlier count, so nonzero means another job was still inside.
            overlapped = overlapped || running.fetch_add(1) != 0;
            onOwner = onOwner || std::this_thread::get_id() == owner;
            std::this_thread::sleep_for(1ms);
            {
                std::lock_guard<std::mutex> lock(mutex);
                ran.push_back(i);
            }
            running.fetch_sub(1);
            // The continuation captures the test's locals by reference. RunUntil waits for all 20
            // continuations before those locals leave scope.
            return [&, i] {
                EXPECT_EQ(std::this_thread::get_id(), owner);
                continued.push_back(i);
            };
        });
    }
    // Jobs may already have finished, but nothing returns before RunFinished is called.
    EXPECT_TRUE(continued.empty()) << "an outcome came back without being asked for";
    ASSERT_TRUE(RunUntil(worker, [&] { return continued.size() == kJobs; }));
    EXPECT_FALSE(overlapped) << "two jobs ran at once";
    EXPECT_FALSE(onOwner) << "a job ran on the owner's thread";
    std::vector<int> expected;
    for (int i = 0; i < kJobs; ++i)
        expected.push_back(i);
    // ran is written on the worker's thread, so it is read under the same mutex.
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(continued, expected);
}

TEST(SerialWorker, GoingWaitsForTheJobsPostedWithinTheBoundAndDropsTheirOutcomes)
{
    // The jobs hold these counters by shared_ptr, so they stay valid whenever the jobs run.
    auto ran = std::make_shared<std::atomic<int>>(0);
    auto continued = std::make_shared<std::atomic<int>>(0);
    {
        SerialWorker worker(10s);
        for (int i = 0; i < 3; ++i)
            worker.Post([ran, continued] {
                std::this_thread::sleep_for(5ms);
                ++*ran;
                return [continued] { ++*continued; };
            });
    }
    // The destructor waited for all three 5 ms jobs, well inside the 10 s bound.
    EXPECT_EQ(ran->load(), 3) << "a job posted before the end did not run";
    // RunFinished was never called, so the destructor discarded every continuation.
    EXPECT_EQ(continued->load(), 0);
}

TEST(SerialWorker, AJobThatHangsIsLeftWhenTheBoundPassesAndEndsOnItsOwn)
{
    // The job copies these shared_ptrs, so it owns the promise it waits on even after being
    // abandoned.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> endedDone = ended->get_future();

    const auto started = std::chrono::steady_clock::now();
    {
        // The 50 ms bound passes while the job is still blocked on released.
        SerialWorker worker(50ms);
        worker.Post([released, ended] {
            released.wait();
            ended->set_value();
            return SerialWorker::Continuation{};
        });
    }
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_LT(waited, 10s) << "the owner waited for the hanging job";
    // Still blocked: the worker left the job running rather than ending it.
    EXPECT_EQ(endedDone.wait_for(0ms), std::future_status::timeout);
    release->set_value();
    // Releasing it lets the abandoned job finish on its own thread.
    EXPECT_EQ(endedDone.wait_for(10s), std::future_status::ready) << "the job left behind did not end";
}

} // namespace
