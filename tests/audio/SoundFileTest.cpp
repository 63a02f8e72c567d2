#include "audio/SoundFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunInChild.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A private folder for the files a test writes, removed afterwards.
class SoundFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/soundfile-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Writes interleaved float frames as a WAV file.
    std::string Write(const char* name, int rate, int channels, const std::vector<float>& interleaved)
    {
        const std::string path = m_folder + "/" + name;
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
        if (file) {
            sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(interleaved.size() / channels));
            sf_close(file);
        }
        return path;
    }

    // Overwrites bytes of a written file, as a damaged header would have them.
    static void Patch(const std::string& path, long offset, const std::vector<unsigned char>& bytes)
    {
        std::FILE* file = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        std::fseek(file, offset, SEEK_SET);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    std::string m_folder;
};

std::vector<float> Ramp(std::size_t count)
{
    std::vector<float> ramp(count);
    for (std::size_t i = 0; i < count; ++i)
        ramp[i] = static_cast<float>(i) / static_cast<float>(count);
    return ramp;
}

float TakeLater(float, float b) { return b; }

} // namespace

TEST(LargerMagnitude, KeepsTheLargerMagnitudeAndTheSecondOnTies)
{
    EXPECT_EQ(LargerMagnitude(0.5f, -0.8f), -0.8f);
    EXPECT_EQ(LargerMagnitude(-0.9f, 0.8f), -0.9f);
    EXPECT_EQ(LargerMagnitude(0.5f, -0.5f), -0.5f);
    EXPECT_EQ(LargerMagnitude(std::nanf(""), 0.25f), 0.25f);
}

TEST_F(SoundFileTest, LoadsEveryRateAndChannelCountAsMonoAtTheWantedRate)
{
    struct Case {
        const char* name;
        int rate;
        int channels;
        std::size_t frames;
        int wanted;
        float maxMs;
        std::size_t expectedLength;
    };
    const Case cases[] = {
        {"mono-44100.wav", 44100, 1, 1000, 44100, 10, 441},
        {"mono-44100-long-limit.wav", 44100, 1, 1000, 44100, 1000, 1000},
        {"mono-22050.wav", 22050, 1, 100, 44100, 1000, 200},
        {"stereo-48000.wav", 48000, 2, 480, 44100, 1000, 441},
        {"quad-44100.wav", 44100, 4, 300, 44100, 1000, 300},
        {"six-8000.wav", 8000, 6, 80, 44100, 1000, 441},
        {"mono-96000.wav", 96000, 1, 9600, 11025, 50, 551},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> interleaved(c.frames * static_cast<std::size_t>(c.channels), 0.1f);
        const std::string path = Write(c.name, c.rate, c.channels, interleaved);
        std::vector<float> out{9, 9, 9};
        LoadSoundFile(path, out, c.maxMs, c.wanted);
        EXPECT_EQ(out.size(), c.expectedLength);
        // Every sample up to the last mapped one is the file's level (no channel was read as extra
        // time, no old value kept); after it, a grown sound stays silent.
        const std::size_t resampled = static_cast<std::size_t>(std::llround(c.frames * (double(c.wanted) / c.rate)));
        const std::size_t lastMapped =
            resampled == c.frames ? c.frames - 1
                                  : static_cast<std::size_t>(std::llround((c.frames - 1) * double(resampled - 1) / c.frames));
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (i <= lastMapped)
                ASSERT_NEAR(out[i], 0.1f, 1e-6f) << i;
            else
                ASSERT_EQ(out[i], 0.f) << i;
        }
    }
}

TEST_F(SoundFileTest, MonoFileAtTheWantedRateIsReadAsItIs)
{
    const std::vector<float> ramp = Ramp(1000);
    const std::string path = Write("ramp.wav", 44100, 1, ramp);
    std::vector<float> out;
    LoadSoundFileAtRate(path, out, 44100, 1000);
    EXPECT_EQ(out, ramp);
}

// Files with more than two channels used to be resampled as one stream of interleaved samples.
TEST_F(SoundFileTest, EveryFrameKeepsItsLargestMagnitudeChannel)
{
    const std::vector<float> stereo{0.5f, -0.8f, 0.5f, -0.5f, 0.1f, 0.2f};
    std::vector<float> out;
    LoadSoundFile(Write("stereo.wav", 22050, 2, stereo), out, 1000, 22050);
    EXPECT_EQ(out, (std::vector<float>{-0.8f, -0.5f, 0.2f}));

    const std::vector<float> quad{0.1f, -0.2f, 0.3f, -0.4f, /**/ 0.9f, 0.0f, 0.0f, 0.1f, /**/ 0.0f, 0.0f, -0.5f, 0.5f};
    out.clear();
    LoadSoundFile(Write("quad.wav", 22050, 4, quad), out, 1000, 22050);
    EXPECT_EQ(out, (std::vector<float>{-0.4f, 0.9f, 0.5f}));
}

