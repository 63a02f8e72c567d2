#include "platform/Clock.h"

#include <chrono>
#include <stdexcept>

namespace {
FakeClock* g_fake = nullptr;
}

std::int64_t NowMs()
{
    if (g_fake)
        return g_fake->Now();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

FakeClock::FakeClock(std::int64_t startMs) : m_nowMs(startMs)
{
    if (g_fake)
        throw std::logic_error("FakeClock: one is already installed");
    g_fake = this;
}

FakeClock::~FakeClock()
{
    g_fake = nullptr;
}
