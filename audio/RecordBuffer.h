#pragma once

#include "audio/AudioCallbackRegistry.h"
#include "audio/AudioFormat.h"

#include <cstddef>
#include <list>
#include <mutex>
#include <vector>

// The recorded input: one block per capture buffer (raw 44100 Hz frames, before decimation) in
// order of arrival, and a cursor that plays them back in a loop, one block per output buffer.
//
// The audio thread never allocates here: Clear (GUI thread, at the start of a recording) sets aside
// room for kMaxBlocks blocks, and a recording that fills it stops growing; what was recorded stays.
// The lock is taken by the capture handler (append), the output handler (cursor and copy) and the
// GUI thread.
class RecordBuffer {
public:
    static constexpr std::size_t kBlockFrames = AudioFormat::kCaptureBlockFrames;
    static constexpr std::size_t kMaxBlocks =
        (60 * AudioFormat::kCaptureRate + kBlockFrames - 1) / kBlockFrames;  // a minute

    RecordBuffer();
    RecordBuffer(const RecordBuffer&) = delete;
    RecordBuffer& operator=(const RecordBuffer&) = delete;

    // Removes every block, puts the cursor at the end and sets room aside for a new recording.
    void Clear();
    // Copies the frames as one block (several when longer than kBlockFrames); drops them when full.
    void Append(const float* input, unsigned long frames);
    // Capture handler while recording: appends the raw buffer, then hands it on to AudioIO::OnInput
    // so that the pitch analysis and the displays keep running; returns 0.
    int OnRecordInput(void* input, void* output, unsigned long frames, PaTimestamp outTime, void* userData);
    // Output handler: plays the block after the cursor (the first after the last, or at the start),
    // silence after a short block, and silence when nothing was recorded; returns 0.
    int FillOutput(void* input, void* output, unsigned long frames, PaTimestamp outTime, void* userData);
    // Fades the first and the last `frames` frames of the recording in and out, so that the loop's
    // seam does not click where it cuts through a sound (GUI thread, once the recording stopped).
    void FadeEnds(std::size_t frames);
    // Puts the cursor at the end, so that the next FillOutput plays the first block.
    void RewindCursor();

    std::size_t BlockCount();
    // Every recorded frame in order (GUI thread).
    std::vector<float> CopyRecording();

private:
    using Blocks = std::list<std::vector<float>>;

    std::mutex m_lock;
    Blocks m_blocks;
    std::size_t m_blockCount = 0;
    Blocks::iterator m_cursor;
    Blocks m_spare;  // set aside by Clear; Append moves them over without allocating
};

RecordBuffer& RecordBufferInstance();
