/*
 * Exercises InputMixer over a FakeSoundCard backend: listing and finding recording lines, volumes
 * as fractions of the control maximum, choosing the record source through the MUX control, and
 * callbacks on watched controls. The fixture builds the mixer on card.backend and collects every
 * callback value in seen, and the tests read the backend's stored values and write count directly.
 * Outside changes made with ChangeFromOutside reach callbacks only when PumpNotices delivers them,
 * so each check pumps before it reads seen. Volume and record-source writes need a watch first:
 * without one they fail and leave the backend untouched.
 */
#include "audio/InputMixer.h"

#include "tests/audio/FakeSoundCard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class InputMixerTest : public ::testing::Test {
protected:
    // Uses EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that
    // return void.
    MIXERLINEA Line(std::uint32_t componentType)
    {
        MIXERLINEA line;
        EXPECT_TRUE(mixer.FindSourceLineByType(componentType, line));
        return line;
    }
    void WatchVolume(std::uint32_t componentType)
    {
        // ASSERT here stops the test if the watch cannot be set, since every later check depends
        // on it.
        ASSERT_TRUE(mixer.WatchControl(Line(componentType), [this](double v) { seen.push_back(v); },
                                       MIXERCONTROL_CONTROLTYPE_VOLUME));
    }
    void WatchRecordSource()
    {
        // The record source is watched through the MUX control of the wave-in destination line.
        ASSERT_TRUE(mixer.WatchControl(Line(MIXERLINE_COMPONENTTYPE_DST_WAVEIN),
                                       [this](double v) { seen.push_back(v); }, MIXERCONTROL_CONTROLTYPE_MUX));
    }

    FakeSoundCard card;
    InputMixer mixer{card.backend};
    std::vector<double> seen;  // values the watch callbacks received
};

TEST_F(InputMixerTest, ListsTheRecordingLinesWithoutTheDestination)
{
    std::vector<MIXERLINEA> lines;
    // The returned count is 3, but the list holds only the two sources. The wave-in destination is
    // still found by type below.
    EXPECT_EQ(mixer.GetSourceLines(lines), 3);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].dwComponentType, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
    EXPECT_EQ(lines[1].dwComponentType, MIXERLINE_COMPONENTTYPE_SRC_LINE);
    EXPECT_EQ(Line(MIXERLINE_COMPONENTTYPE_DST_WAVEIN).dwLineID, card.recording);
    MIXERLINEA byName;
    EXPECT_TRUE(mixer.FindSourceLineByName("Line In", byName));
    EXPECT_EQ(byName.dwLineID, card.line);
    EXPECT_TRUE(mixer.HasControl(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERCONTROL_CONTROLTYPE_MUX));
    // HasControl answers false for a control type the destination line does not have.
    EXPECT_FALSE(mixer.HasControl(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERCONTROL_CONTROLTYPE_MIXER));
}

