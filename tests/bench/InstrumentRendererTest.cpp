#include "bench/InstrumentRenderer.h"
#include "bench/ReferencePitch.h"

#include <gtest/gtest.h>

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

TEST(InstrumentRenderer, RefusesAMissingSoundFont) {
    EXPECT_THROW(InstrumentRenderer("/nonexistent/font.sf2", kRate), std::runtime_error);
}

}  // namespace
}  // namespace bench
