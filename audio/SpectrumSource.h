#pragma once

#include <vector>

// The spectrum display's feed: one value in 0..1 per 5.38 Hz analysis bin below AppConfig's
// MaxFrequency (502 bins up to 2700 Hz), refreshed from AnalysisEngine only after a new analysis.
// The values are the magnitudes divided by 100 and capped at 1 after an analysis that passed the
// level gate, the captured samples divided likewise after one that did not. GUI thread.
class SpectrumSource {
public:
    // Sizes the bins from AppConfig's MaxFrequency and becomes AppConfig's max-frequency listener.
    SpectrumSource();
    ~SpectrumSource();
    SpectrumSource(const SpectrumSource&) = delete;
    SpectrumSource& operator=(const SpectrumSource&) = delete;

    // The values follow at the next refresh. Returns n.
    int SetBinCount(int n);

    // Refreshes the values from the window when the engine has analysed since the last refresh.
    std::vector<float>& Update(const std::vector<float>& window);
    // Analyses a pending window, then Update with the engine's working window.
    std::vector<float>& GetSpectrum();
    std::vector<float>& GetValues() { return GetSpectrum(); }

private:
    int m_binCount;
    float m_scale = 100.0f;
    std::vector<float> m_values;
    int m_lastAnalysisCount = 0;
};

SpectrumSource& SpectrumSourceInstance();
