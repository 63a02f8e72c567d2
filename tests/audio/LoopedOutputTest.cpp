/*
 * Tests LoopedOutput, which plays a sound that its fill callback writes into a buffer sized by
 * Resize(frames, channels). Start(true) fills at once and then refills after every
 * kLoopRepetitions passes, while Start(false) fills on demand at the start of each pass. A fill
 * that returns nonzero is played once and then followed by silence, with Render returning false.
 * The Device helper calls Render in chunks, collects the output and records where each fill
 * happened, so tests can compare both against the sound.
 */
#include "audio/LoopedOutput.h"

#include "tests/audio/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Drives the loop engine as a device would, in buffers of an awkward size, and keeps what it played
// and the stream positions at which it asked for a fill.
struct Device {
    const std::vector<float> sound{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    std::vector<float> played;
    std::vector<std::size_t> fillsAt;
    // Each fill records played.size(), the number of frames played before the Render call that
    // asked for it. It copies at most one pass of the sound and returns 0, so the loop goes on.
    LoopedOutput loop{[this](float* buffer, unsigned long frames) {
        fillsAt.push_back(played.size());
        std::copy_n(sound.begin(), std::min<std::size_t>(frames, sound.size()), buffer);
        return 0;
    }};

    // 253 is 36 passes of 7 frames plus 1, so pass boundaries fall inside device buffers rather
    // than at their edges.
    static constexpr unsigned long kDeviceFrames = 253;

    // A fill is seen at the start of the device buffer it happens in.
    void Play(std::size_t frames, unsigned long deviceFrames = kDeviceFrames)
    {
        std::vector<float> buffer(deviceFrames);
        while (frames > 0) {
            // The last chunk may be shorter. For example, Play(600) renders 253, then 253, then 94
            // frames.
            const unsigned long n = std::min<std::size_t>(frames, deviceFrames);
            EXPECT_TRUE(loop.Render(buffer.data(), n));
            played.insert(played.end(), buffer.begin(), buffer.begin() + n);
            frames -= n;
        }
    }
};

TEST(LoopedOutput, LoopModeFillsAtTheStartAndAfterEveryTenThousandRepetitions)
{
    Device device;
    const std::size_t length = device.sound.size();
    // In loop mode this many frames play between two fills.
    const std::size_t perFill = length * LoopedOutput::kLoopRepetitions;
    device.loop.Resize(length, 1);
    device.loop.Start(true);
    // Start(true) fills before any Render call.
    EXPECT_EQ(device.fillsAt, std::vector<std::size_t>{0}) << "the first fill happens at the start";

    // The 5 extra frames carry playback past the third refill, so the fill at 3 * perFill is
    // recorded.
    device.Play(3 * perFill + 5);
    // A fill is recorded at the start of the device buffer that holds its frame. For example,
    // frame 600 maps to 600 / 253 * 253 = 506.
    const auto bufferHolding = [](std::size_t frame) { return frame / Device::kDeviceFrames * Device::kDeviceFrames; };
    EXPECT_EQ(device.fillsAt,
              (std::vector<std::size_t>{0, bufferHolding(perFill), bufferHolding(2 * perFill), bufferHolding(3 * perFill)}));
    // FAIL() ends the test at the first mismatch, so a broken seam is reported once instead of for
    // every later frame.
    for (std::size_t i = 0; i < device.played.size(); ++i)
        if (device.played[i] != device.sound[i % length])
            FAIL() << "seam at frame " << i;
}

TEST(LoopedOutput, NormalModeFillsOnDemandOncePerPass)
{
    Device device;
    const std::size_t length = device.sound.size();
    device.loop.Resize(length, 1);
    device.loop.Start(false);
    // In normal mode nothing is filled until Render asks for a pass.
    EXPECT_TRUE(device.fillsAt.empty());

    // One-frame device buffers make each recorded fill position the exact frame where a pass
    // begins.
    device.Play(4 * length, 1);
    EXPECT_EQ(device.fillsAt, (std::vector<std::size_t>{0, length, 2 * length, 3 * length}));
    for (std::size_t i = 0; i < device.played.size(); ++i)
        ASSERT_EQ(device.played[i], device.sound[i % length]) << i;
}

TEST(LoopedOutput, RestartingForgetsThePositionAndFillsAgain)
{
    Device device;
    device.loop.Resize(device.sound.size(), 1);
    device.loop.Start(true);
    device.Play(3);
    device.played.clear();
    // Starting again refills, so there are two fills in all, and playback begins again at frame 0
    // instead of frame 3.
    device.loop.Start(true);
    device.Play(device.sound.size());
    EXPECT_EQ(device.fillsAt.size(), 2u);
    EXPECT_EQ(device.played, device.sound);
}

TEST(LoopedOutput, AFillThatAsksToStopIsPlayedOnceThenSilence)
{
    int fills = 0;
    LoopedOutput loop([&](float* buffer, unsigned long frames) {
        std::fill(buffer, buffer + frames, 1.0f);
        // The first fill asks to go on and the second asks to stop.
        return ++fills == 2 ? 1 : 0;
    });
    loop.Resize(4, 1);
    loop.Start(false);
    std::vector<float> out(12, -1.0f);
    EXPECT_FALSE(loop.Render(out.data(), out.size()));
    // The first fill plays frames 0 to 3 and the second plays frames 4 to 7. After that only zeros
    // are written, which overwrite the -1 the buffer started with.
    EXPECT_EQ(out, (std::vector<float>{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(fills, 2);
}

TEST(LoopedOutput, AnEmptyStreamBufferPlaysSilenceWithoutFilling)
{
    int fills = 0;
    // The comma operator counts the fill and then returns 0.
    LoopedOutput loop([&](float*, unsigned long) { return ++fills, 0; });
    loop.Resize(0, 1);
    loop.Start(true);
    // The buffer starts at 3.0, so the test shows that Render writes the zeros itself.
    std::vector<float> out(64, 3.0f);
    EXPECT_TRUE(loop.Render(out.data(), out.size()));
    EXPECT_EQ(out, std::vector<float>(64, 0.0f));
    EXPECT_EQ(fills, 0);
}

TEST(LoopedOutput, InterleavesEveryChannelOfAFrame)
{
    LoopedOutput loop([](float* buffer, unsigned long frames) {
        for (unsigned long i = 0; i < frames; ++i) {
            // The stream buffer holds frames × channels floats, interleaved frame by frame.
            buffer[2 * i] = static_cast<float>(i);
            buffer[2 * i + 1] = -static_cast<float>(i);
        }
        return 0;
    });
    loop.Resize(3, 2);
    loop.Start(true);
    std::vector<float> out(10);
    loop.Render(out.data(), 5);
    // Five frames wrap after the three-frame sound, so frames 3 and 4 repeat frames 0 and 1.
    EXPECT_EQ(out, (std::vector<float>{0, -0.0f, 1, -1, 2, -2, 0, -0.0f, 1, -1}));
}

TEST(LoopedOutput, RenderingAllocatesNothing)
{
    for (const bool loopMode : {false, true}) {
        SCOPED_TRACE(loopMode);
        LoopedOutput loop([](float* buffer, unsigned long frames) { return std::fill_n(buffer, frames, 0.5f), 0; });
        // 4096 is 13 passes of 300 plus 196, so each Render call wraps mid-buffer. In normal mode
        // it also runs fills inside Render.
        loop.Resize(300, 1);
        loop.Start(loopMode);
        std::vector<float> out(4096);
        // Counting starts after Resize and Start, so only allocations made during Render are
        // counted.
        StartCountingAllocations();
        for (int i = 0; i < 10; ++i)
            loop.Render(out.data(), out.size());
        EXPECT_EQ(StopCountingAllocations(), 0);
    }
}

} // namespace