TEST_F(SoundFileTest, UpsamplingInterpolatesAndLeavesTheTail)
{
    const std::vector<float> ramp = Ramp(100);
    std::vector<float> out;
    LoadSoundFile(Write("ramp-22050.wav", 22050, 1, ramp), out, 1000, 44100);
    ASSERT_EQ(out.size(), 200u);
    EXPECT_FLOAT_EQ(out[0], ramp[0]);
    EXPECT_FLOAT_EQ(out[2], ramp[1]);
    EXPECT_FLOAT_EQ(out[4], ramp[2]);
    EXPECT_FLOAT_EQ(out[1], (ramp[0] + ramp[1]) / 2);
    EXPECT_FLOAT_EQ(out[197], ramp[99]);
    EXPECT_EQ(out[198], 0.f);
    EXPECT_EQ(out[199], 0.f);
}

TEST_F(SoundFileTest, FileThatDoesNotOpenLeavesTheOutputAlone)
{
    std::vector<float> out{1, 2, 3};
    LoadSoundFile(m_folder + "/missing.wav", out, 1000, 44100);
    EXPECT_EQ(out, (std::vector<float>{1, 2, 3}));
    const std::string text = m_folder + "/not-sound.wav";
    std::FILE* file = std::fopen(text.c_str(), "w");
    std::fputs("not a sound file", file);
    std::fclose(file);
    LoadSoundFile(text, out, 1000, 44100);
    EXPECT_EQ(out, (std::vector<float>{1, 2, 3}));
}

// A FIFO named as a sound kept the loader waiting in open() for a writer, for good.
TEST_F(SoundFileTest, AFifoIsRefusedAtOnceWithAReason)
{
    const std::string path = m_folder + "/click.wav";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    enum Answer { kRefused, kOutputChanged, kUnsaid };
    const std::optional<int> answer = RunInChild([&] {
        LogCapture log;
        std::vector<float> out{1, 2, 3};
        LoadSoundFile(path, out, 1000, 44100);
        if (out != std::vector<float>{1, 2, 3})
            return kOutputChanged;
        const bool said = log.Messages().size() == 1 && log.Messages()[0] == "LoadSoundFile - " + path + ": not a regular file";
        return said ? kRefused : kUnsaid;
    });
    ASSERT_TRUE(answer.has_value()) << "it waited for a writer";
    EXPECT_EQ(*answer, kRefused) << "1 the output changed, 2 no reason logged";
}

TEST(ResampleInto, EqualLengthsCopy)
{
    const std::vector<float> source{1, -2, 3};
    std::vector<float> destination(3, 7);
    ResampleInto(source, destination, LargerMagnitude, true);
    EXPECT_EQ(destination, source);
}

// A display of no width resamples into an empty vector: nothing may be written.
TEST(ResampleInto, AnEmptyDestinationIsLeftAlone)
{
    const std::vector<float> source{1, -2, 3};
    std::vector<float> destination;
    ResampleInto(source, destination, LargerMagnitude, true);
    EXPECT_TRUE(destination.empty());
    std::vector<float> alsoEmpty;
    ResampleInto(std::vector<float>{}, alsoEmpty, LargerMagnitude, false);
    EXPECT_TRUE(alsoEmpty.empty());
}

TEST(ResampleInto, ShrinkingKeepsThePeakOfEachIndex)
{
    const std::vector<float> source{0.1f, -0.7f, 0.3f, 0.2f};
    std::vector<float> destination(2, 0.f);
    ResampleInto(source, destination, LargerMagnitude, true);
    // step 0.25: samples 0, 1 land on index 0; 2 and 3 on index 1.
    EXPECT_EQ(destination, (std::vector<float>{-0.7f, 0.3f}));
}

TEST(ResampleInto, GapsTakeTheLaterValueWithoutInterpolation)
{
    const std::vector<float> source{1, 3};
    std::vector<float> destination(5, 0.f);
    ResampleInto(source, destination, TakeLater, false);
    // step 2: indices 0 and 2; index 1 takes the later value, 3 and 4 stay.
    EXPECT_EQ(destination, (std::vector<float>{1, 3, 3, 0, 0}));
}

// A running float position drifted on long inputs until it wrote one element past the end
// (220500 frames of 48 kHz fitted to 44.1 kHz).
TEST(ResampleInto, LongInputsLandWhereTheirSampleNumberSays)
{
    const std::size_t sourceLength = 220500;
    const std::size_t targetLength = static_cast<std::size_t>(std::llround(sourceLength * (44100.0L / 48000.0L)));
    std::vector<float> source(sourceLength);
    for (std::size_t i = 0; i < sourceLength; ++i)
        source[i] = static_cast<float>(i);
    std::vector<float> destination(targetLength, -1.f);
    ResampleInto(source, destination, TakeLater, false);

    // The reference: the last sample number mapped to each index, from exact arithmetic.
    std::vector<float> expected(targetLength, -1.f);
    for (std::size_t i = 0; i < sourceLength; ++i) {
        const long double position = static_cast<long double>(i) * (targetLength - 1) / sourceLength;
        expected[static_cast<std::size_t>(std::llround(position))] = static_cast<float>(i);
    }
    EXPECT_EQ(destination, expected);
    EXPECT_EQ(destination[targetLength - 1], -1.f) << "nothing maps to the very last index";
}

