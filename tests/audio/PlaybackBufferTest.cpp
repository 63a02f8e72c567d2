/*
 * Tests a buffer that feeds a sound to an audio output handler: FillOutput plays it once and pads
 * with silence, while LoopOutput repeats it across calls, cross-fades from the old sound when
 * SetSamples replaces it, and ramps down after FadeOut. Each test builds its own PlaybackBuffer,
 * sets samples, then calls a handler with null or zero stream arguments and a plain float array,
 * comparing what lands there with ramps or sines computed here. Allocation counting brackets some
 * handler calls to show that playing allocates nothing. The last test reads a loudness curve from
 * an XML store and checks how it interpolates.
 */
#include "audio/PlaybackBuffer.h"

#include "framework/xml/XmlDocument.h"
#include "tests/audio/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <vector>

namespace {

// Nonzero, so that silence the handler writes can be told from output it left alone.
constexpr float kStale = 7.0f;  // what the output held before the handler ran

// Samples 1, 2, ..., n, so a misplaced or repeated sample shows in a comparison; Ramp(0) is empty.
std::vector<float> Ramp(std::size_t n)
{
    std::vector<float> samples(n);
    std::iota(samples.begin(), samples.end(), 1.0f);
    return samples;
}

TEST(PlaybackBuffer, FillOutputCopiesAtMostTheSoundAndSilencesTheRest)
{
    struct Case {
        const char* name;
        std::size_t soundLength;
        unsigned long frames;
    };
    const Case cases[] = {
        {"the stream's length", 441, 441},
        {"a shorter sound replaced the one the stream was opened for", 300, 1000},
        {"a longer sound", 1000, 300},
        {"no sound at all", 0, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaybackBuffer buffer;
        buffer.SetSamples(Ramp(c.soundLength));
        std::vector<float> out(c.frames, kStale);
        // Only the output pointer and the frame count carry data here; the other arguments are
        // null or zero.
        EXPECT_EQ(buffer.FillOutput(nullptr, out.data(), c.frames, 0.0, nullptr), 0);
        // The first min(length, frames) ramp values, then zeros up to frames: a 300-sample sound
        // in 1000 frames gives 1..300 and 700 zeros, and a 1000-sample sound in 300 frames gives
        // 1..300 with no padding.
        std::vector<float> expected = Ramp(std::min<std::size_t>(c.soundLength, c.frames));
        expected.resize(c.frames, 0.0f);
        EXPECT_EQ(out, expected);
    }
}

TEST(PlaybackBuffer, FillOutputAllocatesNothing)
{
    PlaybackBuffer buffer;
    buffer.SetSamples(Ramp(88200));
    std::vector<float> out(88200);
    // Counting starts after the buffer and the output vector exist, so only allocations inside
    // FillOutput are counted.
    StartCountingAllocations();
    buffer.FillOutput(nullptr, out.data(), out.size(), 0.0, nullptr);
    EXPECT_EQ(StopCountingAllocations(), 0);
}

TEST(PlaybackBuffer, ANewSoundReplacesTheOldOne)
{
    PlaybackBuffer buffer;
    buffer.SetSamples(Ramp(10));
    buffer.SetSamples(Ramp(4));
    EXPECT_EQ(buffer.Length(), 4u);
    std::lock_guard<std::mutex> guard(buffer.Lock());
    EXPECT_EQ(buffer.Samples(), Ramp(4));
}

// The sound repeated across calls of any length, as the device asks for it.
std::vector<float> Looped(PlaybackBuffer& buffer, const std::vector<unsigned long>& calls)
{
    std::vector<float> heard;
    for (unsigned long frames : calls) {
        // A fresh kStale-filled output for each call, so frames the handler skips would show as 7
        // in the result.
        std::vector<float> out(frames, kStale);
        EXPECT_EQ(buffer.LoopOutput(nullptr, out.data(), frames, 0.0, nullptr), 0);
        heard.insert(heard.end(), out.begin(), out.end());
    }
    return heard;
}

TEST(PlaybackBuffer, LoopOutputRepeatsTheSoundAcrossCallsAndANewOneStartsAtTheNextCall)
{
    PlaybackBuffer buffer;
    EXPECT_EQ(Looped(buffer, {3}), std::vector<float>(3, 0.0f)) << "silence without a sound";
    buffer.SetSamples(Ramp(4));
    // The position carries over between calls: 3 + 6 + 1 frames of a 4-sample ramp give 1 2 3 | 4
    // 1 2 3 4 1 | 2.
    EXPECT_EQ(Looped(buffer, {3, 6, 1}), (std::vector<float>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2}));
    buffer.SetSamples(Ramp(3));
    // The old sound goes on from its third sample under the new one, fading out.
    const std::vector<float> heard = Looped(buffer, {2, 5});
    // Ten frames of the old 4-sample sound were played, and 10 mod 4 = 2, so it goes on from index
    // 2 (value 3); the new sound starts from its first sample.
    const std::vector<float> replaced{3, 4, 1, 2, 3, 4, 1};
    const std::vector<float> sound{1, 2, 3, 1, 2, 3, 1};
    ASSERT_EQ(heard.size(), sound.size());
    for (std::size_t i = 0; i < sound.size(); ++i) {
        // The old sound's share falls by 1/kCrossFadeFrames per frame from 1 at the first frame,
        // and the ramp runs on unbroken across the boundary between the 2-frame and the 5-frame
        // calls.
        const float replacedShare = static_cast<float>(PlaybackBuffer::kCrossFadeFrames - static_cast<int>(i)) /
                                    PlaybackBuffer::kCrossFadeFrames;
        EXPECT_FLOAT_EQ(heard[i], sound[i] * (1.0f - replacedShare) + replaced[i] * replacedShare) << i;
    }

    // A long loop call after the cross-fade also allocates nothing.
    std::vector<float> out(88200);
    StartCountingAllocations();
    buffer.LoopOutput(nullptr, out.data(), out.size(), 0.0, nullptr);
    EXPECT_EQ(StopCountingAllocations(), 0);
}

TEST(PlaybackBuffer, ALeadInOfSilenceComesBeforeTheLoopOnce)
{
    PlaybackBuffer buffer;
    buffer.SetSamples(Ramp(3));
    buffer.LeadInSilence(5);
    // Five zeros fill the first call and two frames of the second; then the 3-sample loop starts
    // from its first sample.
    EXPECT_EQ(Looped(buffer, {3, 4, 2}), (std::vector<float>{0, 0, 0, 0, 0, 1, 2, 3, 1}));
    // A stream started again after one that was cut off: nothing of the old sound comes back.
    buffer.SetSamples(Ramp(2));
    buffer.LeadInSilence(1);
    // 0, 1, 2, 1 holds no blend of the old ramp, unlike the cross-fade that a plain SetSamples
    // gives in the previous test.
    EXPECT_EQ(Looped(buffer, {4}), (std::vector<float>{0, 1, 2, 1}));
}

// A 0.8-amplitude sine at 44100 Hz, starting at phase 0.
std::vector<float> Sine(double hertz, std::size_t frames)
{
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] = static_cast<float>(0.8 * std::sin(2.0 * M_PI * hertz * static_cast<double>(i) / 44100.0));
    return samples;
}

