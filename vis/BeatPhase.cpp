#include "vis/BeatPhase.h"

#include "audio/Wave.h"

#include <cmath>

namespace {
constexpr float kRestingPhase = 1.0f;
constexpr int kStreamActive = 1;
} // namespace

float BeatPhase(const Wave& output, float t, float period)
{
    if (output.IsActive() != kStreamActive)
        return kRestingPhase;
    return PeriodPhase(t, period);
}

float PeriodPhase(float t, float period)
{
    if (t == 0.0f)
        return kRestingPhase;
    // A zero tempo or a damaged stream time would otherwise divide by zero or truncate inf.
    if (!(period > 0.0f) || !std::isfinite(period) || !std::isfinite(t))
        return kRestingPhase;
    const float q = 1.0f / period;
    return q * (t - std::trunc(t * q) * period);
}
