#pragma once

#include "audio/AudioCallbackRegistry.h"
#include "audio/PiecewiseLinearMap.h"
#include "model/SimpleStore.h"

#include <map>
#include <mutex>
#include <vector>

// The sound that the output stream repeats (mono float samples at 44100 Hz: the reference tone or
// the metronome bar), and the reference tone's loudness curve.
//
// The GUI thread replaces the samples under the lock and then restarts the stream with a buffer of
// the new length. FillOutput runs under the same lock on the audio thread, and once on the GUI
// thread when a looped stream starts. The loudness maps belong to the GUI thread.
class PlaybackBuffer {
public:
    // Output handler: copies the start of the sound, at most its length, and fills the rest of the
    // frames with silence; returns 0.
    int FillOutput(void* input, void* output, unsigned long frames, PaTimestamp outTime, void* userData);

    // Swaps the new sound in under the lock; the old one is freed outside it.
    void SetSamples(std::vector<float> samples);
    std::size_t Length();

    // For a caller that rebuilds the sound in place: hold Lock() while touching Samples().
    std::mutex& Lock() { return m_lock; }
    std::vector<float>& Samples() { return m_samples; }

    std::map<float, float>& LoudnessPoints() { return m_loudnessPoints; }
    PiecewiseLinearMap& LoudnessCurve() { return m_loudnessCurve; }  // Hz -> gain in dB

    // Adds each (frequency in Hz as text, gain in dB) entry to the loudness points, the first of
    // a frequency kept, and copies the points into the curve. An entry whose name is not wholly a
    // finite number, or whose gain is not finite, is skipped: it would leave the curve undefined.
    void SetLoudnessCurve(const SimpleStore<float>& store);

private:
    std::mutex m_lock;
    std::vector<float> m_samples;
    std::map<float, float> m_loudnessPoints;
    PiecewiseLinearMap m_loudnessCurve;
};

PlaybackBuffer& PlaybackBufferInstance();
