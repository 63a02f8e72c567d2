/*
 * Installs this fake as the clock source for its lifetime, and throws after putting back any
 * source already installed.
 */
#include "tests/support/FakeClock.h"

#include <stdexcept>

FakeClock::FakeClock(std::int64_t startMs) : m_nowMs(startMs)
{
    if (const ClockSource* previous = SetClockSource(this)) {
        SetClockSource(previous);
        throw std::logic_error("FakeClock: one is already installed");
    }
}

FakeClock::~FakeClock()
{
    SetClockSource(nullptr);
}
