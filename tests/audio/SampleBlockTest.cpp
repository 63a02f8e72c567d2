/*
 * Checks two ways of regrouping pushed float samples into fixed-size blocks that go to a
 * SampleSink. BlockCollector fills one partial block and sends any push of a whole block or more
 * straight out. SlidingWindow hands over the newest window each time a hop's worth of samples has
 * arrived. Received keeps a copy of every block handed over, and Counting makes consecutive
 * values, so a block's first or last element shows which pushed sample it came from.
 */
#include "audio/SampleBlock.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// Everything a sink received, block by block.
struct Received {
    // One entry per sink call, in call order, each a copy of the samples passed.
    std::vector<std::vector<float>> blocks;
    SampleSink Sink()
    {
        // The lambda captures this, so the Received must outlive every collector or window given
        // this sink.
        return [this](const float* samples, int n) { blocks.emplace_back(samples, samples + n); };
    }
};

// Returns n values counting up by one from first, e.g. Counting(12, 3) is 12, 13, 14.
std::vector<float> Counting(float first, int n)
{
    std::vector<float> out(n);
    std::iota(out.begin(), out.end(), first);
    return out;
}

} // namespace

TEST(BlockCollector, HandsOverFullBlocksInOrder)
{
    struct Case {
        const char* name;
        std::vector<int> pushes;        // sizes; samples count up from 1 across pushes
        std::vector<float> firstValues;  // first value of each block handed over
    };
    // Trace of the drop case: 1 to 6 go into the partial block, then only 7 and 8 of the next six
    // fit and 9 to 12 are lost; 13 and 14 start a new partial block, and the 8 samples 15 to 22 go
    // out directly.
    const Case cases[] = {
        {"partial pushes fill one block", {3, 3, 2}, {1}},
        {"exactly a block at once goes out directly", {8}, {1}},
        {"more than a block at once: its first block", {10}, {1}},
        {"a direct block leaves a partial one alone", {5, 9, 3}, {6, 1}},
        {"what does not fit is dropped", {6, 6, 2, 8}, {1, 15}},
        {"nothing until full", {7}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Received received;
        BlockCollector collector(8, received.Sink());
        // Counting goes on across pushes, so each sample's value is its 1-based position in the
        // whole stream.
        float next = 1;
        for (int n : c.pushes) {
            const std::vector<float> samples = Counting(next, n);
            collector.Push(samples.data(), n);
            next += n;
        }
        ASSERT_EQ(received.blocks.size(), c.firstValues.size());
        for (std::size_t b = 0; b < received.blocks.size(); ++b) {
            ASSERT_EQ(received.blocks[b].size(), 8u);
            EXPECT_EQ(received.blocks[b].front(), c.firstValues[b]);
        }
    }
}

TEST(BlockCollector, DropsTheOverflowOfAPartialBlock)
{
    Received received;
    BlockCollector collector(8, received.Sink());
    // Only 101 and 102 fit the two free slots; 103 to 106 are dropped rather than starting a new
    // block.
    const std::vector<float> first = Counting(1, 6), second = Counting(101, 6);
    collector.Push(first.data(), 6);
    collector.Push(second.data(), 6);
    ASSERT_EQ(received.blocks.size(), 1u);
    EXPECT_EQ(received.blocks[0], (std::vector<float>{1, 2, 3, 4, 5, 6, 101, 102}));
}

TEST(SlidingWindow, FirstWindowIsZerosFollowedByTheFirstSamples)
{
    Received received;
    SlidingWindow window(2048, 128, received.Sink());
    const std::vector<float> samples = Counting(1, 128);
    window.Push(samples.data(), 128);

    ASSERT_EQ(received.blocks.size(), 1u);
    const std::vector<float>& first = received.blocks[0];
    ASSERT_EQ(first.size(), 2048u);
    // Before the window has filled, it is padded at the front: 2048 - 128 = 1920 zeros.
    for (int i = 0; i < 1920; ++i)
        ASSERT_EQ(first[i], 0.0f) << i;
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(first[1920 + i], samples[i]) << i;
}

TEST(SlidingWindow, HandsOverTheNewestWindowOncePerHop)
{
    Received received;
    SlidingWindow window(16, 4, received.Sink());
    float next = 1;
    for (int n : {3, 3, 1, 4, 20, 2}) {
        const std::vector<float> samples = Counting(next, n);
        window.Push(samples.data(), n);
        next += n;
    }
    // 3: nothing; 3 more: hop reached, window ends at 6; 1: nothing; 4: hop reached, ends at 11;
    // 20: its first 16 go out directly and the window stays; 2: nothing.
    ASSERT_EQ(received.blocks.size(), 3u);
    EXPECT_EQ(received.blocks[0].back(), 6.0f);
    EXPECT_EQ(received.blocks[0][9], 0.0f);
    EXPECT_EQ(received.blocks[0][10], 1.0f);
    EXPECT_EQ(received.blocks[1].back(), 11.0f);
    EXPECT_EQ(received.blocks[2], Counting(12, 16));

    // The earlier 2-sample push (32, 33) already counts toward the 4-sample hop, so these two
    // complete it.
    const std::vector<float> two = Counting(100, 2);
    window.Push(two.data(), 2);
    ASSERT_EQ(received.blocks.size(), 4u);
    EXPECT_EQ(received.blocks[3][11], 11.0f);  // the direct push left the window as it was
    EXPECT_EQ(received.blocks[3][12], 32.0f);
    EXPECT_EQ(received.blocks[3].back(), 101.0f);
}

// A default-constructed SampleSink is empty; pushing enough to fill a block or reach a hop must
// not call it.
TEST(SampleBlock, EmptySinkReceivesNothingAndThrowsNothing)
{
    BlockCollector collector(4, SampleSink());
    SlidingWindow window(8, 2, SampleSink());
    const std::vector<float> samples = Counting(1, 10);
    EXPECT_NO_THROW(collector.Push(samples.data(), 10));
    EXPECT_NO_THROW(window.Push(samples.data(), 4));
}
