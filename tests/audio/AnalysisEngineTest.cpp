/*
 * Tests the level measures and AnalysisEngine's cycle, in which SetSamples hands over one
 * 2048-sample window at 11025 Hz and GetFrequency analyses whatever is pending and returns the
 * reading. The free functions are checked against hand-worked numbers. The engine tests feed runs
 * of windows per note to check when the reading is held, smoothed or replaced. Tests that change
 * AppConfig's threshold, offset or range use the fixture, whose TearDown puts the values back so
 * later tests see the usual ones.
 */
#include "audio/AnalysisEngine.h"

#include "model/AppConfig.h"
#include "tests/audio/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Samples per analysis window, and the count every SetSamples call passes.
constexpr int kWindow = 2048;
// With kWindow this gives bins of 11025 / 2048, about 5.38 Hz, so 440 Hz falls near bin 81.7.
constexpr double kRate = 11025.0;

// One analysis window of a sine, raised by offset.
std::vector<float> Sine(double frequency, double amplitude, float offset = 0.0f)
{
    // The offset is added after the tone is made, so it moves the mean without changing the
    // alternating part.
    std::vector<float> out = test_signals::Sine(frequency, kRate, kWindow, amplitude);
    for (float& v : out)
        v += offset;
    return out;
}

// Alternating +r and -r: an rms of exactly r about a mean of 0.
std::vector<float> SquareOfRms(float rms)
{
    std::vector<float> out(kWindow);
    // kWindow is even, so +r and -r occur equally often and the mean is exactly 0.
    for (int i = 0; i < kWindow; ++i)
        out[i] = i % 2 ? -rms : rms;
    return out;
}

// The windows the capture chain hands over while samples play: every hop samples, the newest
// kWindow of them, the first ones starting in silence.
std::vector<std::vector<float>> SlidingWindows(const std::vector<float>& samples, int hop)
{
    // The leading kWindow zeros make the first window end one hop into the samples: with hop 128
    // it holds 1920 zeros and then the first 128 samples.
    std::vector<float> played(kWindow, 0.0f);
    played.insert(played.end(), samples.begin(), samples.end());
    std::vector<std::vector<float>> windows;
    // A window is taken only while a full one fits, so a tail shorter than a hop never gets its
    // own window.
    for (std::size_t end = kWindow + hop; end <= played.size(); end += hop)
        windows.emplace_back(played.begin() + (end - kWindow), played.begin() + end);
    return windows;
}

int ArgMax(const std::vector<float>& values)
{
    // Ties go to the first maximum, since max_element returns the earliest.
    return static_cast<int>(std::max_element(values.begin(), values.end()) - values.begin());
}

// Restores AppConfig's level fields when a test is done with them.
class AnalysisEngineTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        AppConfig& config = AppConfigInstance();
        // Threshold 5, offset 20 dB and range 100 dB are the values the level cases below treat as
        // the usual ones.
        config.Threshold = 5;
        config.LevelOffsetDb = 20;
        config.LevelRangeDb = 100;
    }
};

} // namespace

TEST(AcRms, MeasuresAboutTheMean)
{
    // A constant has no alternating part: its mean is removed first, leaving exactly 0.
    EXPECT_EQ(AcRms(std::vector<float>(kWindow, 0.3f)), 0.0f);
    // 80 × 11025 / 2048 is about 430.66 Hz; whole periods keep the window's mean at 0, so the rms
    // is amplitude / √2, about 0.35355.
    const double wholePeriods = 80 * kRate / kWindow;  // 80 periods in the window
    EXPECT_NEAR(AcRms(Sine(wholePeriods, 0.5)), 0.5 / std::sqrt(2.0), 1e-6);
    // The 0.25 offset is removed with the mean, so the result matches the plain sine.
    EXPECT_NEAR(AcRms(Sine(wholePeriods, 0.5, 0.25)), 0.5 / std::sqrt(2.0), 1e-6);
    EXPECT_FLOAT_EQ(AcRms(SquareOfRms(0.01f)), 0.01f);
}

TEST(ComputeAcRms, IsAcRmsAndZeroForNoValues)
{
    struct Case {
        std::vector<float> values;
        float rms;  // worked by hand
    };
    // Worked: {3, 3, 6, 0} has mean 3 and deviations 0, 0, 3, -3, a mean square of 18 / 4 = 4.5
    // and a root of 2.1213; {0, 2} deviates by ±1 about 1; a single value deviates by nothing.
    const Case cases[] = {{{}, 0.0f}, {{5.0f}, 0.0f}, {{1.0f, -1.0f}, 1.0f}, {{0.0f, 2.0f}, 1.0f}, {{3.0f, 3.0f, 6.0f, 0.0f}, 2.12132034f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.size());
        EXPECT_FLOAT_EQ(ComputeAcRms(c.values), c.rms);
    }
}

