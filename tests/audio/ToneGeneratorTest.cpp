/*
 * Tests the tone helpers. ToneGenerator fills a buffer through a sound-source function, and its
 * length is capped at ten seconds. ApplyFadeOut ramps the last samples down to zero. RenderBeat
 * asks its source for half a beat of sound, fades the end, cuts anything longer than one beat and
 * pads the rest with silence. The two local sources are constant fills, so the fade values and the
 * cut can be checked exactly.
 */
#include "audio/ToneGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A sound source that fills its output with a constant, so the fade and the cut are easy to see.
void ConstantSound(std::vector<float>& out, int rate, float durationMs, int)
{
    // Rounds to the nearest sample, so a half-beat of 4285.5 ms at 44100 Hz gives 188991 samples.
    out.assign(static_cast<std::size_t>(std::lround(rate * durationMs * 0.001)), 1.0f);
}

// Ignores the requested duration and makes more than a beat at 120 per minute.
void TooLongSound(std::vector<float>& out, int, float, int)
{
    out.assign(30000, 0.5f);
}

} // namespace

TEST(ToneGenerator, MakesTheRequestedLengthStartingAtPhaseZero)
{
    struct Case {
        float frequency, durationMs;
        int rate;
        std::size_t length;
    };
    const Case cases[] = {
        {440.0f, 1000.0f, 44100, 44100},
        {440.0f, 20000.0f, 44100, 441000},  // capped at ten seconds
        {440.0f, 10000.0f, 44100, 441000},
        {100.0f, 0.5f, 44100, 22},          // 22.05 rounds down
        {100.0f, 0.0f, 44100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.durationMs);
        // The buffer starts with three 9s, so each length check also shows that the old contents
        // are replaced, not added to.
        std::vector<float> out(3, 9.0f);
        ToneGenerator(c.frequency, c.durationMs, c.rate, out, SineWave);
        // The length is rate × duration / 1000: one second at 44100 Hz gives 44100 samples, and 20
        // s is capped to 441000 samples.
        ASSERT_EQ(out.size(), c.length);
    }

    std::vector<float> tone;
    ToneGenerator(440.0f, 1000.0f, 44100, tone, SineWave);
    // An exact zero shows that the sine starts at phase zero. Sample 1 is then sin(2π·440/44100).
    EXPECT_EQ(tone[0], 0.0f);
    EXPECT_FLOAT_EQ(tone[1], static_cast<float>(std::sin(440.0 * 2.0 * M_PI / 44100.0)));
    EXPECT_NEAR(tone[100], std::sin(100 * 440.0 * 2.0 * M_PI / 44100.0), 1e-5);
}

TEST(ApplyFadeOut, RampsTheEndDownToZero)
{
    std::vector<float> ones(100, 1.0f);
    ApplyFadeOut(ones, 100);
    // Over the last 100 samples the gain is (size − 1 − j) / 100: j = 0 gives 0.99, j = 50 gives
    // 0.49 and the last sample gives 0.
    EXPECT_FLOAT_EQ(ones.front(), 0.99f);
    EXPECT_FLOAT_EQ(ones[50], 0.49f);
    EXPECT_EQ(ones.back(), 0.0f);

    std::vector<float> longer(300, 1.0f);
    ApplyFadeOut(longer, 100);
    EXPECT_EQ(longer[199], 1.0f);
    // With 300 samples the same ramp covers only indices 200 to 299, and everything before it is
    // left at one.
    EXPECT_FLOAT_EQ(longer[200], 0.99f);
    EXPECT_EQ(longer.back(), 0.0f);

    std::vector<float> shorter(10, 1.0f);
    ApplyFadeOut(shorter, 100);
    // A buffer shorter than the ramp keeps the divisor of 100, so its first sample is 9/100 and
    // not 9/10.
    EXPECT_FLOAT_EQ(shorter.front(), 0.09f);
    EXPECT_EQ(shorter.back(), 0.0f);

    std::vector<float> empty;
    ApplyFadeOut(empty, 100);
    EXPECT_TRUE(empty.empty());
}

TEST(RenderBeat, IsExactlyOneBeatOfSoundThenSilence)
{
    struct Case {
        int tempo;
        std::size_t length;
        std::size_t soundLength;  // the half-beat sound, before the silence
    };
    const Case cases[] = {
        {120, 22050, 11025},
        {60, 44100, 22050},
        {7, 377981, 188991},  // a beat of 8571 ms, rounded from 8571.43
        {5000, 529, 265},     // 12 ms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tempo);
        std::vector<float> beat;
        RenderBeat(beat, 44100, c.tempo, ConstantSound);
        ASSERT_EQ(beat.size(), c.length);
        EXPECT_EQ(beat[0], 1.0f);
        // The fade ends where the sound ends, not at the end of the beat, so the 0.99 sample sits
        // 100 before soundLength.
        EXPECT_FLOAT_EQ(beat[c.soundLength - 100], 0.99f);
        EXPECT_EQ(beat[c.soundLength - 1], 0.0f);
        for (std::size_t i = c.soundLength; i < beat.size(); ++i)
            ASSERT_EQ(beat[i], 0.0f) << i;
    }
}

TEST(RenderBeat, CutsALongerSoundAtTheBeatsEnd)
{
    std::vector<float> beat;
    RenderBeat(beat, 44100, 120, TooLongSound);
    ASSERT_EQ(beat.size(), 22050u);
    for (float v : beat)
        ASSERT_EQ(v, 0.5f);  // the faded tail lies beyond the cut
}

TEST(RenderBeat, EmptySourceThrows)
{
    std::vector<float> beat;
    // A default BeatSoundSource is an empty boost function, and calling it throws instead of
    // giving silence.
    EXPECT_THROW(RenderBeat(beat, 44100, 120, BeatSoundSource()), boost::bad_function_call);
}
