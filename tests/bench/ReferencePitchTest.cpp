/*
 * Tests a finder that measures the steady pitch of a note between two times in a recording, given
 * the note the recording should sound. Synthetic tones, built from chosen harmonic amplitudes and
 * detuned by a few cents, must come back within 0.05 cent. Tones with a vibrato must give their
 * centre within 1 cent. Silence, a detuned note, a note sounding an octave off, and a recording
 * too short for the window must each give their own rejection text and a frequency of 0.
 */
#include "bench/ReferencePitch.h"

#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace bench {
namespace {

constexpr double kRate = 44100.0;
// 2.5 s of audio covers the finder's window of 0.6 to 2.4 s, which every test uses.
constexpr double kSeconds = 2.5;

using test_signals::Cents;

// A steady tone: partial h (from 1) at h times the frequency with amplitudes[h - 1], plus a
// little noise so that no bin is exactly empty.
std::vector<float> Tone(double hz, const std::vector<double>& amplitudes) {
    std::vector<test_signals::Partial> partials = test_signals::Harmonics(hz, amplitudes);
    for (std::size_t h = 0; h < partials.size(); ++h) {
        // Scaling by 0.1 keeps the sum of a few unit partials below 1. Starting partial h at phase
        // h keeps the partials' peaks from lining up.
        partials[h].amplitude *= 0.1;
        partials[h].phase = static_cast<double>(h);
    }
    std::vector<float> samples =
        test_signals::SumOfPartials(partials, kRate, static_cast<std::size_t>(kSeconds * kRate));
    // A fixed seed makes the noise, and so every test, the same on every run.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 1e-6);
    for (float& v : samples)
        v += static_cast<float>(noise(random));
    return samples;
}

TEST(ReferencePitch, FindsTheActualPitchOfTonesNearTheirNominalNote) {
    struct Case {
        const char* name;
        double nominal;
        double detuneCents;
        std::vector<double> amplitudes;
    };
    const Case cases[] = {
        {"sine", 440.0, 7.0, {1.0}},
        {"low bass", 41.2034, -12.0, {0.5, 1.0, 0.8, 0.4, 0.3}},
        {"fundamental 10 dB under the second", 1046.5, 3.0, {0.316, 1.0, 0.5}},
        {"odd partials, strongest seventh", 146.83, -5.0, {0.3, 0, 0.5, 0, 0.6, 0, 1.0, 0, 0.4}},
        {"no fundamental at all", 220.0, 20.0, {0.0, 1.0, 0.7, 0.5}},
    };
    ReferencePitchFinder finder(kRate, 0.6, 2.4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For example, the sine case is 440 Hz raised by 7 cents: 440 × 2^(7/1200) ≈ 441.78 Hz,
        // the value the finder must return.
        const double actual = c.nominal * std::pow(2.0, c.detuneCents / 1200.0);
        const ReferencePitch found = finder.Find(Tone(actual, c.amplitudes), c.nominal);
        ASSERT_EQ(found.rejection, "");
        EXPECT_NEAR(Cents(found.frequency, actual), 0.0, 0.05);
    }
}

TEST(ReferencePitch, FindsTheCentreOfAWaveringTone) {
    // A vibrato's long spectrum is a comb of lines whose strongest lie near the ends of the swing.
    struct Case {
        const char* name;
        double nominal;
        double detuneCents;
        double depthCents;
        double rateHz;
        std::vector<double> amplitudes;
    };
    const Case cases[] = {
        {"violin C#7, 38 cents", 2217.46, -3.0, 38.0, 5.5, {1.0, 0.4}},
        {"viola C6, 70 cents", 1046.5, 3.0, 70.0, 6.5, {1.0, 0.5, 0.3}},
        {"weak fundamental, 30 cents", 220.0, -8.0, 30.0, 5.0, {0.01, 1.0, 0.6, 0.3}},
    };
    ReferencePitchFinder finder(kRate, 0.6, 2.4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double actual = c.nominal * std::pow(2.0, c.detuneCents / 1200.0);
        std::vector<float> samples(static_cast<std::size_t>(kSeconds * kRate));
        double phase = 0.0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // The deviation in cents follows a sine at rateHz. Because the instantaneous frequency
            // keeps changing, the phase is summed sample by sample, which keeps the waveform
            // continuous.
            const double cents = c.depthCents * std::sin(2.0 * M_PI * c.rateHz * static_cast<double>(i) / kRate);
            phase += 2.0 * M_PI * actual * std::pow(2.0, cents / 1200.0) / kRate;
            double v = 0.0;
            for (std::size_t h = 0; h < c.amplitudes.size(); ++h)
                v += c.amplitudes[h] * std::sin(static_cast<double>(h + 1) * phase);
            samples[i] = static_cast<float>(0.1 * v);
        }
        // Only the vibrato cases pass true as the third argument; the steady cases leave it out.
        const ReferencePitch found = finder.Find(samples, c.nominal, true);
        ASSERT_EQ(found.rejection, "");
        EXPECT_NEAR(Cents(found.frequency, actual), 0.0, 1.0);
    }
}

TEST(ReferencePitch, LeavesOutNotesThatAreNotTheirNominalNote) {
    struct Case {
        const char* name;
        double actual;
        std::vector<double> amplitudes;
        std::string rejection;
    };
    // Each case is judged against 330 Hz. 40 cents sharp is outside what the finder accepts as the
    // note, and the octave cases are off by whole factors of 2.
    const double nominal = 330.0;
    const Case cases[] = {
        {"silence", nominal, {0.0}, "silent"},
        {"40 cents sharp", nominal * std::pow(2.0, 40.0 / 1200.0), {1.0, 0.5}, "detuned"},
        {"an octave lower", nominal / 2.0, {1.0, 0.8, 0.6, 0.4}, "sounds in a lower octave or has no clear pitch"},
        {"an octave higher", nominal * 2.0, {1.0, 0.8, 0.6, 0.4}, "sounds an octave higher"},
    };
    ReferencePitchFinder finder(kRate, 0.6, 2.4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReferencePitch found = finder.Find(Tone(c.actual, c.amplitudes), nominal);
        EXPECT_EQ(found.rejection, c.rejection);
        EXPECT_EQ(found.frequency, 0.0);
    }
}

TEST(ReferencePitch, LeavesOutANoteShorterThanItsSteadyPart) {
    ReferencePitchFinder finder(kRate, 0.6, 2.4);
    // kRate samples last one second, so the recording ends well before 2.4 s, where the steady
    // window ends.
    EXPECT_EQ(finder.Find(std::vector<float>(kRate, 0.1f), 440.0).rejection, "shorter than its steady part");
}

}  // namespace
}  // namespace bench
