#include "audio/SampleBuffer.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SampleBuffer, ShowsTheNewestBlockOnlyWhileCaptureRuns)
{
    SampleBuffer buffer;
    EXPECT_TRUE(buffer.GetSamples().empty());  // nothing before the first block

    const std::vector<float> first{0.5f, -0.25f, 0.125f};
    const std::vector<float> second{-1.0f, 1.0f};
    buffer.SetSamples(first.data(), 3);
    buffer.SetSamples(second.data(), 2);

    // No query installed: capture counts as stopped, and zeros of the block's length come back.
    EXPECT_EQ(buffer.GetSamples(), std::vector<float>(2, 0.0f));

    bool running = true;
    buffer.SetCaptureRunningQuery([&running] { return running; });
    EXPECT_EQ(buffer.GetSamples(), second);
    running = false;
    std::vector<float> out;
    buffer.CopySamples(out);
    EXPECT_EQ(out, std::vector<float>(2, 0.0f));
}