TEST_F(InputMixerTest, SetsAndReadsVolumesAsFractionsOfTheMaximum)
{
    WatchVolume(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
    struct Case {
        double fraction;
        bool accepted;
        std::uint32_t raw;  // the control's value afterwards
    };
    // The cases run in order on one control, so each out-of-range case expects the 16384 left by
    // the 0.25 case. Raw values are the fraction times 65535, rounded: 0.25 gives 16383.75, which
    // becomes 16384.
    const Case cases[] = {
        {0.5, true, 32768},  // 32767.5 rounds away from zero
        {1.0, true, 65535}, {0.0, true, 0},   {0.25, true, 16384},
        {1.01, false, 16384}, {-0.1, false, 16384},  // out of range: nothing written
    };
    const MIXERLINEA mic = Line(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
    for (const Case& c : cases) {
        SCOPED_TRACE("fraction " + std::to_string(c.fraction));
        EXPECT_EQ(mixer.SetVolume(mic, c.fraction), c.accepted);
        EXPECT_EQ(card.backend->Values(card.microphoneVolume)[0], c.raw);
        // GetVolume reads back raw / 65535, so a stored 16384 reads as about 0.25002 rather than
        // the exact 0.25 that was set.
        EXPECT_DOUBLE_EQ(mixer.GetVolume(mic), c.raw / 65535.0);
    }
    EXPECT_EQ(mixer.GetVolumeMaximum(mic), 65535.0);
}

TEST_F(InputMixerTest, WritesNoVolumeToAnUnwatchedControl)
{
    EXPECT_FALSE(mixer.SetVolume(Line(MIXERLINE_COMPONENTTYPE_SRC_LINE), 0.5));
    EXPECT_EQ(card.backend->WriteCount(), 0);
    EXPECT_EQ(card.backend->Values(card.lineVolume)[0], 65535u);
}

TEST_F(InputMixerTest, SelectsOneRecordSourceOnceTheMuxIsWatched)
{
    const MIXERLINEA mic = Line(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
    const MIXERLINEA line = Line(MIXERLINE_COMPONENTTYPE_SRC_LINE);
    // The refused selection must write nothing at all.
    EXPECT_FALSE(mixer.SelectRecordSource(line)) << "the MUX is not watched yet";
    EXPECT_EQ(card.backend->WriteCount(), 0);

    WatchRecordSource();
    struct Case {
        MIXERLINEA select;
        std::vector<std::uint32_t> mux;
        int recordSource;
    };
    // The MUX holds one value per source in list order, microphone first and then line, so {0, 1}
    // selects the line. GetRecordSource reports the chosen line's component type.
    const Case cases[] = {
        {line, {0, 1}, static_cast<int>(MIXERLINE_COMPONENTTYPE_SRC_LINE)},
        {mic, {1, 0}, static_cast<int>(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE)},
        {line, {0, 1}, static_cast<int>(MIXERLINE_COMPONENTTYPE_SRC_LINE)},
    };
    // Returning to the line after the microphone shows that switching also clears the entry that
    // was set before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select.szName);
        EXPECT_TRUE(mixer.SelectRecordSource(c.select));
        EXPECT_EQ(card.backend->Values(card.recordSource), c.mux);
        MIXERLINEA recording;
        EXPECT_EQ(mixer.GetRecordSource(recording), c.recordSource);
        EXPECT_EQ(recording.dwLineID, c.select.dwLineID);
        EXPECT_EQ(mixer.IsRecordSource(c.select), 1.0);
    }
    EXPECT_EQ(mixer.IsRecordSource(mic), 0.0);
    // Pumping after the program's own selections must deliver nothing to the callback.
    card.backend->PumpNotices();
    EXPECT_TRUE(seen.empty()) << "the program's own selections call no callback";
}

TEST_F(InputMixerTest, SelectsALineWhenNoneRecordedBefore)
{
    // An all-zero MUX selects no source, so GetRecordSource returns -1.
    card.backend->ChangeFromOutside(card.recordSource, {0, 0});  // say, the server records a monitor
    card.backend->PumpNotices();
    MIXERLINEA recording;
    EXPECT_EQ(mixer.GetRecordSource(recording), -1);
    WatchRecordSource();
    EXPECT_TRUE(mixer.SelectRecordSource(Line(MIXERLINE_COMPONENTTYPE_SRC_LINE)));
    EXPECT_EQ(card.backend->Values(card.recordSource), (std::vector<std::uint32_t>{0, 1}));
    card.backend->ChangeFromOutside(card.recordSource, {1, 0});
    card.backend->PumpNotices();
    // For a MUX watch, the callback receives the component type of the newly selected line,
    // converted to double.
    EXPECT_EQ(seen, std::vector<double>{MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE});
}

TEST_F(InputMixerTest, RefusesToSelectALineThatCannotRecord)
{
    WatchRecordSource();
    MIXERLINEA stranger;
    // This ID belongs to no line of the card. The selection fails, nothing is written, and the
    // microphone stays the record source.
    stranger.dwLineID = 0x00420001;
    EXPECT_FALSE(mixer.SelectRecordSource(stranger));
    EXPECT_EQ(card.backend->WriteCount(), 0);
    MIXERLINEA recording;
    EXPECT_EQ(mixer.GetRecordSource(recording), static_cast<int>(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE));
}

TEST_F(InputMixerTest, CallsBackOnlyForOutsideChangesOfWatchedControls)
{
    WatchVolume(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
    WatchRecordSource();
    const MIXERLINEA mic = Line(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<double> expected;
    };
    // The cases share state and run in order. The volume callback gets the raw value (1000), not a
    // fraction. The repeated 1000 equals the last value seen, so it raises no callback.
    const Case cases[] = {
        {"our own volume", [&] { mixer.SetVolume(mic, 0.5); }, {}},
        {"an outside volume", [&] { card.backend->ChangeFromOutside(card.microphoneVolume, {1000}); }, {1000}},
        {"an outside volume equal to the last", [&] { card.backend->ChangeFromOutside(card.microphoneVolume, {1000}); },
         {}},
        {"an unwatched volume", [&] { card.backend->ChangeFromOutside(card.lineVolume, {7}); }, {}},
        {"an outside record source", [&] { card.backend->ChangeFromOutside(card.recordSource, {0, 1}); },
         {static_cast<double>(MIXERLINE_COMPONENTTYPE_SRC_LINE)}},
        {"our own record source", [&] { mixer.SelectRecordSource(mic); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        c.change();
        card.backend->PumpNotices();
        EXPECT_EQ(seen, c.expected);
    }
    // Calling OnControlChange directly for an unwatched control returns false.
    EXPECT_FALSE(mixer.OnControlChange(card.lineVolume)) << "unwatched notices are ignored";
}

TEST_F(InputMixerTest, KeepsTheFirstWatchOfAControl)
{
    const MIXERLINEA mic = Line(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
    std::vector<double> second;
    ASSERT_TRUE(mixer.WatchControl(mic, [this](double v) { seen.push_back(v); }, MIXERCONTROL_CONTROLTYPE_VOLUME));
    // A second watch on the same control returns true, but its callback is never called.
    EXPECT_TRUE(mixer.WatchControl(mic, [&](double v) { second.push_back(v); }, MIXERCONTROL_CONTROLTYPE_VOLUME));
    EXPECT_TRUE(mixer.IsWatched(mic, MIXERCONTROL_CONTROLTYPE_VOLUME));
    EXPECT_FALSE(mixer.IsWatched(Line(MIXERLINE_COMPONENTTYPE_SRC_LINE), MIXERCONTROL_CONTROLTYPE_VOLUME));
    card.backend->ChangeFromOutside(card.microphoneVolume, {5});
    card.backend->PumpNotices();
    EXPECT_EQ(seen, std::vector<double>{5});
    EXPECT_TRUE(second.empty());
}

TEST_F(InputMixerTest, AnOutsideChangeDuringOurWriteIsNotLost)
{
    WatchVolume(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
    const MIXERLINEA mic = Line(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
    struct Case {
        const char* what;
        bool outsideLandsLast;
        std::vector<double> expected;
        std::uint32_t finalValue;
    };
    const Case cases[] = {
        // Our write overrides a change that came before it: the device holds our value.
        {"outside change before our write", false, {}, 32768},
        // A change landing while our write is still in flight is the device's value now.
        {"outside change while our write is in flight", true, {1234}, 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resetting to 0 and pumping keeps the previous case's notices out of seen.
        mixer.SetVolume(mic, 0.0);
        card.backend->PumpNotices();
        seen.clear();
        if (c.outsideLandsLast)
            card.backend->SetWriteHook([&](std::uint32_t) { card.backend->ChangeFromOutside(card.microphoneVolume, {1234}); });
        else
            card.backend->ChangeFromOutside(card.microphoneVolume, {1234});
        EXPECT_TRUE(mixer.SetVolume(mic, 0.5));
        // Clearing the hook keeps it from firing on later writes.
        card.backend->SetWriteHook(nullptr);
        card.backend->PumpNotices();
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(card.backend->Values(card.microphoneVolume)[0], c.finalValue);
    }
}

TEST_F(InputMixerTest, ACallbackMayWriteTheControlItWatches)
{
    const MIXERLINEA mic = Line(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
    ASSERT_TRUE(mixer.WatchControl(
        mic,
        [&](double v) {
            seen.push_back(v);
            // Writing back to 65535 from inside the callback must not produce another callback.
            mixer.SetVolume(mic, 1.0);  // a listener that puts the volume back
        },
        MIXERCONTROL_CONTROLTYPE_VOLUME));
    card.backend->ChangeFromOutside(card.microphoneVolume, {100});
    card.backend->PumpNotices();
    // The second pump would deliver any notice caused by the callback's own write; seen must still
    // hold only 100.
    card.backend->PumpNotices();
    EXPECT_EQ(seen, std::vector<double>{100}) << "the listener's own write must not come back to it";
}

TEST_F(InputMixerTest, ReportsFailuresWithoutThrowing)
{
    WatchVolume(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
    WatchRecordSource();
    const MIXERLINEA mic = Line(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
    // With the backend failing, each method returns its failure value (-1, false or -1.0), and
    // none of them may throw.
    card.backend->SetFailing(true);
    std::vector<MIXERLINEA> lines;
    MIXERLINEA line;
    EXPECT_NO_THROW({
        EXPECT_EQ(mixer.GetSourceLines(lines), -1);
        EXPECT_FALSE(mixer.FindSourceLineByType(MIXERLINE_COMPONENTTYPE_SRC_LINE, line));
        EXPECT_FALSE(mixer.HasControl(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERCONTROL_CONTROLTYPE_MUX));
        EXPECT_FALSE(mixer.WatchControl(mic, [](double) {}, MIXERCONTROL_CONTROLTYPE_MUTE));
        EXPECT_FALSE(mixer.SelectRecordSource(mic));
        EXPECT_EQ(mixer.GetRecordSource(line), -1);
        EXPECT_EQ(mixer.IsRecordSource(mic), -1.0);
        EXPECT_EQ(mixer.GetVolume(mic), -1.0);
        EXPECT_EQ(mixer.GetVolumeMaximum(mic), -1.0);
        EXPECT_FALSE(mixer.SetVolume(mic, 0.5));
        EXPECT_FALSE(mixer.OnControlChange(card.microphoneVolume));
        std::vector<MIXERLINEA> someLines{mic};
        EXPECT_EQ(mixer.FilterLinesWithControl(someLines, MIXERCONTROL_CONTROLTYPE_VOLUME), -1);
    });
    card.backend->SetFailing(false);
    // An empty std::function is refused even while the backend works.
    EXPECT_FALSE(mixer.WatchControl(mic, nullptr, MIXERCONTROL_CONTROLTYPE_MUTE)) << "an empty callback is refused";
}

TEST(InputMixerWithoutADevice, FailsEveryOperation)
{
    auto backend = std::make_shared<FakeMixerBackend>();
    // Without a device, the handle and device id are 0 and every operation fails.
    backend->SetPresent(false);
    InputMixer mixer(backend);
    EXPECT_EQ(mixer.Handle(), 0u);
    EXPECT_EQ(mixer.DeviceId(), 0);
    std::vector<MIXERLINEA> lines;
    MIXERLINEA line;
    EXPECT_EQ(mixer.GetSourceLines(lines), -1);
    EXPECT_FALSE(mixer.FindSourceLineByType(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, line));
    EXPECT_EQ(mixer.GetVolume(line), -1.0);
    EXPECT_FALSE(mixer.SetVolume(line, 0.5));
    EXPECT_EQ(mixer.GetRecordSource(line), -1);
}

} // namespace
