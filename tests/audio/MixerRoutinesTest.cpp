/*
 * Tests the free mixer routines against FakeMixerBackend and FakeSoundCard. It checks that source
 * lines are listed with their destination first and that lookups go by type or exact name. It also
 * checks that every routine refuses a device that is not open without writing to the backend, and
 * that IsMixerPresent depends on the device opening, both directly and through the process
 * backend.
 */
#include "audio/MixerRoutines.h"

#include "platform/MixerBackend.h"
#include "tests/audio/FakeSoundCard.h"
#include "tests/support/FakeMixerBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(MixerGetSourceLines, ListsTheDestinationThenEverySourceLine)
{
    struct Case {
        int sources;
        int expectedResult;
        std::size_t expectedLines;
    };
    // A lone source (one USB microphone) is listed like any other.
    const Case cases[] = {{0, 1, 1}, {1, 2, 2}, {2, 3, 3}, {3, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("sources " + std::to_string(c.sources));
        FakeMixerBackend backend;
        backend.AddDestination(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 2, "Speakers");
        const std::uint32_t recording = backend.AddDestination(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 1, "Recording");
        for (int s = 0; s < c.sources; ++s)
            backend.AddSource(recording, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 1, "Mic " + std::to_string(s), "M");
        const MixerHandle h = backend.Open(0, nullptr);

        std::vector<MIXERLINEA> lines;
        EXPECT_EQ(MixerGetSourceLines(backend, 0, h, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, lines), c.expectedResult);
        ASSERT_EQ(lines.size(), c.expectedLines);
        // The first listed line is always the matching destination, whatever the source count.
        EXPECT_EQ(lines[0].dwLineID, recording);
        for (int s = 0; s < c.sources; ++s)
            EXPECT_EQ(lines[s + 1].szName, "Mic " + std::to_string(s));
    }
}

TEST(MixerGetSourceLines, LeavesTheLinesAloneWithoutSuchADestination)
{
    FakeMixerBackend backend;
    backend.AddDestination(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 2, "Speakers");
    const MixerHandle h = backend.Open(0, nullptr);
    std::vector<MIXERLINEA> lines(3);
    // With no such destination the result is 0 and the vector keeps its three entries. Handle 0
    // and a failing backend both give -1.
    EXPECT_EQ(MixerGetSourceLines(backend, 0, h, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, lines), 0);
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(MixerGetSourceLines(backend, 0, 0, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, lines), -1);
    backend.SetFailing(true);
    EXPECT_EQ(MixerGetSourceLines(backend, 0, h, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, lines), -1);
}

TEST(FindLine, FindsTheFirstLineByTypeOrExactName)
{
    std::vector<MIXERLINEA> lines(3);
    lines[0].dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
    lines[0].szName = "Recording";
    lines[1].dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_LINE;
    lines[1].szName = "Line In";
    lines[2].dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_LINE;
    lines[2].szName = "Line In 2";
    // Of the two lines with the same type, the first one is returned.
    EXPECT_EQ(FindLineByType(lines, MIXERLINE_COMPONENTTYPE_SRC_LINE), &lines[1]);
    EXPECT_EQ(FindLineByType(lines, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE), nullptr);
    EXPECT_EQ(FindLineByName(lines, "Line In 2"), &lines[2]);
    // The match is case-sensitive.
    EXPECT_EQ(FindLineByName(lines, "line in"), nullptr);
}

TEST(MixerRoutines, FailWithoutAnOpenDevice)
{
    FakeSoundCard card;
    MIXERLINEA line;
    MIXERCONTROLA control;
    std::vector<std::uint32_t> values;
    std::vector<MIXERCONTROLDETAILS_LISTTEXT> texts;
    FakeMixerBackend& b = *card.backend;
    // Handle 0 names no open device. Each routine fails with false or -1.0, and WriteCount shows
    // that no write reached the backend.
    EXPECT_FALSE(GetLineByComponentType(b, 0, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, line));
    EXPECT_FALSE(GetDestinationControl(b, 0, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, MIXERCONTROL_CONTROLTYPE_VOLUME,
                                       control));
    EXPECT_FALSE(GetControlById(b, 0, card.waveOutVolume, control));
    EXPECT_EQ(GetUnsignedValue(b, 0, card.waveOutVolume), -1.0);
    EXPECT_EQ(GetBooleanValue(b, 0, card.waveOutMute), -1.0);
    EXPECT_FALSE(SetUnsignedValue(b, 0, card.waveOutVolume, 1));
    EXPECT_FALSE(GetChannelValues(b, 0, card.waveOutVolume, values, 2));
    EXPECT_FALSE(SetChannelValues(b, 0, card.waveOutVolume, {1, 1}, 2));
    EXPECT_FALSE(GetListTexts(b, 0, control, texts));
    EXPECT_EQ(b.WriteCount(), 0);
}

TEST(IsMixerPresent, IsTrueOnlyWhenTheDeviceOpens)
{
    FakeMixerBackend backend;
    // Device 0 opens and device 1 does not. With the card absent, no device opens and none are
    // listed.
    EXPECT_TRUE(IsMixerPresent(backend, 0));
    EXPECT_FALSE(IsMixerPresent(backend, 1));
    backend.SetPresent(false);
    EXPECT_FALSE(IsMixerPresent(backend, 0));
    std::vector<MIXERCAPSA> devices;
    EXPECT_EQ(ListMixerDevices(backend, devices), 0);
}

TEST(IsMixerPresent, WithoutArgumentsAsksTheProcessMixerForTheFirstDevice)
{
    auto backend = std::make_shared<FakeMixerBackend>();
    // The parameterless IsMixerPresent asks the process-wide backend set here.
    UseMixerBackend(backend);
    EXPECT_TRUE(IsMixerPresent());
    backend->SetPresent(false);
    EXPECT_FALSE(IsMixerPresent());
    // A fresh sound card's backend is put back so that later tests see the setup the suite
    // expects.
    UseMixerBackend(FakeSoundCard().backend);  // as the suite's environment had it
}

} // namespace
