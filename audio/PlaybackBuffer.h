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
// The GUI thread replaces the samples under the lock. For FillOutput it then restarts the stream
// with a buffer of the new length; FillOutput runs under the same lock on the audio thread, and
// once on the GUI thread when a looped stream starts. LoopOutput, also under the lock, needs no
// restart. The loudness maps belong to the GUI thread.
class PlaybackBuffer {
public:
    // Output handler: copies the start of the sound, at most its length, and fills the rest of the
    // frames with silence; returns 0.
    int FillOutput(void* input, void* output, unsigned long frames, PaTimestamp outTime, void* userData);
    // Output handler that repeats the sound for as long as the stream runs, each call going on
    // where the last one stopped; a sound handed over with SetSamples is played from its start by
    // the next call, the sound it replaces going on under it and fading out over kCrossFadeFrames:
    // cut off mid-wave it would click. Silence while there is no sound, and once a fade-out has
    // ended. Returns 0.
    int LoopOutput(void* input, void* output, unsigned long frames, PaTimestamp outTime, void* userData);

    // Has LoopOutput play `frames` frames of silence before it goes on with the sound, for a stream
    // about to start: the sound server may drop the first few samples of a stream that starts
    // while its sink runs, which would cut the sound in mid-wave. No older sound fades under it.
    // Any thread.
    void LeadInSilence(unsigned long frames);
    // Has LoopOutput ramp the sound down to silence over kFadeOutFrames and stay silent until the
    // next SetSamples: a sound cut off mid-wave clicks. Any thread.
    void FadeOut();
    // True once LoopOutput has ended the fade-out and handed over a whole call of silence since,
    // so that all of the fade has left this buffer. Any thread.
    bool FadedOut();

    // Swaps the new sound in under the lock; the old one is freed outside it, or, while LoopOutput
    // plays it, kept for the cross-fade until the next call. Build it beforehand: the audio thread
    // waits on the lock. Ends a fade-out.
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

    static constexpr int kFadeOutFrames = 220;    // 5 ms at 44100 Hz
    static constexpr int kCrossFadeFrames = 882;  // 20 ms at 44100 Hz

private:
    enum class Fade { None, Fading, Silent, Done };

    std::mutex m_lock;
    std::vector<float> m_samples;
    std::size_t m_loopPosition = 0;  // LoopOutput's next sample, under the lock
    Fade m_fade = Fade::None;        // under the lock
    int m_fadeLeft = 0;              // frames of the fade still to play, under the lock
    unsigned long m_leadIn = 0;      // frames of silence before the sound, under the lock
    bool m_looping = false;          // LoopOutput plays the sound, under the lock
    std::vector<float> m_replaced;   // the sound fading out under the new one, under the lock
    std::size_t m_replacedPosition = 0;
    int m_crossFadeLeft = 0;  // frames, under the lock
    std::map<float, float> m_loudnessPoints;
    PiecewiseLinearMap m_loudnessCurve;
};

PlaybackBuffer& PlaybackBufferInstance();
