#pragma once

#include "audio/AudioFormat.h"
#include "audio/FftAnalyser.h"
#include "audio/FrequencySmoother.h"
#include "audio/JumpFilter.h"

#include <atomic>
#include <future>
#include <mutex>
#include <vector>

// Turns the 2048-sample 11025 Hz windows of the capture chain into the frequency the tuner shows.
// The audio thread only stores the newest window (SetSamples); the GUI thread analyses it when it
// polls (GetFrequency, GetAnalysedSamples): a level gate, the FFT pitch estimate, a jump filter and
// a smoother, which starts afresh when the jump filter accepts a new note. A note after a pause (two
// analyses under the gate) is accepted at once. A window in which a note starts or stops still
// gives its spectrum, but its estimate reaches neither filter. The result
// stays until the next window that passes the gate and holds its level.
class AnalysisEngine {
public:
    static constexpr int kWindowLength = AudioFormat::kAnalysisWindow;  // the capture chain sends these

    AnalysisEngine();
    AnalysisEngine(const AnalysisEngine&) = delete;
    AnalysisEngine& operator=(const AnalysisEngine&) = delete;

    // Audio thread: keeps a copy of the window and marks it pending. Never allocates for windows of
    // up to 2048 samples.
    void SetSamples(const float* samples, int count);

    // GUI thread, from here on. Analyses a pending window, then returns the last frequency in Hz:
    // 0 before any window passed the gate, otherwise the last one that did.
    float GetFrequency();
    // The last frequency as GetFrequency gave it, leaving a pending window for the next caller.
    float GetLastFrequency() const { return m_frequency; }
    // Analyses a pending window, then returns the working window as the last analysis left it: the
    // 2048 spectrum magnitudes when the gate passed, the captured samples when it did not.
    std::vector<float>& GetAnalysedSamples();

    // Gate, estimate and filters on one window; the window becomes the magnitude spectrum when the
    // gate passes. Counts every non-empty window.
    void Analyse(std::vector<float>& window);

    int GetAnalysisCount() const { return m_analysisCount; }
    // Set by the audio thread when a new window arrived; may be read without the lock.
    bool IsPending() const { return m_pending.load(); }

private:
    void AnalysePending();

    std::mutex m_lock;
    std::vector<float> m_incoming;  // audio thread writes, under m_lock
    std::vector<float> m_working;   // GUI thread only, like everything below
    float m_frequency = 0.0f;       // Hz
    int m_analysisCount = 0;
    int m_quietPolls = 0;           // analyses under the gate since the last estimate that was filtered
    FftAnalyser m_estimator;
    JumpFilter m_jumpFilter;
    FrequencySmoother m_smoother;
    std::atomic<bool> m_pending{true};
    // The estimator's stored tables, computed on a thread of their own while the program starts.
    std::future<void> m_tablesReady;
};

// Made again when used after its destruction at exit.
AnalysisEngine& AnalysisEngineInstance();

// The input level as a fraction of the level scale: (20 log10(AC rms x gain) - LevelOffsetDb) /
// LevelRangeDb, 1 at the top, not limited. Silence, no gain or an unknown gain (-1) give minus
// infinity.
double InputLevel(const std::vector<float>& samples, float gain);

// Whether the window's InputLevel with AudioIO's input gain, in dB above LevelOffsetDb, exceeds
// threshold (strictly). Silence never passes; a LevelRangeDb of 0 gives no level.
bool IsLevelAboveThreshold(const std::vector<float>& window, float threshold);

// Whether the level holds across the window: no eighth of its middle three quarters lies more than
// 12 dB under another, and neither outer eighth more than 12 dB above them. A note stopping or
// starting within the window fails, and its estimate would be of a clipped tone; silence in an
// outer eighth, where the analysis window weighs little, passes. The window must not be empty.
bool IsLevelSteady(const std::vector<float>& window);

// Root mean square of the window after its mean is removed. The window must not be empty.
float AcRms(const std::vector<float>& window);
// AcRms for any length: 0 for no values.
float ComputeAcRms(const std::vector<float>& values);
