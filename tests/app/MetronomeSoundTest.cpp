/*
 * Checks MetronomeSound's bar rendering offline, without a sound device. Each case renders one bar
 * into a fresh PlaybackBuffer through Bar and compares its length and samples with values worked
 * by hand at 44100 samples a second. Beat sounds come either from MakeBeatTone or from
 * LoadBeatSample reading WAV files that WriteSound puts in a temporary folder. Measured wraps a
 * source to capture the length of the sound it produced, and FadedSine rebuilds the expected tone
 * sample by sample.
 */
#include "app/MetronomeSound.h"

#include "audio/PlaybackBuffer.h"
#include "tests/support/RunInChild.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Every expected length below is worked at this rate: one beat at 120 bpm is 0.5 s × 44100 = 22050
// samples.
constexpr int kRate = 44100;
constexpr double kTwoPi = 6.283185307179586;
// Length of the linear fade at a sound's end, in samples: a sound's last sample is 0 and the one
// 50 before it is at half level.
constexpr int kFade = 100;
constexpr std::size_t kFadeIn = 132;  // 3 ms: where a loaded sound reaches its own level
// The tone's phase is kept in single precision: a few parts in 10^5 at the end of a long tone.
constexpr float kToneTolerance = 1e-4f;

// Each bar gets a buffer of its own, so no case sees samples left by another; the length comes out
// as beats times the clamped beat length.
std::vector<float> Bar(int bpm, int beats, const BeatSoundSource& normal, const BeatSoundSource& accent)
{
    PlaybackBuffer buffer;
    MetronomeSound::RenderBar(buffer, bpm, beats, normal, accent);
    return buffer.Samples();
}

// A source that tells how long a sound it was handed back.
BeatSoundSource Measured(const BeatSoundSource& source, std::size_t& length)
{
    // The source is captured by value but length by reference, so the counter must outlive every
    // call; each call overwrites it, leaving the size from the last beat that used this source.
    return [source, &length](std::vector<float>& out, int rate, float soundMs, int beatMs) {
        source(out, rate, soundMs, beatMs);
        length = out.size();
    };
}

// Worked by hand: a sine of `length` samples whose last 100 fall linearly to 0.
float FadedSine(double frequency, std::size_t index, std::size_t length)
{
    const double value = std::sin(kTwoPi * frequency * static_cast<double>(index) / kRate);
    // index must stay below length. For length 11025 and index 10974, fromEnd is 50 and the sine
    // is scaled to half; at index 11024 it is 0.
    const std::size_t fromEnd = length - 1 - index;
    return static_cast<float>(fromEnd < kFade ? value * fromEnd / kFade : value);
}

