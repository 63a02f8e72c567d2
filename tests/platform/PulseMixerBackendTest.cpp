/*
 * Checks the static mappings of PulseMixerBackend without a server. One mapping picks a mixer
 * component type from a source's form factor, port name and port type. The other pair converts
 * between a 0..65535 level and a server volume, in both directions.
 */
#include "platform/PulseMixerBackend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Port type codes given as ComponentTypeFor's third argument. With kPortUnknown the cases fall
// back on the port name or the form factor.
constexpr std::uint32_t kPortUnknown = 0;
constexpr std::uint32_t kPortLine = 4;
constexpr std::uint32_t kPortMic = 5;
constexpr std::uint32_t kPortHeadset = 6;
constexpr std::uint32_t kPortUsb = 14;

TEST(PulseMixerBackend, GivesEachSourceTheKindOfItsPortOrFormFactor)
{
    struct Case {
        const char* formFactor;
        const char* portName;
        std::uint32_t portType;
        std::uint32_t expected;
    };
    // The "line" / "analog-input-mic" / kPortMic row gives a microphone, so a known port outranks
    // the form factor. "analog-input-rear-mic" with an unknown type still maps from its name
    // alone. An empty pair, or a name like "hdmi-input" that matches nothing, gives SRC_UNDEFINED.
    const Case cases[] = {
        {"microphone", "", kPortUnknown, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE},
        {"webcam", "", kPortUnknown, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE},
        {"line", "", kPortUnknown, MIXERLINE_COMPONENTTYPE_SRC_LINE},
        {"", "analog-input-mic", kPortMic, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE},
        {"", "analog-input-headset-mic", kPortHeadset, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE},
        {"", "analog-input-linein", kPortLine, MIXERLINE_COMPONENTTYPE_SRC_LINE},
        {"", "analog-input-rear-mic", kPortUnknown, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE},
        {"", "analog-input-linein", kPortUnknown, MIXERLINE_COMPONENTTYPE_SRC_LINE},
        {"internal", "analog-input-mic", kPortUsb, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE},
        {"line", "analog-input-mic", kPortMic, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE},  // the port wins
        {"", "", kPortUnknown, MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED},
        {"internal", "hdmi-input", kPortUnknown, MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED},
    };
    for (const Case& c : cases) {
        // The expected type alone does not say which row failed, so the trace names the form
        // factor and the port.
        SCOPED_TRACE(std::string(c.formFactor) + " / " + c.portName);
        EXPECT_EQ(PulseMixerBackend::ComponentTypeFor(c.formFactor, c.portName, c.portType), c.expected);
    }
}

TEST(PulseMixerBackend, ReadsBackEveryLevelItWrites)
{
    // Otherwise the notice of the program's own write would look like somebody else's change.
    for (std::uint32_t level = 0; level <= 65535; ++level) {
        const std::uint32_t volume = PulseMixerBackend::ServerVolumeFromLevel(level);
        // ASSERT stops at the first level that fails to round-trip, rather than reporting up to
        // 65536 failures.
        ASSERT_EQ(PulseMixerBackend::LevelFromServerVolume(volume), level) << "level " << level;
    }
}

TEST(PulseMixerBackend, MapsTheServersFullScaleToTheTopLevel)
{
    struct Case {
        std::uint32_t volume;
        std::uint32_t level;
    };
    // 0x8000 is half scale and gives 32768. Full scale 0x10000 gives 65535, not 65536, and
    // 0x18000, above full scale, clamps to that same top level.
    const Case cases[] = {{0, 0}, {0x8000, 32768}, {0x10000, 65535}, {0x18000, 65535}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        EXPECT_EQ(PulseMixerBackend::LevelFromServerVolume(c.volume), c.level);
    }
    // The reverse direction sends the top level to exactly full scale, matching the 0x10000 case
    // above.
    EXPECT_EQ(PulseMixerBackend::ServerVolumeFromLevel(65535), 0x10000u);
}

} // namespace
