/*
 * Numeric helpers: a loop-point search on a sampled sine, a power-of-two bound, a fractional
 * distance, and small float routines.
 */
#include "audio/SignalUtilities.h"

#include <cmath>

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr int kNewtonSteps = 4;
constexpr int kLargestIntPowerOfTwo = 30;

float SineAt(int i, float step)
{
    return static_cast<float>(std::sin(static_cast<double>(i) * step));
}

} // namespace

int FindSineLoopPoint(float frequencyHz, int sampleRate, float tolerance, int limit)
{
    if (limit <= 2)
        return 0;
    const float step = static_cast<float>(frequencyHz * kTwoPi / sampleRate);
    float beforePrevious = SineAt(0, step);
    float previous = SineAt(1, step);
    for (int i = 2; i < limit; ++i) {
        const float current = SineAt(i, step);
        // The middle sample must be near zero and lie between its neighbours on a rise. At 11025
        // Hz and 44100 Hz the samples run 0, 1, 0, -1, ~0, 1, so the check succeeds at i = 5, one
        // past the crossing.
        if (std::fabs(previous) < tolerance && current > previous && beforePrevious < previous)
            return i;
        beforePrevious = previous;
        previous = current;
    }
    return 0;
}

int NextPowerOfTwoAbove(int value, int count)
{
    // Capping i at 30 keeps 1 << i within int. Value 1000 with count 12 gives 1024, and with count
    // 10 gives 0.
    for (int i = 0; i < count && i <= kLargestIntPowerOfTwo; ++i) {
        const int power = 1 << i;
        if (power > value)
            return power;
    }
    return 0;
}

float DistanceToNearestWhole(int a, int b)
{
    if (b == 0)
        return 1.0f;
    const double x = static_cast<double>(a) / b;
    const double f = x - std::trunc(x);
    return static_cast<float>(f <= 0.5 ? f : 1.0 - f);
}

void SubtractInPlace(float* a, const float* b, int count)
{
    for (int i = 0; i < count; ++i)
        a[i] -= b[i];
}

float NewtonSquareRoot(float x)
{
    // For x = 4 the steps run 2.5, 2.05, 2.0006, about 2.0000001, then 2.
    float y = (x + 1.0f) / 2.0f;
    for (int i = 0; i < kNewtonSteps; ++i)
        y = (y + x / y) / 2.0f;
    return y;
}

float AreaCosh(float x)
{
    // For x = 1 the root term is 0 and the result is ln 1 = 0.
    return static_cast<float>(std::log(x + std::sqrt(static_cast<double>(x) * x - 1.0)));
}
