/*
 * Tests ProfileFile, a key file of sections and key=value lines, on real files inside temporary
 * folders. It covers the default path taken from XDG_CONFIG_HOME, HOME or the password database,
 * values that read back byte for byte, rewrites that keep other sections and comments, and a lock
 * file that keeps writers from two processes from losing each other's keys. It also covers the
 * removal of leftover temporary files and refusals that leave the file as it is. Failures come
 * back as false or a count of refused keys, with a reason from GetWriteError, and blocking cases
 * run in child processes.
 */
#include "platform/ProfileFile.h"

#include "tests/support/RunInChild.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    // Streaming rdbuf copies the whole file as it is, newlines included.
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string& path, const std::string& text)
{
    // The stream is a temporary, so it is closed and the file complete before the next statement
    // runs.
    std::ofstream(path) << text;
}

constexpr const char* kSection = "Tuner Settings";

} // namespace

TEST(ProfileFile, DefaultPathFollowsXdgConfigHomeAndFallsBackToDotConfig)
{
    // ScopedEnv restores the variable when its scope ends; passing nullptr unsets it, and both
    // unset and empty must fall back to HOME.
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

// Without HOME the file went to "/.config/...".
TEST(ProfileFile, WithoutHomeTheDefaultPathIsInThePasswordDatabasesHomeFolder)
{
    // The home folder from /etc/passwd read by hand: name:password:uid:gid:gecos:home:shell.
    std::string expectedHome;
    // The expected folder is taken from /etc/passwd independently of the code under test; if
    // several lines match this uid, the last one wins.
    std::ifstream passwd("/etc/passwd");
    for (std::string line; std::getline(passwd, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ':');)
            fields.push_back(field);
        if (fields.size() >= 6 && fields[2] == std::to_string(getuid()))
            expectedHome = fields[5];
    }
    ASSERT_FALSE(expectedHome.empty()) << "no /etc/passwd entry for this user";
    // XDG_CONFIG_HOME is unset so the path has to come from the home folder.
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv home("HOME", unset);
        EXPECT_EQ(DefaultProfilePath(), expectedHome + "/.config/quoril Tuner/tuner.ini");
    }
}

TEST(ProfileFile, WritesCreateTheFolderAndReadBackExactly)
{
    TempFolder folder;
    ProfileFile file(folder.Path() + "/new/quoril Tuner/tuner.ini");
    // Before any write there is no file, so the default is returned.
    EXPECT_EQ(file.GetProfileString(kSection, "Input", "MIC"), "MIC");  // no file yet
    // Spaces at both ends, an empty value, the characters = ; #, a newline and non-ASCII UTF-8
    // must all read back exactly.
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
    // A hand-written file with comments, another section and a blank line, all of which must
    // survive the rewrite.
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
    // Nothing left behind by the replacement but the lock file.
    std::set<std::string> names;
    // The folder may hold only the file and its lock, so a temporary used for the replacement must
    // be renamed or removed.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.insert(entry.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"tuner.ini", "tuner.ini.lock"}));
}

// Two instances closed together each rewrote the whole file without a lock: 1 to 3 of 13 keys
// were lost in most runs.
TEST(ProfileFile, TwoProcessesWritingAtOnceLoseNoKey)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/quoril Tuner/tuner.ini";
    constexpr int kKeysEach = 60;
    // The pipe is a start gate: each child blocks in read until every write end is closed, and
    // read then returns 0 at end of file.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t writers[2];
    for (int writer = 0; writer < 2; ++writer) {
        writers[writer] = fork();
        ASSERT_GE(writers[writer], 0);
        if (writers[writer] == 0) {
            // The child closes its own copy of the write end; otherwise its read would never see
            // end of file.
            close(start[1]);
            char go;
            const bool started = read(start[0], &go, 1) == 0;  // both start when the pipe closes
            ProfileFile file(path);
            bool allWritten = started;
            for (int key = 0; key < kKeysEach; ++key) {
                const std::string name = "Writer" + std::to_string(writer) + "Key" + std::to_string(key);
                // The write comes first in the expression, so every key is still tried after an
                // earlier failure.
                allWritten = file.WriteProfileString(kSection, name, std::to_string(key)) && allWritten;
            }
            // _exit ends the child without running the exit handlers or flushing the stdio buffers
            // it copied from the parent.
            _exit(allWritten ? 0 : 1);
        }
    }
    close(start[0]);
    close(start[1]);
    for (const pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
    }

    ProfileFile file(path);
    int lost = 0;
    for (int writer = 0; writer < 2; ++writer) {
        for (int key = 0; key < kKeysEach; ++key) {
            const std::string name = "Writer" + std::to_string(writer) + "Key" + std::to_string(key);
            // A missing or wrong value compares unequal, and the bool adds 1 to lost.
            lost += file.GetProfileString(kSection, name, "lost") != std::to_string(key);
        }
    }
    EXPECT_EQ(lost, 0);
}

