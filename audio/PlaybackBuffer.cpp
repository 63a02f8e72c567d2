/*
 * Holds the sound the output stream plays and serves it to the audio thread: FillOutput copies the
 * sound's start into each buffer, and LoopOutput repeats it from a saved position. SetSamples,
 * LeadInSilence and FadeOut change what LoopOutput reads under the same mutex, so each buffer sees
 * one whole state. In each buffer LoopOutput writes lead-in silence, then looped samples, then
 * blends in the replaced sound, then applies the fade gain.
 */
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
    // Silent becomes Done only after this whole silent buffer, which is what FadedOut waits for;
    // clearing m_looping makes a later SetSamples start without a cross-fade.
    if (m_samples.empty() || m_fade == Fade::Silent || m_fade == Fade::Done) {
        std::fill(out, out + frames, 0.0f);
        if (m_fade == Fade::Silent)
            m_fade = Fade::Done;
        m_looping = false;
        return 0;
    }
    const unsigned long silent = std::min(frames, m_leadIn);
    out = std::fill_n(out, silent, 0.0f);
    frames -= silent;
    m_leadIn -= silent;
    float* const start = out;
    const unsigned long total = frames;
    while (frames > 0) {
        // Copies up to the sound's end, then wraps: 100 samples from position 90 into 256 frames
        // go as 10, 100, 100, 46, leaving the position at 46.
        const std::size_t taken = std::min<std::size_t>(frames, m_samples.size() - m_loopPosition);
        out = std::copy_n(m_samples.begin() + static_cast<long>(m_loopPosition), taken, out);
        frames -= taken;
        m_loopPosition = (m_loopPosition + taken) % m_samples.size();
    }
    m_looping = m_looping || total > 0;
    for (unsigned long i = 0; i < total && m_crossFadeLeft > 0; ++i, --m_crossFadeLeft) {
        // The replaced sound's share starts at 1 and falls linearly, 0.5 with 441 frames left, and
        // carries across buffers.
        const float replacedShare = static_cast<float>(m_crossFadeLeft) / kCrossFadeFrames;
        start[i] = start[i] * (1.0f - replacedShare) + m_replaced[m_replacedPosition] * replacedShare;
        m_replacedPosition = (m_replacedPosition + 1) % m_replaced.size();
    }
    if (m_fade == Fade::Fading) {
        for (unsigned long i = 0; i < total; ++i) {
            // Gain steps from 220/220 down to 1/220, and is 0 for the rest of the buffer once
            // m_fadeLeft reaches 0.
            start[i] *= static_cast<float>(m_fadeLeft) / kFadeOutFrames;
            if (m_fadeLeft > 0)
                --m_fadeLeft;
        }
        if (m_fadeLeft == 0)
            m_fade = Fade::Silent;
    }
    return 0;
}

void PlaybackBuffer::LeadInSilence(unsigned long frames)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_leadIn = frames;
    m_looping = false;
    m_crossFadeLeft = 0;
}

void PlaybackBuffer::FadeOut()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_fade == Fade::None) {
        m_fade = Fade::Fading;
        m_fadeLeft = kFadeOutFrames;
    }
}

bool PlaybackBuffer::FadedOut()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_fade == Fade::Done;
}

void PlaybackBuffer::SetSamples(std::vector<float> samples)
{
    // The old buffers end up in locals, `released` and `samples`, and are freed on return once the
    // lock is released, so the audio thread never waits on a deallocation.
    std::vector<float> released;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        released.swap(m_replaced);
        m_crossFadeLeft = 0;
        // The position carries over so that the faded sound goes on from where it was playing.
        if (m_looping && m_fade == Fade::None && !m_samples.empty()) {
            m_replaced.swap(m_samples);
            m_replacedPosition = m_loopPosition;
            m_crossFadeLeft = kCrossFadeFrames;
        }
        m_samples.swap(samples);
        m_loopPosition = 0;
        m_fade = Fade::None;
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
    // Points from earlier calls stay in the map, so the curve keeps them too.
    m_loudnessCurve.Assign(m_loudnessPoints);
}

PlaybackBuffer& PlaybackBufferInstance()
{
    return Singleton<PlaybackBuffer>::Instance();
}
