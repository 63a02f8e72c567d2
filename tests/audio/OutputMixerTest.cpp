/*
 * Tests OutputMixer on FakeSoundCard's stereo wave-out line and on a mono line. Volume is read as
 * the louder channel over 65535, and balance as the ratio between the two channels. The fixture
 * watches the wave-out volume and collects callbacks in seen, so tests can check that only outside
 * changes call back and that the mixer's own writes do not.
 */
#include "audio/OutputMixer.h"

#include "audio/MixerRoutines.h"

#include "tests/audio/FakeSoundCard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class OutputMixerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Watching in SetUp lets every test check seen for callbacks.
        ASSERT_TRUE(mixer.WatchControl(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, [this](double v) { seen.push_back(v); },
                                       MIXERCONTROL_CONTROLTYPE_VOLUME));
    }
    MIXERLINEA WaveOut()
    {
        MIXERLINEA line;
        EXPECT_TRUE(GetLineByComponentType(*card.backend, mixer.Handle(), MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, line));
        return line;
    }
    // The raw per-channel values the fake backend holds.
    std::vector<std::uint32_t> Channels() const { return card.backend->Values(card.waveOutVolume); }

    FakeSoundCard card;
    OutputMixer mixer{card.backend};
    std::vector<double> seen;
};

TEST_F(OutputMixerTest, ReadsBalanceFromTheTwoChannels)
{
    struct Case {
        std::vector<std::uint32_t> channels;
        double balance;
    };
    // When one channel is louder, the balance moves off 0.5 by half the ratio. For example,
    // {65535, 32768} gives 0.5 × 32768 / 65535 ≈ 0.25, and {16384, 32768} gives 1 − 0.5 × 0.5 =
    // 0.75.
    const Case cases[] = {
        {{65535, 65535}, 0.5}, {{65535, 0}, 0.0},     {{0, 65535}, 1.0},
        {{65535, 32768}, 0.25}, {{16384, 32768}, 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels[0]) + " " + std::to_string(c.channels[1]));
        card.backend->ChangeFromOutside(card.waveOutVolume, c.channels);
        EXPECT_NEAR(mixer.GetBalance(WaveOut()), c.balance, 1e-4);
    }
}

TEST_F(OutputMixerTest, SetsVolumeAndBalanceOnAStereoLine)
{
    struct Case {
        const char* what;
        double balance;  // set first; negative: leave as it is
        double volume;
        std::vector<std::uint32_t> channels;
    };
    // The cases build on each other. Balance 0.75 halves the left channel and keeps the louder one
    // at 32768. Volume 1.0 raises the right channel to 65535 and the left to half of it, 32767.
    // Full left zeros the right channel.
    const Case cases[] = {
        {"centred half", 0.5, 0.5, {32768, 32768}},
        {"balance to the right keeps the volume", 0.75, -1, {16384, 32768}},
        {"louder keeps the balance", -1, 1.0, {32767, 65535}},
        {"full left", 0.0, -1, {65535, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.balance >= 0) {
            EXPECT_TRUE(mixer.SetBalance(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, c.balance));
        }
        if (c.volume >= 0) {
            EXPECT_TRUE(mixer.SetVolume(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, c.volume));
        }
        EXPECT_EQ(Channels(), c.channels);
    }
    // Values above 1 are refused.
    EXPECT_FALSE(mixer.SetBalance(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 1.5));
    EXPECT_FALSE(mixer.SetVolume(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 1.5));
    card.backend->PumpNotices();
    EXPECT_TRUE(seen.empty()) << "the program's own writes call no callback";
}

TEST_F(OutputMixerTest, TurningDownToSilenceAndBackKeepsTheBalance)
{
    ASSERT_TRUE(mixer.SetBalance(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 0.25));
    // At zero volume both channels are 0, yet the balance still reads 0.25, so the mixer keeps it
    // apart from the channels. Raising the volume to 1.0 gives the right channel half of 65535.
    ASSERT_TRUE(mixer.SetVolume(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 0.0));
    EXPECT_EQ(Channels(), (std::vector<std::uint32_t>{0, 0}));
    EXPECT_NEAR(mixer.GetBalance(WaveOut()), 0.25, 1e-4);
    ASSERT_TRUE(mixer.SetVolume(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 1.0));
    EXPECT_EQ(Channels(), (std::vector<std::uint32_t>{65535, 32767}));
}

TEST_F(OutputMixerTest, ReadsTheVolumeAsAFraction)
{
    card.backend->ChangeFromOutside(card.waveOutVolume, {13107, 26214});
    // 26214 / 65535 = 0.4, taken from the louder channel.
    EXPECT_DOUBLE_EQ(mixer.GetVolume(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT), 0.4);
    // A line without a VOLUME control reads as 0.0.
    EXPECT_EQ(mixer.GetVolume(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS), 0.0) << "a line without VOLUME control";
}

TEST_F(OutputMixerTest, WritesNothingWhenTheValueIsAlreadyThere)
{
    // The card's channels already hold 65535, so nothing is written.
    ASSERT_TRUE(mixer.SetVolume(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 1.0));
    EXPECT_EQ(card.backend->WriteCount(), 0);
}

TEST_F(OutputMixerTest, CallsBackForAnOutsideVolumeChange)
{
    card.backend->ChangeFromOutside(card.waveOutVolume, {100, 200});
    card.backend->PumpNotices();
    // The callback gets the louder raw channel value, 200, not a fraction.
    EXPECT_EQ(seen, std::vector<double>{200});
}

TEST_F(OutputMixerTest, MutesAndUnmutes)
{
    EXPECT_TRUE(mixer.SetMute(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, true));
    EXPECT_EQ(mixer.GetMute(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT), 1.0);
    EXPECT_TRUE(mixer.SetMute(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, false));
    EXPECT_EQ(mixer.GetMute(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT), 0.0);
    // A line with no mute control reads as -1.
    EXPECT_EQ(mixer.GetMute(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS), -1.0);
}

// The sound server's speakers are one mono sink feeding one source line.
class MonoSpeakersTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeMixerBackend> backend = std::make_shared<FakeMixerBackend>();
    // Members initialise in declaration order, so each id is built from the ones above it,
    // starting with the backend.
    std::uint32_t speakers = backend->AddDestination(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 1, "Speakers");
    std::uint32_t waveOut = backend->AddSource(speakers, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 1, "Wave", "Wave");
    std::uint32_t volume = backend->AddControl(waveOut, MIXERCONTROL_CONTROLTYPE_VOLUME, 65535, 65535);
    OutputMixer mixer{backend};
};

