#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// For calls that must answer at once but would wait for good when faulty (an open() on a FIFO
// without a writer): run in a forked child, a hang fails the test rather than holding it.

// Generous: the calls this is for answer in microseconds, and their fault never answers at all.
constexpr std::int64_t kChildPatienceMs = 20000;

// Runs scenario in a forked child, which ends with the scenario's answer as its exit status (keep
// it within 0..255; no test assertions in there). The status; none when the child did not end
// within patienceMs (it is killed then) or died of a signal.
std::optional<int> RunInChild(const std::function<int()>& scenario, std::int64_t patienceMs = kChildPatienceMs);