// A musician picks the next string's note while the reference tone sounds: the tone changes with no
// click, whichever phase the old tone had reached, and after the cross-fade only the new one sounds.
TEST(PlaybackBuffer, ANewToneTakesOverFromTheOneThatPlaysWithoutAStep)
{
    constexpr double kOld = 440.0, kNew = 493.88;  // A4, then B4
    const std::vector<float> newTone = Sine(kNew, 44100);
    // The largest difference between neighbouring samples of the new sine: 2 * 0.8 * sin(pi *
    // 493.88 / 44100), about 0.056; the check allows 10% above it.
    const double steepest = 2.0 * 0.8 * std::sin(M_PI * kNew / 44100.0);
    // The old tone handed over at its peak, falling through zero, at its trough, and rising.
    for (unsigned long played : {25ul, 50ul, 75ul, 1013ul}) {
        SCOPED_TRACE(played);
        PlaybackBuffer buffer;
        buffer.SetSamples(Sine(kOld, 44100));
        std::vector<float> heard = Looped(buffer, {played});
        buffer.SetSamples(newTone);
        // 256 + 4096 frames, so that frames past kCrossFadeFrames can be compared with the new
        // tone alone.
        const std::vector<float> after = Looped(buffer, {256, 4096});
        heard.insert(heard.end(), after.begin(), after.end());
        double worst = 0.0;
        for (std::size_t i = 1; i < heard.size(); ++i)
            worst = std::max(worst, static_cast<double>(std::abs(heard[i] - heard[i - 1])));
        EXPECT_LE(worst, 1.1 * steepest);
        const auto alone = static_cast<long>(PlaybackBuffer::kCrossFadeFrames);
        // From kCrossFadeFrames on, the output equals newTone at the same index: the new tone
        // started at its first sample and the old one no longer adds to it.
        EXPECT_EQ(std::vector<float>(after.begin() + alone, after.end()),
                  std::vector<float>(newTone.begin() + alone, newTone.begin() + static_cast<long>(after.size())));
    }
}

