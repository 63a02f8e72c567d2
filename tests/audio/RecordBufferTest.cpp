#include "audio/RecordBuffer.h"

#include "tests/audio/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr unsigned long kFrames = RecordBuffer::kBlockFrames;

std::vector<float> Block(int number, unsigned long frames = kFrames)
{
    std::vector<float> block(frames);
    for (unsigned long i = 0; i < frames; ++i)
        block[i] = static_cast<float>(number) + static_cast<float>(i) / 1024.0f;
    return block;
}

std::vector<float> Play(RecordBuffer& buffer, unsigned long frames = kFrames)
{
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
    for (std::size_t i = 0; i < RecordBuffer::kMaxBlocks + 5; ++i)
        buffer.Append(Block(static_cast<int>(i % 100)).data(), kFrames);
    EXPECT_EQ(buffer.BlockCount(), RecordBuffer::kMaxBlocks);
    EXPECT_EQ(Play(buffer), Block(0));
}

TEST(RecordBuffer, RecordingAndPlayingAllocateNothing)
{
    RecordBuffer buffer;
    buffer.Clear();
    const std::vector<float> input = Block(1);
    std::vector<float> out(kFrames);
    StartCountingAllocations();
    for (int i = 0; i < 100; ++i) {
        buffer.Append(input.data(), kFrames);
        buffer.FillOutput(nullptr, out.data(), kFrames, 0.0, nullptr);
    }
    EXPECT_EQ(StopCountingAllocations(), 0);
}

} // namespace
