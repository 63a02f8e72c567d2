#include "platform/ProfileFile.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

constexpr const char* kSection = "Tuner Settings";

} // namespace

TEST(ProfileFile, DefaultPathFollowsXdgConfigHomeAndFallsBackToDotConfig)
{
    ScopedEnv home("HOME", "/home/someone");
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/tmp/cfg");
        EXPECT_EQ(DefaultProfilePath(), "/tmp/cfg/quoril Tuner/tuner.ini");
    }
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv config("XDG_CONFIG_HOME", unset);
        EXPECT_EQ(DefaultProfilePath(), "/home/someone/.config/quoril Tuner/tuner.ini");
    }
}

TEST(ProfileFile, WritesCreateTheFolderAndReadBackExactly)
{
    TempFolder folder;
    ProfileFile file(folder.Path() + "/new/quoril Tuner/tuner.ini");
    EXPECT_EQ(file.GetProfileString(kSection, "Input", "MIC"), "MIC");  // no file yet
    const std::string values[] = {"LINE IN", "  padded  ", "", "a=b;c#d", "two\nlines", "Gitarre für Kinder"};
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(file.WriteProfileString(kSection, "Input", value));
        EXPECT_EQ(file.GetProfileString(kSection, "Input", "MIC"), value);
    }
    EXPECT_EQ(file.GetProfileString(kSection, "Style", "keep"), "keep");
    EXPECT_EQ(file.GetProfileString("Other", "Input", "none"), "none");
}

TEST(ProfileFile, AWriteKeepsOtherSectionsKeysAndComments)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/tuner.ini";
    WriteText(path, "# written by hand\n[Window]\nX=10\n\n[Tuner Settings]\n# the last tempo\nBpm=90\nStyle=Drop D\n");
    ProfileFile file(path);
    ASSERT_TRUE(file.WriteProfileString(kSection, "Bpm", "120"));
    ASSERT_TRUE(file.WriteProfileString(kSection, "Output", "TONE"));

    const std::string text = ReadText(path);
    for (const char* kept : {"# written by hand", "[Window]", "X=10", "# the last tempo", "Style=Drop D", "Bpm=120",
                             "Output=TONE"}) {
        SCOPED_TRACE(kept);
        EXPECT_NE(text.find(kept), std::string::npos) << text;
    }
    EXPECT_EQ(text.find("Bpm=90"), std::string::npos);
    // Nothing left behind by the replacement.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(ProfileFile, AFolderThatCannotBeMadeFailsTheWriteWithoutThrowing)
{
    TempFolder folder;
    const std::string blocker = folder.Path() + "/blocker";
    WriteText(blocker, "a file where the folder should be");
    ProfileFile file(blocker + "/quoril Tuner/tuner.ini");
    EXPECT_FALSE(file.WriteProfileString(kSection, "Bpm", "120"));
    EXPECT_EQ(file.GetWriteError(), "Not a directory");
    EXPECT_EQ(file.GetProfileString(kSection, "Bpm", "114"), "114");
}

TEST(ProfileFile, AFileThatIsNotAKeyFileIsNeitherReadNorOverwritten)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/tuner.ini";
    const std::string damaged = "Bpm=90\n[Tuner Settings\ngarbage";
    WriteText(path, damaged);
    ProfileFile file(path);
    EXPECT_EQ(file.GetProfileString(kSection, "Bpm", "114"), "114");
    EXPECT_FALSE(file.WriteProfileString(kSection, "Bpm", "120"));
    EXPECT_NE(file.GetWriteError().find("the file is left as it is"), std::string::npos) << file.GetWriteError();
    EXPECT_EQ(ReadText(path), damaged);
}

TEST(ProfileFile, TextThatIsNotUtf8IsRefused)
{
    TempFolder folder;
    ProfileFile file(folder.Path() + "/tuner.ini");
    EXPECT_FALSE(file.WriteProfileString(kSection, "Style", "caf\xe9"));
    EXPECT_EQ(file.GetWriteError(), "the value of Style is not UTF-8 text");
    EXPECT_FALSE(file.WriteProfileString(kSection, "Style", std::string("a\0b", 3)));
    EXPECT_FALSE(std::filesystem::exists(file.GetPath()));
}
