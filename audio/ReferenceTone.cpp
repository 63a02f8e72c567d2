#include "audio/ReferenceTone.h"

#include "audio/PiecewiseLinearMap.h"
#include "audio/SignalUtilities.h"
#include "audio/ToneGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr float kLoopTolerance = 0.009f;
constexpr int kLoopSearchLimit = 1000;        // samples
constexpr double kTwoPi = 6.283185307179586;
constexpr float kGainCeiling = 30.0f;

} // namespace

ReferenceTone::ReferenceTone(float frequency, const PiecewiseLinearMap& loudness)
    : m_frequency(frequency)
{
    const int loop = FindSineLoopPoint(frequency, kRate, kLoopTolerance, kLoopSearchLimit) - 1;
    // The search also accepts the first samples of a slow sine, which are close to 0 and rising: a
    // loop shorter than one period is no loop.
    if (loop > 0 && loop < kLongestLoop && static_cast<double>(loop) * frequency / kRate > 0.5)
        m_loop = loop;
    const float decibels = loudness.Lookup(frequency);
    m_gain = std::min(static_cast<float>(std::pow(10.0, decibels * 0.05)), kGainCeiling) / kGainCeiling;
}

long ReferenceTone::GetPeriods() const
{
    const double periods = std::floor(static_cast<double>(m_frequency) * kLongestLoop / kRate);
    return periods >= 1.0 && periods <= kLongestLoop ? static_cast<long>(periods) : 0;
}

int ReferenceTone::GetLength() const
{
    const long periods = GetPeriods();
    if (periods == 0)
        return kLongestLoop;
    const long length = std::lround(static_cast<double>(periods) * kRate / m_frequency);
    return static_cast<int>(std::clamp<long>(length, 1, kLongestLoop));
}

std::vector<float> ReferenceTone::Render() const
{
    const auto length = static_cast<std::int64_t>(GetLength());
    const std::int64_t periods = GetPeriods();
    std::vector<float> samples(static_cast<std::size_t>(length));
    // Whole numbers keep the phase exact over the whole tone, and the last sample runs on into the
    // first exactly as any sample into the next. Without whole periods it is silence.
    for (std::int64_t i = 0; i < length; ++i) {
        const double cycle = static_cast<double>(i * periods % length) / static_cast<double>(length);
        samples[static_cast<std::size_t>(i)] = static_cast<float>(SineWave(static_cast<float>(cycle * kTwoPi))) * m_gain;
    }
    return samples;
}
