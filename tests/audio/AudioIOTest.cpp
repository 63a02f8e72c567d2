#include "audio/AudioIO.h"

#include "audio/AnalysisEngine.h"
#include "audio/Decimation.h"
#include "audio/SampleBuffer.h"
#include "tests/audio/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kFrames = 512;

// Noise, so that no two blocks are alike; quiet enough to stay below the level gate, so that the
// engine keeps the captured samples as its working window.
std::vector<float> QuietNoise(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-0.0005f, 0.0005f);
    std::vector<float> out(count);
    for (float& v : out)
        v = uniform(random);
    return out;
}

// The capture chain's output for the same input, decimated in one piece by a fresh decimator.
// Valid once the filter has filled with this input (from output 64 on).
std::vector<float> Decimated(const std::vector<float>& input)
{
    AntiAliasDecimator decimator(static_cast<int>(input.size()));
    std::vector<float> out(input.size() / 4 + 1);
    out.resize(decimator.Process(input.data(), static_cast<int>(input.size()), out.data()));
    return out;
}

// SampleBuffer's newest block, whatever capture is doing.
std::vector<float> NewestBlock()
{
    SampleBufferInstance().SetCaptureRunningQuery([] { return true; });
    std::vector<float> block;
    SampleBufferInstance().CopySamples(block);
    SampleBufferInstance().SetCaptureRunningQuery([] { return AudioIOInstance().IsCaptureRunning(); });
    return block;
}

} // namespace

TEST(AudioIO, GainIsWhatAFullRangeVolumeControlGivesWhenNoneIsKnown)
{
    // A missing control used to give -1, a NaN level and a gate that never opened.
    EXPECT_EQ(AudioIOInstance().GetInputGain(), 32768);
}

TEST(AudioIO, FeedsEveryFourthBufferToTheWaveformAndEveryBufferToTheAnalysis)
{
    AudioIO& audio = AudioIOInstance();
    AnalysisEngine& engine = AnalysisEngineInstance();
    const int buffers = 40;
    const std::vector<float> input = QuietNoise(buffers * kFrames, 7);
    const std::vector<float> decimated = Decimated(input);

    // The collector may hold part of a block from earlier input: find where this input's blocks
    // start by watching for the first change.
    std::vector<float> previous = NewestBlock();
    int firstHandOver = -1;
    for (int b = 0; b < buffers; ++b) {
        audio.OnInput(input.data() + b * kFrames, nullptr, kFrames, 0.0, nullptr);
        const std::vector<float> block = NewestBlock();
        const int end = (b + 1) * 128;  // decimated samples so far

        if (firstHandOver < 0 && b >= 1 && block != previous)
            firstHandOver = b;
        if (firstHandOver >= 0 && b >= 4) {
            SCOPED_TRACE(b);
            if ((b - firstHandOver) % 4 == 0) {
                ASSERT_EQ(block, std::vector<float>(decimated.begin() + end - 512, decimated.begin() + end));
            } else {
                ASSERT_EQ(block, previous);
            }
        }
        previous = block;

        if (b >= 16) {
            // Every buffer hands the newest 2048 samples to the engine; too quiet to pass the gate,
            // they stay as they came.
            const std::vector<float>& window = engine.GetAnalysedSamples();
            ASSERT_EQ(window, std::vector<float>(decimated.begin() + end - 2048, decimated.begin() + end)) << b;
        }
    }
    EXPECT_GE(firstHandOver, 1);
    EXPECT_LE(firstHandOver, 4);
}

TEST(AudioIO, CapturePathAllocatesNothing)
{
    AudioIO& audio = AudioIOInstance();
    const std::vector<float> input = QuietNoise(8 * kFrames, 3);
    audio.OnInput(input.data(), nullptr, kFrames, 0.0, nullptr);  // first buffers may size things

    StartCountingAllocations();
    for (int b = 0; b < 8; ++b)
        audio.OnInput(input.data() + b * kFrames, nullptr, kFrames, 0.0, nullptr);
    audio.OnInput(input.data(), nullptr, 8 * kFrames, 0.0, nullptr);  // a long buffer, in pieces
    audio.OnInput(input.data(), nullptr, 444, 0.0, nullptr);  // keeps later tests' decimation phase
    EXPECT_EQ(StopCountingAllocations(), 0);
}
