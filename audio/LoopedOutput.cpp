/*
 * Render copies the stream buffer into device buffers of any size, tracking the frame position and
 * how many passes are left; when none are left it calls Refill, which zeroes the buffer, runs the
 * fill and sets the pass count. Resize and Start reset position and count.
 */
#include "audio/LoopedOutput.h"

#include <algorithm>

LoopedOutput::LoopedOutput(Fill fill) : m_fill(std::move(fill)) {}

void LoopedOutput::Resize(unsigned long framesPerBuffer, int channels)
{
    m_framesPerBuffer = framesPerBuffer;
    // A channel count below 1 is taken as 1.
    m_channels = static_cast<std::size_t>(std::max(channels, 1));
    m_buffer.assign(m_framesPerBuffer * m_channels, 0.0f);
    m_repetitionsLeft = 0;
    m_position = 0;
}

void LoopedOutput::Start(bool loop)
{
    m_repetitionsPerFill = loop ? kLoopRepetitions : 1;
    m_repetitionsLeft = 0;
    m_position = 0;
    m_stopped = false;
    if (loop && m_framesPerBuffer > 0)
        Refill();
}

void LoopedOutput::Refill()
{
    std::fill(m_buffer.begin(), m_buffer.end(), 0.0f);
    // A fill that asks to stop is still played, once.
    m_stopped = m_fill(m_buffer.data(), m_framesPerBuffer) != 0;
    m_repetitionsLeft = m_stopped ? 1 : m_repetitionsPerFill;
    m_position = 0;
}

bool LoopedOutput::Render(float* out, unsigned long frames)
{
    // An empty stream buffer has nothing to repeat: play silence rather than spin.
    while (frames > 0 && m_framesPerBuffer > 0) {
        if (m_repetitionsLeft == 0) {
            if (m_stopped)
                break;
            Refill();
        }
        // take is bounded both by what out still needs and by what the buffer still holds: 256
        // frames asked at position 900 of 1024 take 124, wrap to 0, then take 132.
        const unsigned long take = std::min(frames, m_framesPerBuffer - m_position);
        const float* from = m_buffer.data() + m_position * m_channels;
        out = std::copy(from, from + take * m_channels, out);
        frames -= take;
        m_position += take;
        if (m_position == m_framesPerBuffer) {
            m_position = 0;
            --m_repetitionsLeft;
        }
    }
    // Frames left over after a stop, or with an empty stream buffer, are silenced; out already
    // points past the written ones.
    std::fill(out, out + frames * m_channels, 0.0f);
    return !(m_stopped && m_repetitionsLeft == 0);
}
