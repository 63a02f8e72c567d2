/*
 * Polls a condition against the steady clock, so the wait is measured in real time. PumpUntil
 * makes the step pump the event loop, so window events are handled between checks.
 */
#include "tests/support/PollUntil.h"

#include "platform/EventLoop.h"

#include <chrono>
#include <thread>

bool PollUntil(const std::function<bool()>& done, std::int64_t patienceMs, int pauseMs,
               const std::function<void()>& step)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    // A zero or negative patience returns false without calling step or done.
    while (std::chrono::steady_clock::now() < deadline) {
        if (step)
            step();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    return false;
}

bool PumpUntil(const std::function<bool()>& done, std::int64_t patienceMs, int pauseMs)
{
    return PollUntil(done, patienceMs, pauseMs, [] { PumpEvents(); });
}
