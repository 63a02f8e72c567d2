/*
 * Runs a call on a detached thread and waits at most the bound on a condition variable. CallState
 * is shared by both sides and records whether the call ended and whether the waiter gave up. The
 * thread checks givenUp under the mutex to decide whether to run lateCleanup.
 */
#include "platform/BoundedCall.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

struct CallState {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool givenUp = false;
};

} // namespace

bool RunWithinBound(std::function<void()> call, std::function<void()> lateCleanup, std::chrono::milliseconds bound)
{
    auto state = std::make_shared<CallState>();
    // The call is held in a shared_ptr so that it is still available to run directly if starting
    // the thread throws after run was moved.
    auto shared = std::make_shared<std::function<void()>>(std::move(call));
    auto run = [state, shared, lateCleanup = std::move(lateCleanup)] {
        (*shared)();
        std::unique_lock<std::mutex> lock(state->mutex);
        state->done = true;
        if (state->givenUp) {
            lock.unlock();
            if (lateCleanup)
                lateCleanup();
            return;
        }
        state->ended.notify_one();
    };
    try {
        std::thread(std::move(run)).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the call runs here, unbounded, rather than not at all.
        (*shared)();
        return true;
    }
    std::unique_lock<std::mutex> lock(state->mutex);
    if (state->ended.wait_for(lock, bound, [&] { return state->done; }))
        return true;
    // This is set while the wait's lock is still held, so a thread finishing later is sure to see
    // it and run lateCleanup.
    state->givenUp = true;
    return false;
}