namespace {

std::vector<unsigned char> LittleEndian32(std::uint32_t value)
{
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

} // namespace

// A WAV whose rate field said 1 Hz was resampled whole, 44100 times longer, before being cut.
TEST_F(SoundFileTest, RatesAndChannelCountsOutOfRangeAreRefusedWithAReason)
{
    struct Case {
        const char* name;
        std::uint32_t rate;
        int channels;
        bool loads;
        std::size_t expectedLength; // of 100 frames, at most 10 ms at 44100 Hz
    };
    const Case cases[] = {
        {"rate-1.wav", 1, 1, false, 0},           {"rate-999.wav", 999, 2, false, 0},
        {"rate-1000.wav", 1000, 2, true, 441},    {"rate-768000.wav", 768000, 1, true, 6},
        {"rate-768001.wav", 768001, 1, false, 0}, {"channels-64.wav", 8000, 64, true, 441},
        {"channels-65.wav", 8000, 65, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.name, 44100, c.channels, std::vector<float>(100 * c.channels, 0.25f));
        Patch(path, 24, LittleEndian32(c.rate)); // the format chunk's rate field
        LogCapture log;
        std::vector<float> out{1, 2, 3};
        LoadSoundFile(path, out, 10, 44100);
        if (c.loads) {
            EXPECT_EQ(out.size(), c.expectedLength);
            EXPECT_TRUE(log.Messages().empty());
        } else {
            EXPECT_EQ(out, (std::vector<float>{1, 2, 3}));
            ASSERT_EQ(log.Messages().size(), 1u);
            EXPECT_NE(log.Messages()[0].find(path), std::string::npos) << log.Messages()[0];
            EXPECT_NE(log.Messages()[0].find("out of range"), std::string::npos) << log.Messages()[0];
        }
    }
}

// A FLAC header that claimed 2^36 samples ended the program with std::bad_alloc, and a shorter
// claim filled the sound with silence up to the maximum length.
TEST_F(SoundFileTest, ReadsWhatTheFileHoldsWhateverItsHeaderClaims)
{
    const std::string path = m_folder + "/claims.flac";
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const std::vector<float> level(1000, 0.5f);
    sf_writef_float(file, level.data(), static_cast<sf_count_t>(level.size()));
    sf_close(file);

    struct Case {
        std::uint64_t claimed;
        int rate;
        std::size_t expected;
    };
    const Case cases[] = {
        {10'000'000, 44100, 1000},
        {10'000'000, 22050, 500},
        {(std::uint64_t{1} << 36) - 1, 44100, 1000},
        {(std::uint64_t{1} << 36) - 1, 88200, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.claimed) + " at " + std::to_string(c.rate));
        // The stream info's total sample count: the low 4 bits of byte 21 and bytes 22 to 25.
        std::FILE* raw = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(raw, nullptr);
        std::fseek(raw, 21, SEEK_SET);
        const int high = std::fgetc(raw);
        std::fclose(raw);
        Patch(path, 21,
              {static_cast<unsigned char>((high & 0xF0) | ((c.claimed >> 32) & 0x0F)),
               static_cast<unsigned char>(c.claimed >> 24), static_cast<unsigned char>(c.claimed >> 16),
               static_cast<unsigned char>(c.claimed >> 8), static_cast<unsigned char>(c.claimed)});
        SF_INFO claimedInfo{};
        SNDFILE* check = sf_open(path.c_str(), SFM_READ, &claimedInfo);
        ASSERT_NE(check, nullptr);
        sf_close(check);
        ASSERT_EQ(claimedInfo.frames, static_cast<sf_count_t>(c.claimed));

        std::vector<float> out;
        LoadSoundFile(path, out, 1000, c.rate);
        EXPECT_EQ(out.size(), c.expected);
        EXPECT_NEAR(out.front(), 0.5f, 1e-4f);
    }
}

// Only the frames the wanted length needs are read, and the kept part is what the whole file
// would have given: mapped to its end, not left silent there.
TEST_F(SoundFileTest, ALongFileCutShortMatchesTheWholeFileResampled)
{
    const std::vector<float> ramp = Ramp(10000);
    const std::string path = Write("ramp-1000.wav", 1000, 1, ramp);
    std::vector<float> whole(441000, 0.f);
    ResampleInto(ramp, whole, LargerMagnitude, true);

    std::vector<float> out;
    LoadSoundFile(path, out, 50, 44100);
    ASSERT_EQ(out.size(), 2205u);
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], whole[i], 1e-5f) << i;
}
