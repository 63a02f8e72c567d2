/*
 * Gathers pushed samples into fixed-size blocks and passes them to a sink. BlockCollector hands
 * over consecutive full blocks, and SlidingWindow hands over its whole window every `hop` new
 * samples. Both reuse one buffer sized at construction.
 */
#include "audio/SampleBlock.h"

#include <algorithm>
#include <cstring>
#include <utility>

SampleBlock::SampleBlock(SampleSink sink)
    : m_sink(std::move(sink))
{
}

void SampleBlock::Deliver(const float* samples, int count) const
{
    if (m_sink)
        m_sink(samples, count);
}

BlockCollector::BlockCollector(int capacity, SampleSink sink)
    : SampleBlock(std::move(sink))
    , m_capacity(capacity)
    , m_buffer(capacity, 0.0f)
{
}

void BlockCollector::Push(const float* samples, int n)
{
    if (n >= m_capacity) {
        Deliver(samples, m_capacity);
        return;
    }
    // A negative n takes nothing. With capacity 512, 500 held and 20 pushed, 12 are taken, 8 are
    // dropped, and the full block goes out.
    const int take = std::clamp(n, 0, m_capacity - m_count);
    std::copy(samples, samples + take, m_buffer.begin() + m_count);
    m_count += take;
    if (m_count == m_capacity) {
        Deliver(m_buffer.data(), m_capacity);
        m_count = 0;
    }
}

SlidingWindow::SlidingWindow(int windowLength, int hop, SampleSink sink)
    : SampleBlock(std::move(sink))
    , m_windowLength(windowLength)
    , m_hop(hop)
    , m_buffer(windowLength, 0.0f)
{
}

void SlidingWindow::Push(const float* samples, int n)
{
    if (n >= m_windowLength) {
        Deliver(samples, m_windowLength);
        return;
    }
    if (n > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + n, sizeof(float) * (m_windowLength - n));
        std::copy(samples, samples + n, m_buffer.end() - n);
        m_count += n;
    }
    // Surplus is not carried over: with hop 256, three pushes of 100 deliver at 300 and reset the
    // count to 0.
    if (m_count >= m_hop) {
        Deliver(m_buffer.data(), m_windowLength);
        m_count = 0;
    }
}