TEST_F(AnalysisEngineTest, LevelGateComparesTheDecibelLevelWithTheThreshold)
{
    struct Case {
        const char* name;
        float rms;
        int threshold, offsetDb, rangeDb;
        bool passes;
    };
    // With the gain 32768: level = 20 log10(rms x 32768) - offset.
    const Case cases[] = {
        {"rms 0.01 is about 30.31", 0.01f, 5, 20, 100, true},
        {"just below 30.31", 0.01f, 30, 20, 100, true},
        {"just above 30.31", 0.01f, 31, 20, 100, false},
        {"rms 0.0005 is about 4.29", 0.0005f, 5, 20, 100, false},
        {"rms 0.0005 clears a threshold of 4", 0.0005f, 4, 20, 100, true},
        {"the offset lowers the level", 0.01f, 5, 30, 100, true},
        {"a larger offset", 0.01f, 26, 30, 100, false},
        {"silence is minus infinity", 0.0f, -1000, 20, 100, false},
        {"a range of 0 gives no level", 0.01f, 5, 20, 0, false},
    };
    // Worked: rms 0.01 × 32768 = 327.68, and 20 log10 327.68 = 50.31, less 20 is 30.31; rms 0.0005
    // gives 16.384, then 24.29, less 20 is 4.29; an offset of 30 gives 20.31, which passes 5 but
    // not 26.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppConfig& config = AppConfigInstance();
        config.LevelOffsetDb = c.offsetDb;
        config.LevelRangeDb = c.rangeDb;
        // Offset and range reach the check only through the shared config, while the threshold is
        // passed directly.
        EXPECT_EQ(IsLevelAboveThreshold(SquareOfRms(c.rms), static_cast<float>(c.threshold)), c.passes);
    }
}

