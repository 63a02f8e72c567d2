#pragma once

#include "audio/AudioFormat.h"

#include <vector>

class PiecewiseLinearMap;

// The tuner's reference tone: a sine at a frequency, as loud as the loudness curve says for that
// frequency, that loops without a jump. Where a whole number of periods ends close to a rising
// zero within the first samples, those samples are repeated to fill up to 10 s (repeating them,
// rather than running one long sine, keeps the seam as clean as the first one); otherwise it is a
// plain 10 s sine. Built on the GUI thread with no lock held; the playback buffer takes the result
// whole (PlaybackBuffer::SetSamples).
class ReferenceTone {
public:
    static constexpr int kRate = AudioFormat::kCaptureRate;  // Hz, the output stream's
    static constexpr int kLongestLoop = 10 * kRate;          // samples, 10 s

    // loudness: Hz -> dB; an empty curve is 0 dB.
    ReferenceTone(float frequency, const PiecewiseLinearMap& loudness);

    // Samples of the part that repeats; 0 for a plain sine.
    int GetLoopLength() const { return m_loop; }
    // Amplitude of the tone, 0..1: the curve's gain, capped, over the cap.
    float GetGain() const { return m_gain; }

    // The tone's samples at kRate, at most kLongestLoop of them. Allocates.
    std::vector<float> Render() const;

private:
    float m_frequency;  // Hz
    int m_loop = 0;
    float m_gain = 0.0f;
};
