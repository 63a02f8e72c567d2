#include "audio/AnalysisEngine.h"

#include "audio/AudioFormat.h"
#include "audio/AudioIO.h"
#include "model/AppConfig.h"
#include "platform/Singletons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

// The estimator's set-up: real input, 0.01 Hz resolution, the analysis rate, 16 Hz peaks, the
// magnitude spectrum left in the window, window function 4.
constexpr float kResolutionHz = 0.01f;
constexpr float kSampleRate = AudioFormat::kAnalysisRate;
constexpr float kPeakWidthHz = 16.0f;
constexpr int kWindowFunctionId = 4;
constexpr int kEstimatorMode = 2;
// Analyses under the level gate in a row that make a pause: one alone may be a held note flickering
// about the threshold.
constexpr int kMinPausePolls = 2;
constexpr int kLevelSegments = 8;
constexpr int kOuterSegments = 2;  // on either side: the quarters where the analysis window weighs little
constexpr double kMaxLevelStepDb = 12.0;
const double kMaxLevelStepPower = std::pow(10.0, kMaxLevelStepDb / 10.0);

double Mean(const std::vector<float>& values)
{
    double sum = 0.0;
    for (float v : values)
        sum += v;
    return sum / values.size();
}

} // namespace

AnalysisEngine::AnalysisEngine()
{
    m_incoming.reserve(kWindowLength);
    // They take tens of milliseconds, which the first frame drawn need not wait for. Without a
    // thread to spare, the first set-up makes them.
    try {
        m_tablesReady = std::async(std::launch::async, PrepareStoredKernels);
    } catch (const std::system_error&) {
    }
}

void AnalysisEngine::SetSamples(const float* samples, int count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_incoming.assign(samples, samples + std::max(count, 0));
    m_pending.store(true);
}

void AnalysisEngine::AnalysePending()
{
    // Cleared before the copy, so that a window arriving during the analysis stays pending.
    if (!m_pending.exchange(false))
        return;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_working = m_incoming;
    }
    Analyse(m_working);
}

float AnalysisEngine::GetFrequency()
{
    AnalysePending();
    return m_frequency;
}

std::vector<float>& AnalysisEngine::GetAnalysedSamples()
{
    AnalysePending();
    return m_working;
}

void AnalysisEngine::Analyse(std::vector<float>& window)
{
    if (window.empty())
        return;
    if (!m_estimator.IsInitialised()) {
        if (m_tablesReady.valid())
            m_tablesReady.get();
        m_estimator.Setup(static_cast<int>(window.size()), true, kResolutionHz, kSampleRate, kPeakWidthHz, true,
                          kWindowFunctionId, kEstimatorMode);
    }
    const float threshold = static_cast<float>(AppConfigInstance().Threshold);
    if (IsLevelAboveThreshold(window, threshold)) {
        // Judged before the estimate replaces the samples by their spectrum.
        const bool steady = IsLevelSteady(window);
        const float estimate = m_estimator.Process(window);
        // A window of a size the estimator cannot take gives -1, which must not reach the filters.
        if (estimate >= 0.0f && steady) {
            // A note that starts after a pause is a new note, not an outlier of the last one: it is
            // shown at once instead of after five estimates.
            if (m_quietPolls >= kMinPausePolls && !m_jumpFilter.IsNearAnchor(estimate))
                m_jumpFilter.Reset();
            m_quietPolls = 0;
            const float filtered = m_jumpFilter.Filter(estimate);
            // Averaging across an accepted jump would show a pitch between the old note and the new one.
            const double smoothed = m_jumpFilter.Jumped() ? m_smoother.Restart(filtered) : m_smoother.Push(filtered);
            m_frequency = static_cast<float>(smoothed);
        }
    } else {
        m_quietPolls = std::min(m_quietPolls + 1, kMinPausePolls);
    }
    ++m_analysisCount;
}

AnalysisEngine& AnalysisEngineInstance()
{
    return PhoenixSingleton<AnalysisEngine>::Instance();
}

double InputLevel(const std::vector<float>& samples, float gain)
{
    const double amplitude = static_cast<double>(ComputeAcRms(samples)) * gain;
    // A gain of -1 means no input control: no level, rather than the logarithm of a negative number.
    if (!(amplitude > 0.0))
        return -std::numeric_limits<double>::infinity();
    const AppConfig& config = AppConfigInstance();
    return (20.0 * std::log10(amplitude) - config.LevelOffsetDb) / config.LevelRangeDb;
}

bool IsLevelAboveThreshold(const std::vector<float>& window, float threshold)
{
    const float gain = static_cast<float>(AudioIOInstance().GetInputGain());
    return InputLevel(window, gain) * AppConfigInstance().LevelRangeDb > threshold;
}

bool IsLevelSteady(const std::vector<float>& window)
{
    const std::size_t length = window.size() / kLevelSegments;
    if (length == 0)
        return true;
    // Mean squares about the whole window's mean: a low note's period is longer than an eighth.
    const double mean = Mean(window);
    std::array<double, kLevelSegments> power{};
    for (std::size_t segment = 0; segment < power.size(); ++segment) {
        double squares = 0.0;
        for (std::size_t i = segment * length; i < (segment + 1) * length; ++i)
            squares += (window[i] - mean) * (window[i] - mean);
        power[segment] = squares / length;
    }
    const auto inner = std::minmax_element(power.begin() + kOuterSegments, power.end() - kOuterSegments);
    if (*inner.first * kMaxLevelStepPower < *inner.second)
        return false;
    return std::all_of(power.begin(), power.end(),
                       [&](double p) { return p <= *inner.second * kMaxLevelStepPower; });
}

float ComputeAcRms(const std::vector<float>& values)
{
    // An empty block has no level, not a mean of nothing.
    return values.empty() ? 0.0f : AcRms(values);
}

float AcRms(const std::vector<float>& window)
{
    const double mean = Mean(window);
    double squares = 0.0;
    for (float v : window) {
        const float centred = static_cast<float>(v - mean);
        squares += static_cast<double>(centred) * centred;
    }
    return static_cast<float>(std::sqrt(squares / window.size()));
}
