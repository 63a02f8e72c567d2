/*
 * Gives the installed clock source's time when there is one, otherwise milliseconds on the steady
 * clock.
 */
#include "platform/Clock.h"

#include <chrono>
#include <utility>

namespace {
const ClockSource* g_source = nullptr;
}

std::int64_t NowMs()
{
    if (g_source)
        return g_source->Now();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const ClockSource* SetClockSource(const ClockSource* source)
{
    return std::exchange(g_source, source);
}
