#include "bench/InstrumentRenderer.h"
#include "bench/ReferencePitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace bench {
namespace {

constexpr double kRate = 44100.0;
const char* const kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

TEST(InstrumentRenderer, RendersAFluteNoteAtItsPitch) {
    InstrumentRenderer renderer(kSoundFont, kRate);
    const std::vector<float> samples = renderer.Render(73, 69, 100, 2.5);   // flute, A4
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(2.5 * kRate));

    ReferencePitchFinder finder(kRate, 0.6, 2.4);
    const ReferencePitch found = finder.Find(samples, 440.0);
    ASSERT_EQ(found.rejection, "");
    EXPECT_NEAR(1200.0 * std::log2(found.frequency / 440.0), 0.0, 30.0);
}

TEST(InstrumentRenderer, EachNoteStartsFromSilence) {
    InstrumentRenderer renderer(kSoundFont, kRate);
    renderer.Render(0, 60, 100, 1.0);
    const std::vector<float> samples = renderer.Render(0, 60, 0, 0.5);   // velocity 0 is a note-off
    float peak = 0.0f;
    for (float v : samples)
        peak = std::max(peak, std::fabs(v));
    EXPECT_LT(peak, 1e-4f);
}

TEST(InstrumentRenderer, AReleasedNoteDiesAwayInItsTail) {
    InstrumentRenderer renderer(kSoundFont, kRate);
    const std::vector<float> samples = renderer.Render(73, 69, 100, 1.0, 1.0);   // flute, A4
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(2.0 * kRate));
    const auto peak = [&](double from, double to) {
        float largest = 0.0f;
        for (auto i = static_cast<std::size_t>(from * kRate); i < static_cast<std::size_t>(to * kRate); ++i)
            largest = std::max(largest, std::fabs(samples[i]));
        return largest;
    };
    EXPECT_GT(peak(0.5, 1.0), 0.01f);
    EXPECT_LT(peak(1.9, 2.0), peak(0.5, 1.0) * 1e-2f);
}

TEST(InstrumentRenderer, AVibratoSwingsThePitchAboutTheNote) {
    // Two windows half a vibrato period apart, each a whole period of the swing away from the
    // note's start, lie at the swing's two extremes.
    constexpr double kDepthCents = 40.0;
    constexpr double kVibratoHz = 2.0;
    InstrumentRenderer renderer(kSoundFont, kRate);
    const std::vector<float> samples = renderer.Render(73, 69, 100, 2.5, 0.0, Vibrato{kDepthCents, kVibratoHz});
    ReferencePitchFinder high(kRate, 1.1, 1.15);  // around 1.125 s: the swing at its top
    ReferencePitchFinder low(kRate, 1.35, 1.4);   // around 1.375 s: at its bottom
    const ReferencePitch top = high.Find(samples, 440.0 * std::pow(2.0, kDepthCents / 1200.0));
    const ReferencePitch bottom = low.Find(samples, 440.0 / std::pow(2.0, kDepthCents / 1200.0));
    ASSERT_EQ(top.rejection, "");
    ASSERT_EQ(bottom.rejection, "");
    // A window of 50 ms is coarse for a pitch: within 15 cents, far from the 0 of no swing.
    EXPECT_NEAR(1200.0 * std::log2(top.frequency / bottom.frequency), 2.0 * kDepthCents, 15.0);
}

TEST(InstrumentRenderer, RefusesAMissingSoundFont) {
    EXPECT_THROW(InstrumentRenderer("/nonexistent/font.sf2", kRate), std::runtime_error);
}

}  // namespace
}  // namespace bench