// Every kill during a save left a full-sized temporary file in the folder for good.
TEST(ProfileFile, AWriteRemovesTheTemporaryFilesThatKilledSavesLeft)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/tuner.ini";
    // Names made of tuner.ini plus a six-character alphanumeric suffix must be removed; the kept
    // names differ by having a suffix of five or seven characters, a dash, another base name or
    // .bak.
    const std::string left[] = {"tuner.ini.a1B2c3", "tuner.ini.ZZZZZZ"};
    const std::string kept[] = {"tuner.ini.bak", "tuner.ini.a1B2c", "tuner.ini.a1B2c34", "tuner.ini.a1-2c3",
                                "other.ini.a1B2c3", "tuner.ini"};
    for (const std::string& name : left)
        WriteText(folder.Path() + "/" + name, "[Tuner Settings]\nBpm=1\n");
    for (const std::string& name : kept)
        WriteText(folder.Path() + "/" + name, "[Tuner Settings]\nBpm=2\n");

    ASSERT_TRUE(ProfileFile(path).WriteProfileString(kSection, "Bpm", "120"));
    for (const std::string& name : left)
        EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/" + name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/" + name)) << name;
}

TEST(ProfileFile, AFolderThatCannotBeMadeFailsTheWriteWithoutThrowing)
{
    TempFolder folder;
    // A regular file stands where a folder must be made, so the write fails with "Not a directory"
    // and reading still gives the default.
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
    // A key before any section, an unclosed section header and a line without "=": reading gives
    // the default, and writing must leave these bytes unchanged.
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
    // A lone Latin-1 byte and an embedded NUL are both refused, and neither attempt may create the
    // file.
    EXPECT_FALSE(file.WriteProfileString(kSection, "Style", "caf\xe9"));
    EXPECT_EQ(file.GetWriteError(), "the value of Style is not UTF-8 text");
    EXPECT_FALSE(file.WriteProfileString(kSection, "Style", std::string("a\0b", 3)));
    EXPECT_FALSE(std::filesystem::exists(file.GetPath()));
}

TEST(ProfileFile, ManyKeysAreWrittenAtOnceAndAKeyThatIsNotUtf8IsRefusedAlone)
{
    TempFolder folder;
    ProfileFile file(folder.Path() + "/tuner.ini");
    // The result counts refused keys: Style alone is refused while Bpm and Output are written. The
    // next call refuses nothing, returns 0 and clears the error text.
    EXPECT_EQ(file.WriteProfileStrings(kSection, {{"Bpm", "120"}, {"Style", "caf\xe9"}, {"Output", "TONE"}}), 1u);
    EXPECT_EQ(file.GetWriteError(), "the value of Style is not UTF-8 text");
    EXPECT_EQ(file.GetProfileString(kSection, "Bpm", ""), "120");
    EXPECT_EQ(file.GetProfileString(kSection, "Output", ""), "TONE");
    EXPECT_EQ(file.GetProfileString(kSection, "Style", "none"), "none");
    EXPECT_EQ(file.WriteProfileStrings(kSection, {{"Bpm", "90"}, {"Style", "Drop D"}}), 0u);
    EXPECT_EQ(file.GetWriteError(), "");
    EXPECT_EQ(file.GetProfileString(kSection, "Bpm", ""), "90");
    EXPECT_EQ(file.GetProfileString(kSection, "Style", ""), "Drop D");
}

