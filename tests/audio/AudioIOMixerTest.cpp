// AudioIO's recording lines, recording source and volumes over a fake sound card.
#include "audio/AudioIO.h"
#include "audio/InputMixer.h"
#include "audio/OutputMixer.h"
#include "tests/audio/FakeSoundCard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Members are built in declaration order: the card's backend must exist before the two mixers
// share it, and both mixers before AudioIO takes them.
class AudioIOMixerTest : public ::testing::Test {
protected:
    FakeSoundCard card;
    InputMixer input{card.backend};
    OutputMixer output{card.backend};
    AudioIO audio{input, output};
};

TEST_F(AudioIOMixerTest, ChoosesTheLineInputAtStartWithoutSwitchingTheCard)
{
    ASSERT_EQ(audio.GetInputLines().size(), 2u);
    EXPECT_EQ(audio.GetInputLines().at("MIC").dwLineID, card.microphone);
    EXPECT_EQ(audio.GetInputLines().at("LINE").dwLineID, card.line);
    EXPECT_EQ(audio.GetCurrentInputLine().dwLineID, card.line);
    // AudioIO reports LINE as current while the mux still selects the first entry, the microphone,
    // and the write count shows nothing was written.
    EXPECT_EQ(card.backend->Values(card.recordSource), (std::vector<std::uint32_t>{1, 0}));
    EXPECT_EQ(card.backend->WriteCount(), 0);
}

TEST_F(AudioIOMixerTest, SelectingALineMakesItTheCardsRecordingSource)
{
    struct Case {
        const char* name;
        std::uint32_t currentLine;
        std::vector<std::uint32_t> mux;
    };
    const Case cases[] = {
        {"LINE", card.line, {0, 1}},
        {"MIC", card.microphone, {1, 0}},
        {"SPDIF", card.microphone, {1, 0}},  // unknown: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio.SelectInputLine(c.name);
        EXPECT_EQ(audio.GetCurrentInputLine().dwLineID, c.currentLine);
        EXPECT_EQ(card.backend->Values(card.recordSource), c.mux);
    }
}

TEST_F(AudioIOMixerTest, SetsAndReadsVolumesInPercent)
{
    struct Case {
        bool outputSide;
        int percent;
        std::uint32_t raw;  // the control's value afterwards
        int readBack;
    };
    // Worked: 50% of 65535 is 32767.5, stored as 32768; 33% is 21626.55, stored as 21627, which
    // reads back as 33; 101 leaves the previous case's 32768; -5 follows the 0 case, so a result
    // of 0 is expected either way.
    const Case cases[] = {
        {false, 50, 32768, 50}, {false, 101, 32768, 50}, {false, 100, 65535, 100},
        {false, 0, 0, 0},       {false, -5, 0, 0},       {false, 33, 21627, 33},
        {true, 50, 32768, 50},  {true, 101, 32768, 50},  {true, 100, 65535, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outputSide ? "output " : "input ") + std::to_string(c.percent));
        if (c.outputSide) {
            audio.SetOutputVolume(c.percent);
            // The volume control has two channels and both get the same value.
            EXPECT_EQ(card.backend->Values(card.waveOutVolume), (std::vector<std::uint32_t>{c.raw, c.raw}));
            EXPECT_EQ(audio.GetOutputVolume(), c.readBack);
        } else {
            audio.SetInputVolume(c.percent);
            EXPECT_EQ(card.backend->Values(card.lineVolume), (std::vector<std::uint32_t>{c.raw, c.raw}));
            EXPECT_EQ(audio.GetInputVolume(), c.readBack);
        }
    }
    // 32768 is expected after every input volume above, since setting the volume does not change
    // the gain.
    EXPECT_EQ(audio.GetInputGain(), 32768) << "the control's maximum, whatever the setting";
}

