#pragma once

#include <cstdint>

// Milliseconds on a monotonic clock, from an arbitrary start. The program uses this wherever
// elapsed time matters; the C library's clock() measures processor time here and is never used.
std::int64_t NowMs();

// A stand-in for the real clock (tests install one, tests/support/FakeClock.h): while one is
// installed, NowMs() returns its time.
class ClockSource {
public:
    virtual std::int64_t Now() const = 0;

protected:
    ~ClockSource() = default;
};

// Installs source (null: the real clock again) and returns the one it replaces. GUI thread only.
const ClockSource* SetClockSource(const ClockSource* source);
