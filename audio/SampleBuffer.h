#pragma once

#include <boost/function.hpp>

#include <mutex>
#include <vector>

// The waveform display's feed: the newest complete 512-sample block of 11025 Hz capture.
// Written on the audio thread, read on the GUI thread; each side copies under the lock.
class SampleBuffer {
public:
    static constexpr int kBlockLength = 512;  // samples at 11025 Hz; the capture chain sends these

    SampleBuffer();
    SampleBuffer(const SampleBuffer&) = delete;
    SampleBuffer& operator=(const SampleBuffer&) = delete;

    // Audio thread: keeps a copy of the block. Never allocates for blocks of up to 512 samples.
    void SetSamples(const float* samples, int n);

    // GUI thread: the newest block, or as many zeros while capture is not running.
    void CopySamples(std::vector<float>& out);
    // GUI thread: CopySamples into this object's own vector, which lives as long as the singleton.
    std::vector<float>& GetSamples();

    // Tells whether the capture stream is running; AudioIO installs it and removes it when it dies.
    // With none installed capture counts as stopped.
    void SetCaptureRunningQuery(boost::function<bool()> query);

private:
    std::mutex m_lock;
    std::vector<float> m_incoming;  // audio thread writes, under m_lock
    std::vector<float> m_reader;    // GUI thread only
    boost::function<bool()> m_captureRunning;
};

SampleBuffer& SampleBufferInstance();
