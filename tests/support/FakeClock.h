#pragma once

#include "platform/Clock.h"

#include <cstdint>

// While one exists, NowMs() returns this clock's time instead of the real one. GUI thread only,
// and at most one at a time.
class FakeClock : public ClockSource {
public:
    explicit FakeClock(std::int64_t startMs = 0);
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void Advance(std::int64_t ms) { m_nowMs += ms; }
    void Set(std::int64_t ms) { m_nowMs = ms; }
    std::int64_t Now() const override { return m_nowMs; }

private:
    std::int64_t m_nowMs;
};
