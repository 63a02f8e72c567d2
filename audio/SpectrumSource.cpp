/*
 * Keeps one capped value per bin, resized to the current bin count at every Update and refreshed
 * only when the engine's analysis count has moved since the last refresh.
 */
#include "audio/SpectrumSource.h"

#include "audio/AnalysisEngine.h"
#include "audio/AudioFormat.h"
#include "model/AppConfig.h"
#include "platform/Singletons.h"

SpectrumSource::SpectrumSource()
    : m_binCount(SpectrumBinCount(AppConfigInstance().MaxFrequency))
    , m_values(m_binCount > 0 ? m_binCount : 0, 0.0f)
{
    // A new bin count takes effect only at the next Update's resize.
    AppConfigInstance().SetMaxFrequencyListener([this](int hertz) { SetBinCount(SpectrumBinCount(hertz)); });
}

SpectrumSource::~SpectrumSource()
{
    AppConfigInstance().SetMaxFrequencyListener({});
}

int SpectrumSource::SetBinCount(int n)
{
    m_binCount = n;
    return n;
}

std::vector<float>& SpectrumSource::Update(const std::vector<float>& window)
{
    // A bin count below 1 leaves no values.
    m_values.resize(m_binCount > 0 ? m_binCount : 0, 0.0f);
    const int analysisCount = AnalysisEngineInstance().GetAnalysisCount();
    if (m_lastAnalysisCount == analysisCount)
        return m_values;
    // A window no longer than the bin count leaves the old values, yet the count is still
    // recorded, so they stay until the next analysis.
    if (m_binCount >= 1 && static_cast<int>(window.size()) > m_binCount) {
        for (int i = 0; i < m_binCount; ++i) {
            const float value = window[i] / m_scale;
            // Only the top is capped: 250 becomes 1, 40 becomes 0.4.
            m_values[i] = value > 1.0f ? 1.0f : value;
        }
    }
    m_lastAnalysisCount = analysisCount;
    return m_values;
}

std::vector<float>& SpectrumSource::GetSpectrum()
{
    return Update(AnalysisEngineInstance().GetAnalysedSamples());
}

SpectrumSource& SpectrumSourceInstance()
{
    return Singleton<SpectrumSource>::Instance();
}
