#pragma once

#include <chrono>
#include <functional>

// Runs call on a thread of its own and waits at most `bound` for it to end; true when it ended in
// time. A call that overruns is left to end on its own, and lateCleanup (may be empty) then runs on
// its thread: the caller has gone on, so neither may touch anything the caller owns (capture by
// value or shared_ptr). For library calls that may hang on a device or server that is gone.
bool RunWithinBound(std::function<void()> call, std::function<void()> lateCleanup, std::chrono::milliseconds bound);
