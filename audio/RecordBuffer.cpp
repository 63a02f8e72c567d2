/*
 * Records capture buffers as a list of blocks and plays them back in a loop, one block per output
 * buffer. Clear moves every block node onto a spare list that Append later splices back, so the
 * capture handler only moves nodes and copies into storage reserved for kBlockFrames. A cursor
 * into the list walks the blocks for FillOutput, and RewindCursor resets it. FadeEnds and
 * CopyRecording read the finished blocks on the GUI thread.
 */
#include "audio/RecordBuffer.h"

#include "audio/AudioIO.h"
#include "platform/Singletons.h"

#include <algorithm>

RecordBuffer::RecordBuffer() : m_cursor(m_blocks.end()) {}

void RecordBuffer::Clear()
{
    std::size_t spare = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_spare.splice(m_spare.end(), m_blocks);
        m_blockCount = 0;
        m_cursor = m_blocks.end();
        spare = m_spare.size();
    }
    // Missing spare blocks are allocated without the lock so that the audio handlers are not held
    // up; only the splice that adds them takes it.
    Blocks room;
    for (; spare < kMaxBlocks; ++spare)
        room.emplace_back().reserve(kBlockFrames);
    std::lock_guard<std::mutex> guard(m_lock);
    m_spare.splice(m_spare.end(), room);
}

void RecordBuffer::Append(const float* input, unsigned long frames)
{
    if (!input)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    while (frames > 0 && !m_spare.empty()) {
        const std::size_t take = std::min<std::size_t>(frames, kBlockFrames);
        // Splice moves the node without allocating; once the spares run out, the rest of the input
        // is dropped.
        m_blocks.splice(m_blocks.end(), m_spare, m_spare.begin());
        m_blocks.back().assign(input, input + take);
        ++m_blockCount;
        input += take;
        frames -= take;
    }
}

int RecordBuffer::OnRecordInput(void* input, void* output, unsigned long frames, PaTimestamp outTime, void* userData)
{
    Append(static_cast<const float*>(input), frames);
    AudioIOInstance().OnInput(input, output, frames, outTime, userData);
    return 0;
}

int RecordBuffer::FillOutput(void*, void* output, unsigned long frames, PaTimestamp, void*)
{
    auto* out = static_cast<float*>(output);
    if (!out)
        return 0;
    std::lock_guard<std::mutex> guard(m_lock);
    std::size_t copied = 0;
    // The end position means "before the first block": after a rewind the cursor goes to the first
    // block, and after the last block it wraps to the first. A block longer than the buffer loses
    // its tail.
    if (!m_blocks.empty()) {
        if (m_cursor != m_blocks.end())
            ++m_cursor;
        if (m_cursor == m_blocks.end())
            m_cursor = m_blocks.begin();
        copied = std::min<std::size_t>(frames, m_cursor->size());
        std::copy_n(m_cursor->begin(), copied, out);
    }
    // Nothing recorded, or a short block: the rest is silence, not whatever the buffer held.
    std::fill(out + copied, out + frames, 0.0f);
    return 0;
}

void RecordBuffer::FadeEnds(std::size_t frames)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::size_t total = 0;
    for (const auto& block : m_blocks)
        total += block.size();
    // A recording shorter than both fades is faded in and out over halves of it.
    const std::size_t fade = std::min(frames, total / 2);
    if (fade == 0)
        return;
    // Gain of frame k of a fade of `fade` frames counted from the recording's edge: 0 at the edge.
    const auto gain = [fade](std::size_t k) { return static_cast<float>(k) / static_cast<float>(fade); };
    std::size_t k = 0;
    for (auto block = m_blocks.begin(); block != m_blocks.end() && k < fade; ++block)
        for (auto sample = block->begin(); sample != block->end() && k < fade; ++sample, ++k)
            *sample *= gain(k);
    k = 0;
    for (auto block = m_blocks.rbegin(); block != m_blocks.rend() && k < fade; ++block)
        for (auto sample = block->rbegin(); sample != block->rend() && k < fade; ++sample, ++k)
            *sample *= gain(k);
}

void RecordBuffer::RewindCursor()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_cursor = m_blocks.end();
}

std::size_t RecordBuffer::BlockCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_blockCount;
}

std::vector<float> RecordBuffer::CopyRecording()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<float> samples;
    // Each block holds at most kBlockFrames, so this is an upper bound and the inserts do not
    // reallocate.
    samples.reserve(m_blockCount * kBlockFrames);
    for (const auto& block : m_blocks)
        samples.insert(samples.end(), block.begin(), block.end());
    return samples;
}

RecordBuffer& RecordBufferInstance()
{
    return Singleton<RecordBuffer>::Instance();
}
