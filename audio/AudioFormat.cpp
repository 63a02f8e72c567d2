/*
 * For example, a top of 1000 Hz gives 2048 / 11.025 ≈ 185.8, which rounds to 186 bins.
 */
#include "audio/AudioFormat.h"

#include <cmath>

int SpectrumBinCount(int topFrequency)
{
    const long double window = AudioFormat::kAnalysisWindow;
    const long double rate = AudioFormat::kAnalysisRate;
    return static_cast<int>(std::round(window / (rate / topFrequency)));
}
