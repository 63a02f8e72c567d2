#pragma once

// The one audio format of the program: mono capture at 44100 Hz in buffers of 512 frames,
// decimated 4:1 to the 11025 Hz analysis rate, analysed in windows of 2048 samples.
namespace AudioFormat {

constexpr int kCaptureRate = 44100;         // Hz
constexpr int kCaptureBlockFrames = 512;    // frames per capture buffer
constexpr int kDecimation = 4;
constexpr int kAnalysisRate = kCaptureRate / kDecimation;  // Hz
constexpr int kAnalysisWindow = 2048;       // samples at kAnalysisRate

static_assert(kAnalysisRate * kDecimation == kCaptureRate, "the decimation divides the capture rate");

} // namespace AudioFormat

// How many bins of the analysis spectrum lie below topFrequency (Hz): kAnalysisWindow /
// (kAnalysisRate / topFrequency) in extended precision, rounded half away from zero; 0 for 0 Hz.
int SpectrumBinCount(int topFrequency);