TEST_F(MonoSpeakersTest, ALoneWaveOutLineCanBeWatchedAndSet)
{
    EXPECT_TRUE(mixer.HasControl(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, MIXERCONTROL_CONTROLTYPE_VOLUME));
    ASSERT_TRUE(mixer.WatchControl(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, [](double) {},
                                   MIXERCONTROL_CONTROLTYPE_VOLUME));
    struct Case {
        double fraction;
        std::uint32_t raw;
    };
    // 0.5 × 65535 = 32767.5 is written as 32768.
    const Case cases[] = {{0.5, 32768}, {0.0, 0}, {1.0, 65535}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fraction));
        EXPECT_TRUE(mixer.SetVolume(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, c.fraction));
        EXPECT_EQ(backend->Values(volume), std::vector<std::uint32_t>{c.raw});
        EXPECT_DOUBLE_EQ(mixer.GetVolume(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT), c.raw / 65535.0);
    }
}

TEST_F(MonoSpeakersTest, RefusesABalanceItCannotWrite)
{
    MIXERLINEA line;
    ASSERT_TRUE(GetLineByComponentType(*backend, mixer.Handle(), MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, line));
    // A mono line reads as centred, and setting a balance is refused without writing.
    EXPECT_EQ(mixer.GetBalance(line), 0.5);
    EXPECT_FALSE(mixer.SetBalance(line, 0.25));
    EXPECT_EQ(backend->WriteCount(), 0);
}

TEST(OutputMixerDevices, OpeningTheOpenDeviceAgainIsRefused)
{
    FakeSoundCard card;
    OutputMixer mixer(card.backend);
    // Device 0 is already open from construction, and device 1 does not exist, so both requests
    // are refused.
    EXPECT_FALSE(mixer.OpenDevice(0));
    EXPECT_FALSE(mixer.OpenDevice(1)) << "there is no device 1";
    EXPECT_EQ(mixer.DeviceId(), 1);
}

TEST(OutputMixerDevices, ReportsFailuresWithoutThrowing)
{
    FakeSoundCard card;
    OutputMixer mixer(card.backend);
    MIXERLINEA waveOut;
    ASSERT_TRUE(GetLineByComponentType(*card.backend, mixer.Handle(), MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, waveOut));
    // The line is fetched before the backend starts failing. After that every method returns its
    // failure value: -1 for counts, 0.0 for volume, -1.0 for balance and mute, and false for the
    // rest, without throwing.
    card.backend->SetFailing(true);
    std::vector<MIXERLINEA> lines;
    EXPECT_NO_THROW({
        EXPECT_EQ(mixer.GetSourceLines(lines), -1);
        EXPECT_FALSE(mixer.HasControl(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, MIXERCONTROL_CONTROLTYPE_VOLUME));
        EXPECT_FALSE(mixer.WatchControl(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, [](double) {},
                                        MIXERCONTROL_CONTROLTYPE_VOLUME));
        EXPECT_EQ(mixer.GetVolume(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT), 0.0);
        EXPECT_FALSE(mixer.SetVolume(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 0.5));
        EXPECT_FALSE(mixer.SetVolumeOnLine(waveOut, 0.5));
        EXPECT_EQ(mixer.GetBalance(waveOut), -1.0);
        EXPECT_FALSE(mixer.SetBalance(waveOut, 0.5));
        EXPECT_EQ(mixer.GetMute(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT), -1.0);
        EXPECT_FALSE(mixer.SetMute(waveOut, true));
        EXPECT_FALSE(mixer.OnControlChange(card.waveOutVolume));
    });
}

} // namespace
