#pragma once

#include <cstdint>

// Milliseconds on a monotonic clock, from an arbitrary start. The program uses this wherever
// elapsed time matters; the C library's clock() measures processor time here and is never used.
std::int64_t NowMs();

// While one exists, NowMs() returns this clock's time instead of the real one. For tests; GUI
// thread only, and at most one at a time.
class FakeClock {
public:
    explicit FakeClock(std::int64_t startMs = 0);
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void Advance(std::int64_t ms) { m_nowMs += ms; }
    void Set(std::int64_t ms) { m_nowMs = ms; }
    std::int64_t Now() const { return m_nowMs; }

private:
    std::int64_t m_nowMs;
};