TEST_F(AnalysisEngineTest, InputLevelOfSilenceOrAnUnknownGainIsMinusInfinity)
{
    const std::vector<float> silence(512, 0.0f);
    std::vector<float> tone(512);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = (i % 2) ? 0.01f : -0.01f;   // rms 0.01
    // A level of 0 and a gain of zero or below are each expected to read as minus infinity.
    EXPECT_EQ(InputLevel(silence, 32768.0f), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(InputLevel(tone, -1.0f), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(InputLevel(tone, 0.0f), -std::numeric_limits<double>::infinity());
    EXPECT_NEAR(InputLevel(tone, 10000.0f), 0.2f, 1e-4);   // 40 dB: (40 - 20) / 100
}

TEST_F(AnalysisEngineTest, FirstPollAnalysesNothing)
{
    AnalysisEngine engine;
    // Pending before any samples came; the first GetFrequency clears it, returns 0 and counts no
    // analysis.
    EXPECT_TRUE(engine.IsPending());
    EXPECT_EQ(engine.GetFrequency(), 0.0f);
    EXPECT_EQ(engine.GetAnalysisCount(), 0);
    EXPECT_FALSE(engine.IsPending());
}

TEST_F(AnalysisEngineTest, KeepsTheLastPitchWhileTheGateIsShut)
{
    AnalysisEngine engine;
    const std::vector<float> tone = Sine(440.0, 0.1);
    engine.SetSamples(tone.data(), kWindow);
    EXPECT_NEAR(engine.GetFrequency(), 440.0f, 0.05f);
    EXPECT_EQ(engine.GetAnalysisCount(), 1);

    // The working window became the magnitude spectrum: its peak at the tone's bin.
    const std::vector<float>& spectrum = engine.GetAnalysedSamples();
    ASSERT_EQ(spectrum.size(), static_cast<std::size_t>(kWindow));
    // Only the lower half is searched because a real signal's magnitude spectrum mirrors about the
    // middle; 440 × 2048 / 11025 is 81.74, so the peak should land at bin 81 or 82.
    EXPECT_NEAR(ArgMax(std::vector<float>(spectrum.begin(), spectrum.begin() + kWindow / 2)), 440.0 * kWindow / kRate, 1.0);
    EXPECT_EQ(engine.GetAnalysisCount(), 1);  // nothing new was pending

    // Amplitude 0.0005 is an rms of about 0.00035, a level near 1.28, under the threshold of 5:
    // the window is analysed and counted, but the reading stays 440.
    const std::vector<float> quiet = Sine(1000.0, 0.0005);
    engine.SetSamples(quiet.data(), kWindow);
    EXPECT_NEAR(engine.GetFrequency(), 440.0f, 0.05f);
    EXPECT_EQ(engine.GetAnalysisCount(), 2);
    EXPECT_EQ(engine.GetAnalysedSamples(), quiet);  // the captured samples, as they came

    // A constant 0.5 has an AC rms of 0, so the gate stays shut however large the samples are.
    const std::vector<float> constant(kWindow, 0.5f);
    engine.SetSamples(constant.data(), kWindow);
    EXPECT_NEAR(engine.GetFrequency(), 440.0f, 0.05f);
    EXPECT_EQ(engine.GetAnalysisCount(), 3);
}

TEST_F(AnalysisEngineTest, ThresholdComesFromTheSettings)
{
    AnalysisEngine engine;
    // With the threshold at 31 the gate is shut and there is no earlier pitch, so the reading is
    // 0; at 30 the same window passes.
    const std::vector<float> tone = Sine(440.0, 0.01 * std::sqrt(2.0));  // rms 0.01: level 30.31
    AppConfigInstance().Threshold = 31;
    engine.SetSamples(tone.data(), kWindow);
    EXPECT_EQ(engine.GetFrequency(), 0.0f);
    AppConfigInstance().Threshold = 30;
    engine.SetSamples(tone.data(), kWindow);
    EXPECT_NEAR(engine.GetFrequency(), 440.0f, 0.05f);
}

TEST_F(AnalysisEngineTest, ANewNoteIsShownWithoutTheOldOneMixedIn)
{
    struct Case {
        const char* name;
        double before, after;  // Hz
        // With held 4, windows 0 to 3 of the new tone still read the old frequency and window 4
        // onward read the new one.
        int held;              // windows of the new tone that still show the old one
    };
    const Case cases[] = {
        {"an octave up", 220.0, 440.0, 4},
        {"an octave down", 440.0, 220.0, 4},
        {"a semitone 26 Hz up", 440.0, 466.16, 4},
    };
    constexpr int kWindowsPerTone = 12;  // more than the smoother holds
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisEngine engine;
        const std::vector<float> before = Sine(c.before, 0.1);
        const std::vector<float> after = Sine(c.after, 0.1);
        for (int i = 0; i < kWindowsPerTone; ++i) {
            engine.SetSamples(before.data(), kWindow);
            EXPECT_NEAR(engine.GetFrequency(), c.before, 0.05);
        }
        for (int i = 0; i < kWindowsPerTone; ++i) {
            engine.SetSamples(after.data(), kWindow);
            EXPECT_NEAR(engine.GetFrequency(), i < c.held ? c.before : c.after, 0.05) << "window " << i;
        }
    }
}

TEST_F(AnalysisEngineTest, AStepWithinANoteIsStillSmoothed)
{
    AnalysisEngine engine;
    const std::vector<float> before = Sine(440.0, 0.1);
    const std::vector<float> after = Sine(450.0, 0.1);
    for (int i = 0; i < 12; ++i) {
        engine.SetSamples(before.data(), kWindow);
        engine.GetFrequency();
    }
    engine.SetSamples(after.data(), kWindow);
    const float first = engine.GetFrequency();
    // A 10 Hz step is not treated as a new note, so the first reading lies strictly between the
    // two tones.
    EXPECT_GT(first, 440.5f);
    EXPECT_LT(first, 449.5f);
}

TEST_F(AnalysisEngineTest, SteadyAnalysisAllocatesNothing)
{
    AnalysisEngine engine;
    const std::vector<float> low = Sine(440.0, 0.1);
    const std::vector<float> high = Sine(660.0, 0.1);
    engine.SetSamples(low.data(), kWindow);
    // This first analysis happens before counting starts, so allocations made once at setup are
    // left out.
    engine.GetFrequency();  // the first analysis sets up the estimator

    // Enough windows, and notes, for any history that grows in chunks to have needed a new one.
    StartCountingAllocations();
    for (int i = 0; i < 400; ++i) {
        // i / 50 switches the tone every 50 windows, giving eight notes in the 400 windows.
        engine.SetSamples((i / 50) % 2 ? high.data() : low.data(), kWindow);
        engine.GetFrequency();
    }
    EXPECT_EQ(StopCountingAllocations(), 0);
}

TEST(IsLevelSteady, FailsWhereANoteStartsOrStopsWithinTheWindow)
{
    struct Case {
        const char* name;
        double soundFrom, soundTo;  // share of the window that sounds
        double decayDb;             // over the whole window
        bool steady;
    };
    const Case cases[] = {
        {"a held note", 0.0, 1.0, 0.0, true},
        {"a note dying away 8 dB over the window", 0.0, 1.0, 8.0, true},
        {"silence in the first fifth, where the window weighs little", 0.2, 1.0, 0.0, true},
        {"silence in the last fifth", 0.0, 0.8, 0.0, true},
        {"a note stopping halfway", 0.0, 0.5, 0.0, false},
        {"a note starting halfway", 0.5, 1.0, 0.0, false},
        {"a note in the first tenth only", 0.0, 0.1, 0.0, false},
        {"a note in the last tenth only", 0.9, 1.0, 0.0, false},
        {"a note released, dying away 60 dB over the window", 0.0, 1.0, 60.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A low note, whose period is longer than an eighth of the window.
        std::vector<float> window = Sine(30.0, 0.3);
        for (int i = 0; i < kWindow; ++i) {
            const double at = static_cast<double>(i) / kWindow;
            const bool sounds = at >= c.soundFrom && at < c.soundTo;
            // Samples outside [soundFrom, soundTo) are zeroed; the rest fall by decayDb × at in
            // dB, so an 8 dB case ends at a gain of about 0.4.
            window[i] *= sounds ? static_cast<float>(std::pow(10.0, -c.decayDb * at / 20.0)) : 0.0f;
        }
        EXPECT_EQ(IsLevelSteady(window), c.steady);
    }
}

// A held tone that stops: the windows in which it stops must not move the reading, which stays
// the tone's own in the silence after it, wherever within a hop and a poll it stops.
TEST_F(AnalysisEngineTest, TheReadingHeldAfterANoteStopsIsTheNotes)
{
    constexpr double kHz = 196.0;
    constexpr int kHop = 128;
    constexpr int kWindowsPerPoll = 4;  // a poll every 46 ms
    constexpr int kHeldSamples = 2 * kWindow;
    constexpr double kMaxCents = 2.0;
    // Steps of 69 samples run from 4096 up to 4579, eight stops spread over the 512 samples
    // between polls, so each falls at a different place within a hop and a poll.
    for (int stop = kHeldSamples; stop < kHeldSamples + kHop * kWindowsPerPoll; stop += kHop / 2 + 5) {
        SCOPED_TRACE(stop);
        // The length leaves a full window and one poll span of silence after the stop, so the last
        // windows hold no tone.
        std::vector<float> samples = test_signals::Sine(kHz, kRate, stop + kWindow + kHop * kWindowsPerPoll, 0.3);
        std::fill(samples.begin() + stop, samples.end(), 0.0f);
        AnalysisEngine engine;
        const std::vector<std::vector<float>> windows = SlidingWindows(samples, kHop);
        for (std::size_t i = 0; i < windows.size(); ++i) {
            engine.SetSamples(windows[i].data(), kWindow);
            // Only every fourth window is followed by a poll, so three windows between polls are
            // analysed together at the next one.
            if (i % kWindowsPerPoll == 0)
                engine.GetFrequency();
        }
        EXPECT_NEAR(test_signals::Cents(engine.GetFrequency(), kHz), 0.0, kMaxCents);
    }
}

TEST_F(AnalysisEngineTest, ANoteAfterAPauseIsShownAtOnce)
{
    struct Case {
        const char* name;
        int quietWindows;  // between the notes, under the level gate
        double after;      // Hz
        int held;          // windows of the new tone that still show the old one
    };
    // Two quiet windows count as a pause, after which a new note shows at once; a note within 1 Hz
    // of the last is still averaged with it; one quiet window or none changes nothing.
    const Case cases[] = {
        {"after a pause, a fourth up", 2, 293.66, 0},
        {"after a pause, the same note stays smoothed", 2, 220.5, 0},
        {"one quiet window is no pause", 1, 293.66, 4},
        {"no pause", 0, 293.66, 4},
    };
    constexpr double kBefore = 220.0;
    constexpr int kWindowsPerTone = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisEngine engine;
        const std::vector<float> before = Sine(kBefore, 0.1);
        const std::vector<float> quiet(kWindow, 0.0f);
        const std::vector<float> after = Sine(c.after, 0.1);
        for (int i = 0; i < kWindowsPerTone; ++i) {
            engine.SetSamples(before.data(), kWindow);
            engine.GetFrequency();
        }
        for (int i = 0; i < c.quietWindows; ++i) {
            engine.SetSamples(quiet.data(), kWindow);
            EXPECT_NEAR(engine.GetFrequency(), kBefore, 0.05);
        }
        engine.SetSamples(after.data(), kWindow);
        const float first = engine.GetFrequency();
        // held > 0 expects the old note, a change under 1 Hz expects a value between the two, and
        // any other change expects the new note exactly.
        if (c.held > 0)
            EXPECT_NEAR(first, kBefore, 0.05);
        else if (std::fabs(c.after - kBefore) < 1.0)
            EXPECT_TRUE(first > kBefore && first < c.after) << first;  // averaged with the last note
        else
            EXPECT_NEAR(first, c.after, 0.05);
    }
}
