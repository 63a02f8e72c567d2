#pragma once

#include "audio/AudioFormat.h"

#include <vector>

class PiecewiseLinearMap;

// The tuner's reference tone: a sine at a frequency, as loud as the loudness curve says for that
// frequency, for the output to repeat without a jump. It holds the most whole periods that fit in
// 10 s, in the number of samples nearest to them, so it is one unbroken sine that runs on into its
// own start. Fitting the periods to whole samples moves the pitch by at most a millionth (0.002
// cents); repeating a short stretch that only comes back close to a rising zero would sound at that
// stretch's pitch, cents away, and a longer sine cut where the stretch repeats would jump at the
// seam. Built on the GUI thread with no lock held; the playback buffer takes the result whole
// (PlaybackBuffer::SetSamples).
class ReferenceTone {
public:
    static constexpr int kRate = AudioFormat::kCaptureRate;  // Hz, the output stream's
    static constexpr int kLongestLoop = 10 * kRate;          // samples, 10 s

    // loudness: Hz -> dB; an empty curve is 0 dB.
    ReferenceTone(float frequency, const PiecewiseLinearMap& loudness);

    // Samples after which the sine first comes back close to a rising zero (within 0.009, in the
    // first 1000 samples, at least half a period on); 0 when it does not.
    int GetLoopLength() const { return m_loop; }
    // Whole periods in the tone: the most that fit in kLongestLoop; 0 below a period in 10 s.
    long GetPeriods() const;
    // Samples Render gives: those nearest to GetPeriods() periods, at most kLongestLoop;
    // kLongestLoop when there are no whole periods.
    int GetLength() const;
    // Amplitude of the tone, 0..1: the curve's gain, capped, over the cap.
    float GetGain() const { return m_gain; }

    // The tone's GetLength() samples at kRate, the first at phase 0, GetPeriods() periods in all.
    // Allocates.
    std::vector<float> Render() const;

private:
    float m_frequency;  // Hz
    int m_loop = 0;
    float m_gain = 0.0f;
};
