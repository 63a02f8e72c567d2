/*
 * Tests that ProfileSettings stores typed values in an INI-style file under XDG_CONFIG_HOME and
 * reads them back. The fixture points XDG_CONFIG_HOME at a fresh temporary folder for each test,
 * so every ProfileSettings built inside a test uses FilePath(). Store lets a test plant raw file
 * text, and FileText lets it inspect what was written. The cases cover round trips across separate
 * instances, the decimal text written for numbers, which stored texts parse as numbers, refusal of
 * non-finite floats, failure when the folder cannot be made, and batches that reach the file only
 * at CommitBatch.
 */
#include "model/ProfileSettings.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace {

// Settings on a file under a temporary XDG_CONFIG_HOME, as the program finds it.
class ProfileSettingsTest : public testing::Test {
protected:
    // The file the settings are expected to use; the first test checks GetPath against exactly
    // this path.
    std::string FilePath() const { return m_folder.Path() + "/quoril Tuner/tuner.ini"; }

    // Replaces the whole file with the section header and the given lines, creating the folder
    // first, so a test can plant raw text that ProfileSettings must then parse.
    void Store(const std::string& lines)
    {
        std::filesystem::create_directories(m_folder.Path() + "/quoril Tuner");
        // The header matches GetSection's "Tuner Settings", so the planted keys sit in the section
        // the class reads.
        std::ofstream(FilePath()) << "[Tuner Settings]\n" << lines;
    }

    // Reads the file's current bytes, so the number-format test can search the exact text each
    // setter wrote.
    std::string FileText() const
    {
        std::ifstream in(FilePath());
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // m_folder is declared before m_config, so the folder exists when its path goes into
    // XDG_CONFIG_HOME, and the variable is restored before the folder is removed, since members
    // are destroyed in reverse order.
    TempFolder m_folder;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_folder.Path().c_str()};
};

} // namespace

// The first instance writes in an inner scope and is destroyed before the second is built, so the
// later reads can only come from the file.
TEST_F(ProfileSettingsTest, ValuesRoundTripThroughTheUsersSettingsFile)
{
    {
        ProfileSettings settings;
        EXPECT_EQ(settings.GetPath(), FilePath());
        EXPECT_EQ(settings.GetSection(), "Tuner Settings");
        EXPECT_TRUE(settings.SetFloat("Frequency", 443.5f));
        EXPECT_TRUE(settings.SetInt("Threshold", 12));
        EXPECT_TRUE(settings.SetString("Instrument", "Bass Guitar"));
        EXPECT_TRUE(settings.SetString("Style", ""));
        EXPECT_TRUE(settings.SetInt("TuneVis", -1));
    }
    const ProfileSettings settings;  // a later run of the program
    EXPECT_EQ(settings.GetFloat("Frequency", 440.0f), 443.5f);
    EXPECT_EQ(settings.GetInt("Threshold", 5), 12);
    EXPECT_EQ(settings.GetString("Instrument", ""), "Bass Guitar");
    EXPECT_EQ(settings.GetString("Style", "keep"), "");  // stored empty is not absent
    EXPECT_EQ(settings.GetInt("TuneVis", 3), -1);
    // Keys that were never written give back the caller's default.
    EXPECT_EQ(settings.GetString("Input", "MIC"), "MIC");
    EXPECT_EQ(settings.GetInt("AutoSelect", 1), 1);
}

// Every SetFloat overwrites the same key, and the trailing newline in each expected text makes
// sure no digits follow: 440 loses its trailing zeros, and 1234.5678f becomes 1234.568, seven
// significant digits.
TEST_F(ProfileSettingsTest, NumbersAreWrittenAsShortDecimalText)
{
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {{440.0f, "Frequency=440\n"}, {443.5f, "Frequency=443.5\n"},
                          {261.6256f, "Frequency=261.6256\n"}, {1234.5678f, "Frequency=1234.568\n"},
                          {0.0001f, "Frequency=0.0001\n"}};
    ProfileSettings settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(settings.SetFloat("Frequency", c.value));
        EXPECT_NE(FileText().find(c.text), std::string::npos) << FileText();
    }
    ASSERT_TRUE(settings.SetInt("Bpm", -40));
    EXPECT_NE(FileText().find("Bpm=-40\n"), std::string::npos);
}

