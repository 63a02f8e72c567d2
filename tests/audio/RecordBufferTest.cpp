/*
 * Tests a recorder that stores captured audio in blocks of kBlockFrames and plays them back in a
 * loop through an output handler. Append fills blocks up to kMaxBlocks, Clear starts a new
 * recording, RewindCursor and FillOutput walk the blocks in order, and CopyRecording joins them
 * into one vector. FadeEnds ramps both ends of the recording so that the loop's seam has no jump.
 * Allocation counting shows that appending and playing allocate nothing once Clear has run.
 */
#include "audio/RecordBuffer.h"

#include "tests/audio/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr unsigned long kFrames = RecordBuffer::kBlockFrames;

// Samples start at the block's number and rise by 1/1024 per frame, so blocks with different
// numbers differ at every index.
std::vector<float> Block(int number, unsigned long frames = kFrames)
{
    std::vector<float> block(frames);
    for (unsigned long i = 0; i < frames; ++i)
        block[i] = static_cast<float>(number) + static_cast<float>(i) / 1024.0f;
    return block;
}

std::vector<float> Play(RecordBuffer& buffer, unsigned long frames = kFrames)
{
    // Filled with 7 so that frames the handler leaves untouched show up; the handler's return of 0
    // is checked on each call.
    std::vector<float> out(frames, 7.0f);
    EXPECT_EQ(buffer.FillOutput(nullptr, out.data(), frames, 0.0, nullptr), 0);
    return out;
}

TEST(RecordBuffer, PlaysTheRecordedBlocksInOrderAndLoops)
{
    RecordBuffer buffer;
    buffer.Clear();
    for (int i = 0; i < 10; ++i)
        buffer.Append(Block(i).data(), kFrames);
    ASSERT_EQ(buffer.BlockCount(), 10u);
    // Each Play then yields exactly one block, and the eleventh call returns block 0 again.
    buffer.RewindCursor();
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << " block " << i);
            EXPECT_EQ(Play(buffer), Block(i));
        }
}

TEST(RecordBuffer, NothingRecordedPlaysSilence)
{
    RecordBuffer buffer;
    // Without Clear or Append, playback gives a whole block of zeros.
    EXPECT_EQ(Play(buffer), std::vector<float>(kFrames, 0.0f));
}

TEST(RecordBuffer, AShortBlockIsFollowedBySilence)
{
    RecordBuffer buffer;
    buffer.Clear();
    buffer.Append(Block(1, 100).data(), 100);
    std::vector<float> expected = Block(1, 100);
    expected.resize(kFrames, 0.0f);
    EXPECT_EQ(Play(buffer), expected);
}

TEST(RecordBuffer, ALongBufferIsKeptWholeAsSeveralBlocks)
{
    RecordBuffer buffer;
    buffer.Clear();
    // 2 * kFrames + 10 frames make two full blocks and one of 10 frames; CopyRecording joins them
    // back into the same samples.
    const std::vector<float> input = Block(3, 2 * kFrames + 10);
    buffer.Append(input.data(), input.size());
    EXPECT_EQ(buffer.BlockCount(), 3u);
    EXPECT_EQ(buffer.CopyRecording(), input);
}

TEST(RecordBuffer, ClearStartsANewRecording)
{
    RecordBuffer buffer;
    buffer.Clear();
    buffer.Append(Block(1).data(), kFrames);
    buffer.Clear();
    buffer.Append(Block(2).data(), kFrames);
    EXPECT_EQ(buffer.BlockCount(), 1u);
    EXPECT_EQ(Play(buffer), Block(2));
}

TEST(RecordBuffer, AFullRecordingStopsGrowingAndKeepsWhatItHas)
{
    RecordBuffer buffer;
    buffer.Clear();
    // The five extra appends are dropped rather than overwriting the oldest, since the first Play
    // still gives Block(0).
    for (std::size_t i = 0; i < RecordBuffer::kMaxBlocks + 5; ++i)
        buffer.Append(Block(static_cast<int>(i % 100)).data(), kFrames);
    EXPECT_EQ(buffer.BlockCount(), RecordBuffer::kMaxBlocks);
    EXPECT_EQ(Play(buffer), Block(0));
}

// The largest jump between neighbouring samples of the recording played round its loop.
float LargestStep(const std::vector<float>& loop)
{
    float largest = 0.0f;
    for (std::size_t i = 0; i < loop.size(); ++i)
        largest = std::max(largest, std::abs(loop[(i + 1) % loop.size()] - loop[i]));
    return largest;
}

TEST(RecordBuffer, FadedEndsMeetAtTheLoopsSeamWithoutAStep)
{
    struct Case {
        const char* name;
        unsigned long frames;
        std::size_t fade;
        std::size_t expectedFade;  // frames of each ramp
    };
    const Case cases[] = {
        {"a fade within one block", 3 * kFrames, 100, 100},
        {"a fade across blocks", 3 * kFrames, kFrames + 200, kFrames + 200},
        {"a recording shorter than both fades", 300, 1000, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A slow fall from +0.5 to -0.5: round the loop it jumps back up by 1 at the seam.
        std::vector<float> sound(c.frames);
        for (unsigned long i = 0; i < c.frames; ++i)
            sound[i] = 0.5f - static_cast<float>(i) / static_cast<float>(c.frames - 1);
        RecordBuffer buffer;
        buffer.Clear();
        buffer.Append(sound.data(), c.frames);
        ASSERT_GT(LargestStep(buffer.CopyRecording()), 0.9f);

        buffer.FadeEnds(c.fade);
        const std::vector<float> loop = buffer.CopyRecording();
        ASSERT_EQ(loop.size(), c.frames);
        EXPECT_EQ(loop.front(), 0.0f);
        EXPECT_EQ(loop.back(), 0.0f);
        const std::size_t half = c.expectedFade / 2;
        // Halfway through a ramp the gain is one half at both ends, so each ramp rises from 0 at
        // the recording's edge.
        EXPECT_FLOAT_EQ(loop[half], sound[half] / 2);
        EXPECT_FLOAT_EQ(loop[c.frames - 1 - half], sound[c.frames - 1 - half] / 2);
        // A ramp step moves a sample of magnitude at most 0.5 by 1/expectedFade of it, and the
        // falling signal itself adds about 1/frames a step; 2/frames leaves room for both.
        EXPECT_LE(LargestStep(loop), 0.5f / static_cast<float>(c.expectedFade) + 2.0f / static_cast<float>(c.frames));
        // Past the ramps the samples stay unchanged; checked only when the ramps leave a middle
        // untouched.
        if (c.frames > 2 * c.expectedFade) {
            EXPECT_EQ(loop[c.expectedFade], sound[c.expectedFade]) << "faded further than asked";
        }
    }
}

TEST(RecordBuffer, RecordingAndPlayingAllocateNothing)
{
    RecordBuffer buffer;
    buffer.Clear();
    const std::vector<float> input = Block(1);
    std::vector<float> out(kFrames);
    // Counting starts after Clear, so the block storage the appends use must already be in place
    // by then.
    StartCountingAllocations();
    for (int i = 0; i < 100; ++i) {
        buffer.Append(input.data(), kFrames);
        buffer.FillOutput(nullptr, out.data(), kFrames, 0.0, nullptr);
    }
    EXPECT_EQ(StopCountingAllocations(), 0);
}

} // namespace
