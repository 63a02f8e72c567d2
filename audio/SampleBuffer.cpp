/*
 * Passes the latest capture block from the audio thread to the GUI thread by copying it under a
 * lock, and shows zeros while capture is stopped.
 */
#include "audio/SampleBuffer.h"

#include "platform/Singletons.h"

#include <algorithm>
#include <utility>

SampleBuffer::SampleBuffer()
{
    // Lets assign keep blocks of up to kBlockLength without allocating on the audio thread.
    m_incoming.reserve(kBlockLength);
}

void SampleBuffer::SetSamples(const float* samples, int n)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_incoming.assign(samples, samples + std::max(n, 0));
}

void SampleBuffer::CopySamples(std::vector<float>& out)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        out = m_incoming;
    }
    // The query runs after the lock is released; zeros keep the copied length.
    if (!m_captureRunning || !m_captureRunning())
        std::fill(out.begin(), out.end(), 0.0f);
}

std::vector<float>& SampleBuffer::GetSamples()
{
    CopySamples(m_reader);
    return m_reader;
}

void SampleBuffer::SetCaptureRunningQuery(boost::function<bool()> query)
{
    m_captureRunning.swap(query);
}

SampleBuffer& SampleBufferInstance()
{
    return Singleton<SampleBuffer>::Instance();
}