// Both keys get the same text each round. Whole-number reading rejects fractions, hex, exponents
// and extra characters, while float reading accepts 7.5 and 99999999999, which overflows int but
// reads as 1e11f. Non-finite and overflowing texts give the default for both.
TEST_F(ProfileSettingsTest, TextsThatAreNotWholeNumbersReadAsTheDefault)
{
    struct Case {
        const char* stored;
        int asInt;      // default 5
        float asFloat;  // default 440
    };
    const Case cases[] = {
        {"7", 7, 7.0f},       {"7x", 5, 440.0f},    {"", 5, 440.0f},         {"7.5", 5, 7.5f},
        {"-3", -3, -3.0f},    {"+4", 4, 4.0f},      {"nan", 5, 440.0f},      {"inf", 5, 440.0f},
        {"-inf", 5, 440.0f},  {"1e999", 5, 440.0f}, {"99999999999", 5, 1e11f}, {"443.5", 5, 443.5f},
        {"0x10", 5, 440.0f},
        {"\\s7", 5, 440.0f},  // the key file's escape for " 7"
    };
    const ProfileSettings settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each Store runs after settings was built, so every Get here must read the file as it is
        // at the call.
        Store(std::string("Threshold=") + c.stored + "\nFrequency=" + c.stored + "\n");
        EXPECT_EQ(settings.GetInt("Threshold", 5), c.asInt);
        EXPECT_EQ(settings.GetFloat("Frequency", 440.0f), c.asFloat);
    }
}

// A refused float leaves the earlier 441 in place, and each refusal counts as a failed write whose
// message names the key.
TEST_F(ProfileSettingsTest, ANumberThatIsNotFiniteIsNotWritten)
{
    ProfileSettings settings;
    ASSERT_TRUE(settings.SetFloat("Frequency", 441.0f));
    EXPECT_FALSE(settings.SetFloat("Frequency", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(settings.SetFloat("Frequency", std::numeric_limits<float>::infinity()));
    EXPECT_EQ(settings.GetFloat("Frequency", 440.0f), 441.0f);
    EXPECT_EQ(settings.GetFailedWrites(), 2u);
    EXPECT_EQ(settings.GetWriteError(), "Frequency is not a finite number");
}

// With a plain file where the folder should be, all three setters fail, the count reaches 3, the
// error text is the system's message, and every read falls back to its default.
TEST_F(ProfileSettingsTest, AnUnwritableFolderMakesEverySetterAnswerFalse)
{
    // A file where the settings folder should be: no folder can be made, even with root rights.
    std::ofstream(m_folder.Path() + "/quoril Tuner") << "not a folder";
    ProfileSettings settings;
    EXPECT_FALSE(settings.SetInt("Bpm", 120));
    EXPECT_FALSE(settings.SetFloat("Frequency", 442.0f));
    EXPECT_FALSE(settings.SetString("Input", "LINE"));
    EXPECT_EQ(settings.GetFailedWrites(), 3u);
    EXPECT_EQ(settings.GetWriteError(), "Not a directory");
    EXPECT_EQ(settings.GetInt("Bpm", 114), 114);
    EXPECT_EQ(settings.GetFloat("Frequency", 440.0f), 440.0f);
    EXPECT_EQ(settings.GetString("Input", "MIC"), "MIC");
}

// Inside a batch, setters answer true without touching the file, so Bpm still reads 114 until
// CommitBatch. The non-finite float fails at once and is counted.
TEST_F(ProfileSettingsTest, ABatchWritesAtItsCommitAndCountsEveryValueThatDidNotArrive)
{
    ProfileSettings settings;
    settings.BeginBatch();
    EXPECT_TRUE(settings.SetInt("Bpm", 133));
    EXPECT_TRUE(settings.SetString("Output", "CLICK"));
    EXPECT_FALSE(settings.SetFloat("Frequency", std::numeric_limits<float>::infinity()));
    EXPECT_EQ(settings.GetInt("Bpm", 114), 114);
    EXPECT_TRUE(settings.CommitBatch());
    EXPECT_EQ(settings.GetInt("Bpm", 114), 133);
    EXPECT_EQ(settings.GetString("Output", "TONE"), "CLICK");
    EXPECT_EQ(settings.GetFailedWrites(), 1u);

    // Replacing the folder with a file makes the next commit fail. The two pending values are both
    // counted, taking the count from 1 to 3.
    std::filesystem::remove_all(m_folder.Path() + "/quoril Tuner");
    std::ofstream(m_folder.Path() + "/quoril Tuner") << "not a folder";
    settings.BeginBatch();
    settings.SetInt("Bpm", 90);
    settings.SetString("Output", "TONE");
    EXPECT_FALSE(settings.CommitBatch());
    EXPECT_EQ(settings.GetFailedWrites(), 3u);
    EXPECT_EQ(settings.GetWriteError(), "Not a directory");
    // Outside a batch every setter writes at once again.
    EXPECT_FALSE(settings.SetInt("Bpm", 90));
    // 4 = 1 refused float + 2 values lost at the failed commit + 1 direct write.
    EXPECT_EQ(settings.GetFailedWrites(), 4u);
}
