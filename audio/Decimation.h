#pragma once

#include "audio/AudioFormat.h"

#include <vector>

// Reduction of 44100 Hz capture to the 11025 Hz analysis rate.

// Replaces each group of `factor` samples by its mean, written from the start of the same buffer;
// returns count / factor. A factor below 2 leaves the buffer alone and returns count. Count must be
// a whole multiple of factor. No filter precedes the average, so anything above the new Nyquist
// frequency folds back into the band.
int DecimateByAveraging(float* buffer, int factor, int count);

// 4:1 decimator with a linear-phase low-pass in front: everything above 5512.5 Hz (the Nyquist
// frequency of the output) is cut by at least 80 dB before it could fold back, while the band up to
// 4.5 kHz passes unchanged. Keeps its state between calls, so any input length works and an
// output sample follows every fourth input sample, as with the plain average: 512 frames give 128
// samples. Delay 2.5 ms. Not thread-safe: one caller (the audio thread).
class AntiAliasDecimator {
public:
    static constexpr int kFactor = AudioFormat::kDecimation;

    // Sizes every buffer here, for up to maxInputCount samples per Process call.
    explicit AntiAliasDecimator(int maxInputCount);

    // Filters and decimates count samples (at most maxInputCount) into out, which must hold
    // count / 4 + 1 samples; returns how many were written. Never allocates.
    int Process(const float* input, int count, float* out);

    // Forgets the history, as if only silence had come before.
    void Reset();

    // The low-pass's coefficients, applied newest sample first; symmetric, so the same read either way.
    const std::vector<double>& Taps() const { return m_taps; }

private:
    std::vector<double> m_taps;
    // The first half of m_taps, each to be applied to a sample and its mirror image, padded with
    // zeros to a whole number of vector steps.
    std::vector<double> m_foldedTaps;
    std::vector<float> m_line;  // the last taps - 1 samples, then the new input
    int m_maxInputCount;
    int m_filled = 0;  // valid samples in m_line
    int m_next = 0;    // index in m_line of the newest sample of the next output
};
