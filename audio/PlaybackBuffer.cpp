#include "audio/PlaybackBuffer.h"

#include "platform/CNumbers.h"
#include "platform/Singletons.h"

#include <algorithm>
#include <cmath>

int PlaybackBuffer::FillOutput(void*, void* output, unsigned long frames, PaTimestamp, void*)
{
    auto* out = static_cast<float*>(output);
    if (!out)
        return 0;
    std::lock_guard<std::mutex> guard(m_lock);
    // A shorter sound may have replaced the one this stream was opened for.
    const std::size_t copied = std::min<std::size_t>(frames, m_samples.size());
    std::copy_n(m_samples.begin(), copied, out);
    std::fill(out + copied, out + frames, 0.0f);
    return 0;
}

int PlaybackBuffer::LoopOutput(void*, void* output, unsigned long frames, PaTimestamp, void*)
{
    auto* out = static_cast<float*>(output);
    if (!out)
        return 0;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_samples.empty()) {
        std::fill(out, out + frames, 0.0f);
        return 0;
    }
    while (frames > 0) {
        const std::size_t taken = std::min<std::size_t>(frames, m_samples.size() - m_loopPosition);
        out = std::copy_n(m_samples.begin() + static_cast<long>(m_loopPosition), taken, out);
        frames -= taken;
        m_loopPosition = (m_loopPosition + taken) % m_samples.size();
    }
    return 0;
}

void PlaybackBuffer::SetSamples(std::vector<float> samples)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_samples.swap(samples);
        m_loopPosition = 0;
    }
}

std::size_t PlaybackBuffer::Length()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_samples.size();
}

void PlaybackBuffer::SetLoudnessCurve(const SimpleStore<float>& store)
{
    for (const auto& entry : store.GetEntries()) {
        float hertz = 0.0f;
        if (ParseCNumber(entry.first, hertz) && std::isfinite(hertz) && std::isfinite(entry.second))
            m_loudnessPoints.emplace(hertz, entry.second);
    }
    m_loudnessCurve.Assign(m_loudnessPoints);
}

PlaybackBuffer& PlaybackBufferInstance()
{
    return Singleton<PlaybackBuffer>::Instance();
}