TEST_F(AudioIOMixerTest, TellsListenersAboutOutsideChangesOnly)
{
    int volumeNotices = 0;
    std::vector<double> lineNotices;
    audio.AddVolumeListener([&] { ++volumeNotices; });
    audio.AddInputLineListener([&](double lineId) { lineNotices.push_back(lineId); });
    struct Case {
        const char* what;
        std::function<void()> change;
        int volumeNotices;
        std::vector<double> lineNotices;
    };
    // Changes made through AudioIO give no notice. Outside changes notify only for the current
    // line's volume, the output volume, or a record source moved away from the current line. The
    // last case selects LINE again after the mux moved to MIC, and still gives no notice.
    const Case cases[] = {
        {"our input volume", [&] { audio.SetInputVolume(40); }, 0, {}},
        {"our output volume", [&] { audio.SetOutputVolume(40); }, 0, {}},
        {"the current line's volume", [&] { card.backend->ChangeFromOutside(card.lineVolume, {9, 9}); }, 1, {}},
        {"another line's volume", [&] { card.backend->ChangeFromOutside(card.microphoneVolume, {9}); }, 0, {}},
        {"the output volume", [&] { card.backend->ChangeFromOutside(card.waveOutVolume, {9, 9}); }, 1, {}},
        {"the record source to the current line", [&] { card.backend->ChangeFromOutside(card.recordSource, {0, 1}); },
         0, {}},
        {"the record source to another line", [&] { card.backend->ChangeFromOutside(card.recordSource, {1, 0}); }, 0,
         {static_cast<double>(audio.GetInputLines().at("MIC").dwLineID)}},
        {"our selection", [&] { audio.SelectInputLine("LINE"); }, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        volumeNotices = 0;
        lineNotices.clear();
        c.change();
        // Notices are queued until the pump, so the listeners run here and the counters are
        // checked afterwards.
        card.backend->PumpNotices();
        EXPECT_EQ(volumeNotices, c.volumeNotices);
        EXPECT_EQ(lineNotices, c.lineNotices);
    }
}

// A card without microphone or line-in lines: every recording line is offered by its short name.
TEST(AudioIOMixer, OffersEveryLineWhenNeitherMicrophoneNorLineInIsFound)
{
    auto backend = std::make_shared<FakeMixerBackend>();
    // Neither source is of the microphone or line-in kind and neither has a recognisable name, so
    // every source is offered under its short name, and the first one added, USB, becomes current.
    const std::uint32_t recording = backend->AddDestination(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 1, "Recording");
    backend->AddControl(recording, MIXERCONTROL_CONTROLTYPE_MUX, 1);
    const std::uint32_t usb = backend->AddSource(recording, MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED, 1, "USB Audio", "USB");
    backend->AddSource(recording, MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED, 1, "Webcam", "Webcam");
    InputMixer input(backend);
    OutputMixer output(backend);
    AudioIO audio(input, output);
    ASSERT_EQ(audio.GetInputLines().size(), 2u);
    EXPECT_EQ(audio.GetInputLines().count("Webcam"), 1u);
    EXPECT_EQ(audio.GetCurrentInputLine().dwLineID, usb);
    // -100 stands for a line that has no volume control.
    EXPECT_EQ(audio.GetInputVolume(), -100) << "a line without volume control";
    EXPECT_EQ(audio.GetOutputVolume(), 0) << "no wave-out line";
}

TEST(AudioIOMixer, FindsLinesByNameWhenTheirKindIsUnknown)
{
    auto backend = std::make_shared<FakeMixerBackend>();
    const std::uint32_t recording = backend->AddDestination(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 1, "Recording");
    // Both kinds are undefined, so only the long names "Microphone" and "Line In" can map them to
    // MIC and LINE.
    const std::uint32_t mic = backend->AddSource(recording, MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED, 1, "Microphone", "M");
    const std::uint32_t line = backend->AddSource(recording, MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED, 1, "Line In", "L");
    InputMixer input(backend);
    OutputMixer output(backend);
    AudioIO audio(input, output);
    ASSERT_EQ(audio.GetInputLines().size(), 2u);
    EXPECT_EQ(audio.GetInputLines().at("MIC").dwLineID, mic);
    EXPECT_EQ(audio.GetInputLines().at("LINE").dwLineID, line);
}

// One USB microphone is the card's only recording line.
TEST(AudioIOMixer, ALoneMicrophoneIsChosenAndItsVolumeSet)
{
    auto backend = std::make_shared<FakeMixerBackend>();
    const std::uint32_t recording = backend->AddDestination(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 1, "Recording");
    backend->AddControl(recording, MIXERCONTROL_CONTROLTYPE_MUX, 1);
    const std::uint32_t mic =
        backend->AddSource(recording, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 1, "USB Microphone", "USB Mic");
    const std::uint32_t volume = backend->AddControl(mic, MIXERCONTROL_CONTROLTYPE_VOLUME, 65535, 65535);
    InputMixer input(backend);
    OutputMixer output(backend);
    AudioIO audio(input, output);
    ASSERT_EQ(audio.GetInputLines().size(), 1u);
    EXPECT_EQ(audio.GetCurrentInputLine().dwLineID, mic);
    audio.SetInputVolume(50);
    // The control has one channel, so there is one value, and 50% of 65535 rounds to 32768.
    EXPECT_EQ(backend->Values(volume), std::vector<std::uint32_t>{32768});
    EXPECT_EQ(audio.GetInputVolume(), 50);
}

} // namespace