// Another instance that hangs holding the lock: each save at close waited the whole patience for
// it again, one per key, so the program did not end for a minute.
TEST(ProfileFile, AHolderThatKeptTheLockForAWholePatienceIsNotWaitedForAgain)
{
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    };
    TempFolder folder;
    const std::string path = folder.Path() + "/tuner.ini";
    ProfileFile file(path);
    ASSERT_TRUE(file.WriteProfileString(kSection, "Bpm", "90"));
    // The lock file made by the first write is opened again and locked here. flock locks belong to
    // an open file description, so this lock blocks ProfileFile even within the same process.
    const int holder = open((path + ".lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);

    Clock::time_point start = Clock::now();
    // Both keys count as not written once the lock is not had within the patience.
    EXPECT_EQ(file.WriteProfileStrings(kSection, {{"Bpm", "120"}, {"Output", "TONE"}}), 2u);
    EXPECT_EQ(file.GetWriteError(), "another program kept the settings locked");
    EXPECT_GE(since(start), ProfileFile::kLockPatience.count());
    start = Clock::now();
    constexpr int kLaterSaves = 10;  // the keys both screens save at close
    for (int save = 0; save < kLaterSaves; ++save)
        EXPECT_FALSE(file.WriteProfileString(kSection, "Accent", std::to_string(save)));
    // Ten later saves together must take under two patiences, so a lock held for a whole patience
    // is not waited for again on each save.
    EXPECT_LT(since(start), 2 * ProfileFile::kLockPatience.count());
    EXPECT_EQ(file.GetProfileString(kSection, "Bpm", ""), "90");

    // Once the holder lets go, writes go through again.
    close(holder);
    EXPECT_TRUE(file.WriteProfileString(kSection, "Bpm", "120"));
    EXPECT_EQ(file.GetProfileString(kSection, "Bpm", ""), "120");
}

// A FIFO at the settings file kept the program waiting in open() for a writer, before its window
// and deaf to SIGTERM. Nothing but a regular file is read, and nothing else is written over: the
// user put it there.
TEST(ProfileFile, WhatIsNotARegularFileIsNeitherWaitedForNorReadNorReplaced)
{
    struct Case {
        const char* name;
        std::function<int(const std::string&)> make;
        mode_t type;
    };
    // Opening a FIFO to read blocks until a writer appears; the symlink leads to a device. The
    // type is checked with lstat, so for the link it is the link itself that must remain.
    const Case cases[] = {
        {"FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0600); }, S_IFIFO},
        {"link to a device", [](const std::string& path) { return symlink("/dev/null", path.c_str()); }, S_IFLNK},
    };
    // kAnswered is 0, which makes the message on the expectation below read 1 to 4 for the other
    // answers.
    enum Answer { kAnswered, kRead, kWritten, kUnsaid, kReplaced };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.Path() + "/tuner.ini";
        ASSERT_EQ(c.make(path), 0);
        // The checks run in a child; an empty result is read as the child having hung, i.e.
        // waiting in open.
        const std::optional<int> answer = RunInChild([&] {
            ProfileFile file(path);
            if (file.GetProfileString(kSection, "Bpm", "114") != "114")
                return kRead;
            if (file.WriteProfileString(kSection, "Bpm", "120"))
                return kWritten;
            if (file.GetWriteError() != "not a regular file; the file is left as it is")
                return kUnsaid;
            struct stat status {};
            return lstat(path.c_str(), &status) == 0 && (status.st_mode & S_IFMT) == c.type ? kAnswered : kReplaced;
        });
        ASSERT_TRUE(answer.has_value()) << "it waited for a writer";
        EXPECT_EQ(*answer, kAnswered) << "1 read, 2 written, 3 another reason, 4 replaced";
    }
}
