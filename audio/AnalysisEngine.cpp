#include "audio/AnalysisEngine.h"

#include "audio/AudioFormat.h"
#include "audio/AudioIO.h"
#include "model/AppConfig.h"
#include "platform/Singletons.h"

#include <algorithm>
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
        const float estimate = m_estimator.Process(window);
        // A window of a size the estimator cannot take gives -1, which must not reach the filters.
        if (estimate >= 0.0f) {
            const float filtered = m_jumpFilter.Filter(estimate);
            // Averaging across an accepted jump would show a pitch between the old note and the new one.
            const double smoothed = m_jumpFilter.Jumped() ? m_smoother.Restart(filtered) : m_smoother.Push(filtered);
            m_frequency = static_cast<float>(smoothed);
        }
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

float ComputeAcRms(const std::vector<float>& values)
{
    // An empty block has no level, not a mean of nothing.
    return values.empty() ? 0.0f : AcRms(values);
}

float AcRms(const std::vector<float>& window)
{
    double sum = 0.0;
    for (float v : window)
        sum += v;
    const double mean = sum / window.size();
    double squares = 0.0;
    for (float v : window) {
        const float centred = static_cast<float>(v - mean);
        squares += static_cast<double>(centred) * centred;
    }
    return static_cast<float>(std::sqrt(squares / window.size()));
}