void WriteSound(const std::string& path, const std::vector<float>& samples)
{
    // Mono 32-bit float WAV at kRate, so that the levels written, such as 0.5 and -0.25, are what
    // LoadBeatSample reads back.
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    ASSERT_EQ(sf_write_float(file, samples.data(), static_cast<sf_count_t>(samples.size())),
              static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

TEST(MetronomeBar, BeatAndToneLengthsFollowTheTempoInWholeMilliseconds)
{
    struct Case {
        int bpm;
        std::size_t beat;
        std::size_t tone;
    };
    // Beat and tone are rounded to whole milliseconds before becoming samples: at 114 bpm the beat
    // is 60000/114 = 526 ms, 526 × 44.1 = 23196.6 → 23197, and the tone is 263 ms → 11598.3 →
    // 11598; at 5000 bpm the 6 ms tone gives 264.6 → 265.
    const Case cases[] = {
        {10, 264600, 132300}, {60, 44100, 22050}, {114, 23197, 11598}, {120, 22050, 11025}, {5000, 529, 265},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpm);
        std::size_t normalTone = 0;
        std::size_t accentTone = 0;
        // Three beats, so that both the normal and the accent source are asked for a sound, and
        // both must report the same half-beat length.
        const std::vector<float> bar = Bar(c.bpm, 3, Measured(MetronomeSound::MakeBeatTone(440.0f), normalTone),
                                           Measured(MetronomeSound::MakeBeatTone(880.0f), accentTone));
        EXPECT_EQ(bar.size(), 3 * c.beat);
        EXPECT_EQ(normalTone, c.tone);
        EXPECT_EQ(accentTone, c.tone);
    }
}

TEST(MetronomeBar, FourBeatsAt120AreThreeTonesAndTheOctaveAccentEachFadedThenSilence)
{
    const std::vector<float> bar =
        Bar(120, 4, MetronomeSound::MakeBeatTone(440.0f), MetronomeSound::MakeBeatTone(880.0f));
    ASSERT_EQ(bar.size(), 88200u);
    constexpr std::size_t kBeat = 22050;
    constexpr std::size_t kTone = 11025;
    for (std::size_t beat = 0; beat < 4; ++beat) {
        // The accent falls on the last beat of the bar, index 3 here, not on the first.
        const double frequency = beat == 3 ? 880.0 : 440.0;
        for (std::size_t i = 0; i < kBeat; ++i) {
            const float expected = i < kTone ? FadedSine(frequency, i, kTone) : 0.0f;
            const float actual = bar[beat * kBeat + i];
            // The tone may differ from the hand-worked sine by rounding; the silent rest of each
            // beat must be exactly zero.
            if (i < kTone)
                ASSERT_NEAR(actual, expected, kToneTolerance) << "beat " << beat << " sample " << i;
            else
                ASSERT_EQ(actual, 0.0f) << "beat " << beat << " sample " << i;
        }
    }
}

TEST(MetronomeBar, OneBeatPerBarIsTheAccentAlone)
{
    const std::vector<float> bar =
        Bar(120, 1, MetronomeSound::MakeBeatTone(440.0f), MetronomeSound::MakeBeatTone(880.0f));
    ASSERT_EQ(bar.size(), 22050u);
    // With one beat, that beat is the accent; every 97th sample of its tone is checked.
    for (std::size_t i = 0; i < 11025; i += 97)
        ASSERT_NEAR(bar[i], FadedSine(880.0, i, 11025), kToneTolerance) << i;
}

TEST(MetronomeBar, TempoAndBeatsOutsideTheirRangesAreClampedNotFatal)
{
    struct Case {
        int bpm;
        int beats;
        std::size_t length;
    };
    // Bpm is clamped to 10..5000 and beats to at least 1: 0, -120 and 9 bpm all give the
    // 264600-sample beat of 10 bpm, 5001 and 100000 the 529-sample beat of 5000.
    const Case cases[] = {
        {0, 4, 4 * 264600},     // the slowest tempo
        {-120, 4, 4 * 264600},
        {9, 2, 2 * 264600},
        {5001, 4, 4 * 529},     // the fastest
        {100000, 1, 529},
        {120, 0, 22050},        // one beat at least
        {120, -3, 22050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bpm << " bpm, " << c.beats << " beats");
        const std::vector<float> bar =
            Bar(c.bpm, c.beats, MetronomeSound::MakeBeatTone(440.0f), MetronomeSound::MakeBeatTone(880.0f));
        EXPECT_EQ(bar.size(), c.length);
    }
    // The range ends themselves pass through unchanged.
    EXPECT_EQ(MetronomeSound::ClampBpm(10), 10);
    EXPECT_EQ(MetronomeSound::ClampBpm(5000), 5000);
    EXPECT_EQ(MetronomeSound::ClampBeatsPerBar(7), 7);
}

TEST(MetronomeBar, AShortClickIsPlayedWholeEvenPastHalfABeat)
{
    TempFolder folder;
    const std::string click = folder.Path() + "/click.wav";
    // 0.4 s at 120 bpm: longer than the half beat a tone lasts, shorter than the beat.
    const std::vector<float> sound(17640, 0.5f);
    WriteSound(click, sound);
    const std::vector<float> bar =
        Bar(120, 2, MetronomeSound::LoadBeatSample(click), MetronomeSound::LoadBeatSample(click));
    ASSERT_EQ(bar.size(), 44100u);
    for (std::size_t beat = 0; beat < 2; ++beat) {
        const std::size_t start = beat * 22050;
        EXPECT_EQ(bar[start], 0.0f) << "the file's first sample steps up from silence";
        EXPECT_EQ(bar[start + kFadeIn], 0.5f);
        EXPECT_EQ(bar[start + 17639 - kFade], 0.5f) << "cut before the fade";
        // The end fade lies on the file's last kFade samples: sample 17589 is 0.5 × 50/100 = 0.25,
        // and sample 17639 is 0.
        EXPECT_EQ(bar[start + 17639 - kFade / 2], 0.25f);
        EXPECT_EQ(bar[start + 17639], 0.0f);
        // Past the sound's own end, the beat is filled out with silence.
        for (std::size_t i = 17640; i < 22050; ++i)
            ASSERT_EQ(bar[start + i], 0.0f) << i;
    }
}

TEST(MetronomeBar, ASoundLongerThanTheBeatIsCutAtTheBeat)
{
    TempFolder folder;
    const std::string normal = folder.Path() + "/long.wav";
    const std::string accent = folder.Path() + "/accent.wav";
    // Two seconds each, four times the 22050-sample beat, so every beat has to cut its sound.
    WriteSound(normal, std::vector<float>(2 * kRate, 0.5f));
    WriteSound(accent, std::vector<float>(2 * kRate, -0.25f));
    const std::vector<float> bar =
        Bar(120, 3, MetronomeSound::LoadBeatSample(normal), MetronomeSound::LoadBeatSample(accent));
    ASSERT_EQ(bar.size(), 3 * 22050u);
    for (std::size_t beat = 0; beat < 3; ++beat) {
        const float level = beat == 2 ? -0.25f : 0.5f;
        const std::size_t start = beat * 22050;
        SCOPED_TRACE(beat);
        // Full level between the fade in and the fade at the beat's end, which leaves the next beat
        // untouched.
        EXPECT_EQ(bar[start], 0.0f);
        EXPECT_EQ(bar[start + kFadeIn], level);
        // When the beat cuts the sound, the end fade moves onto the beat's last kFade samples,
        // 21949 to 22049.
        EXPECT_EQ(bar[start + 22049 - kFade], level);
        EXPECT_EQ(bar[start + 22049], 0.0f);
    }
    // Played round the loop, no neighbouring samples are further apart than one step of a fade:
    // nothing clicks where a beat cuts the sound or where the next one begins.
    float largest = 0.0f;
    // The index wraps with modulo, so the seam from the bar's last sample back to its first is
    // checked as well; 0.5/kFade = 0.005 is one fade step at the louder level, with 0.1% slack for
    // float rounding.
    for (std::size_t i = 0; i < bar.size(); ++i)
        largest = std::max(largest, std::abs(bar[(i + 1) % bar.size()] - bar[i]));
    EXPECT_LE(largest, 0.5f / kFade * 1.001f);
}

// A FIFO named as a beat's sound kept the screen waiting in open() for a writer, for good.
TEST(MetronomeBar, AFifoNamedAsTheSoundGivesSilentBeatsAtOnce)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/click.wav";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Loading and rendering run in a child process, so an open() that blocks cannot hang the
    // suite; an empty result is read as such a wait, and the child's true comes back as 1.
    const std::optional<int> silent = RunInChild([&] {
        const BeatSoundSource sound = MetronomeSound::LoadBeatSample(path);
        const std::vector<float> bar = Bar(120, 4, sound, sound);
        return bar.size() == 88200u && std::all_of(bar.begin(), bar.end(), [](float s) { return s == 0.0f; });
    });
    ASSERT_TRUE(silent.has_value()) << "it waited for a writer";
    EXPECT_EQ(*silent, 1) << "not a silent bar of four beats at 120";
}

TEST(MetronomeBar, AFileThatDoesNotOpenGivesSilentBeatsOfFullLength)
{
    // Paths under a folder that does not exist: LoadBeatSample still gives sources that fill each
    // beat, with silence.
    const std::vector<float> bar = Bar(120, 4, MetronomeSound::LoadBeatSample("/nonexistent/click.wav"),
                                       MetronomeSound::LoadBeatSample("/nonexistent/accent.wav"));
    ASSERT_EQ(bar.size(), 88200u);
    for (float sample : bar)
        ASSERT_EQ(sample, 0.0f);
}

} // namespace