TEST(PlaybackBuffer, AFadeOutRampsTheLoopToSilenceWhichLastsUntilTheNextSound)
{
    PlaybackBuffer buffer;
    // A constant 1.0, so each output frame during the fade equals the fade's gain.
    buffer.SetSamples(std::vector<float>(3, 1.0f));
    Looped(buffer, {2});
    buffer.FadeOut();
    buffer.FadeOut();  // asked twice, still one fade
    constexpr int kFade = PlaybackBuffer::kFadeOutFrames;
    // Calls of odd sizes: the ramp goes on where the last call left it.
    const std::vector<float> heard = Looped(buffer, {100, 7, 113 + 50});
    // The calls add up to 100 + 7 + 163 = 270 frames, kFade of ramp plus 50 of silence, so these
    // sizes hold only while kFadeOutFrames is 220.
    for (int i = 0; i < kFade; ++i) {
        SCOPED_TRACE(i);
        ASSERT_FLOAT_EQ(heard[static_cast<std::size_t>(i)], static_cast<float>(kFade - i) / kFade);
    }
    EXPECT_EQ(std::vector<float>(heard.begin() + kFade, heard.end()), std::vector<float>(50, 0.0f));
    EXPECT_FALSE(buffer.FadedOut()) << "the call that ended the fade may still be playing";
    // FadedOut turns true only after a further call has played silence.
    EXPECT_EQ(Looped(buffer, {64}), std::vector<float>(64, 0.0f));
    EXPECT_TRUE(buffer.FadedOut());
    buffer.FadeOut();
    EXPECT_EQ(Looped(buffer, {4}), std::vector<float>(4, 0.0f)) << "silent until a new sound";

    buffer.SetSamples(Ramp(3));
    EXPECT_FALSE(buffer.FadedOut());
    // SetSamples clears the faded state, and the new sound starts at full level with no fade-in.
    EXPECT_EQ(Looped(buffer, {4}), (std::vector<float>{1, 2, 3, 1})) << "a new sound plays whole";

    std::vector<float> out(88200);
    // A fade over a fresh sound: one 88200-frame call allocates nothing and ends in silence.
    buffer.FadeOut();
    StartCountingAllocations();
    buffer.LoopOutput(nullptr, out.data(), out.size(), 0.0, nullptr);
    EXPECT_EQ(StopCountingAllocations(), 0);
    EXPECT_EQ(out.back(), 0.0f);
}

TEST(PlaybackBuffer, LoudnessCurveTakesTheFirstPointOfEachFrequencyAndSkipsNonNumbers)
{
    XmlDocument document;
    document.Parse(R"(<PerceivedHearing>
        <Data Name="1000" Value="0"/><Data Name="100" Value="6"/><Data Name="100" Value="9"/>
        <Data Name="4000" Value="-3"/><Data Name="loud" Value="20"/><Data Name="nan" Value="20"/>
        <Data Name="2000" Value="nan"/><Data Name="2000x" Value="20"/>
    </PerceivedHearing>)");
    PlaybackBuffer buffer;
    // The duplicate "100" keeps its first value, 6; names or values that do not read wholly as
    // numbers, "nan" among them, are dropped.
    buffer.SetLoudnessCurve(SimpleStore<float>(document.RootElement()));
    EXPECT_EQ(buffer.LoudnessPoints(), (std::map<float, float>{{100.0f, 6.0f}, {1000.0f, 0.0f}, {4000.0f, -3.0f}}));
    struct Case {
        float hertz;
        float gain;  // linear between the points, flat beyond them
    };
    // 550 Hz lies halfway between 100 and 1000, so 6 + (0 - 6) * 0.5 = 3; 2500 lies halfway
    // between 1000 and 4000, giving -1.5; 50 and 9000 take the end values.
    const Case cases[] = {{50.0f, 6.0f}, {100.0f, 6.0f}, {550.0f, 3.0f}, {2500.0f, -1.5f}, {9000.0f, -3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hertz);
        EXPECT_FLOAT_EQ(buffer.LoudnessCurve().Lookup(c.hertz), c.gain);
    }
}

} // namespace
