#include "audio/ReferenceTone.h"

#include "audio/PiecewiseLinearMap.h"
#include "audio/SignalUtilities.h"
#include "audio/ToneGenerator.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLoopTolerance = 0.009f;
constexpr int kLoopSearchLimit = 1000;        // samples
constexpr float kMsPerSample = 1000.0f / ReferenceTone::kRate;
constexpr float kPlainToneMs = 441000.0f;  // capped to 10 s by the generator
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

std::vector<float> ReferenceTone::Render() const
{
    std::vector<float> tone;
    if (m_loop <= 0) {
        ToneGenerator(m_frequency, kPlainToneMs, kRate, tone, SineWave);
    } else {
        ToneGenerator(m_frequency, static_cast<float>(m_loop) * kMsPerSample, kRate, tone, SineWave);
        tone.resize(std::min<std::size_t>(static_cast<std::size_t>(m_loop), tone.size()));
    }
    for (float& sample : tone)
        sample *= m_gain;
    if (m_loop <= 0)
        return tone;
    const int repeats = kLongestLoop / m_loop;
    std::vector<float> samples;
    samples.reserve(tone.size() * static_cast<std::size_t>(repeats));
    for (int i = 0; i < repeats; ++i)
        samples.insert(samples.end(), tone.begin(), tone.end());
    return samples;
}
