// The desktop clipboard on the rig's X display, against what xclip reads and writes there.

#include "platform/Clipboard.h"
#include "platform/EventLoop.h"
#include "tests/support/FileText.h"
#include "tests/support/PollUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed to posix_spawnp so that xclip inherits DISPLAY and the rest of this process's
// environment.
extern char** environ;

namespace {

// Both waits return as soon as their condition holds, so this limit only bounds a failing case.
constexpr std::int64_t kPatienceMs = 20000;
// What the program owns between cases, so that a case never reads the text it expects by chance.
constexpr const char* kPlaceholder = "-";

// Creates a unique empty file and returns its path. The descriptor is closed because Tool reopens
// the file by name.
std::string TempFile()
{
    char name[] = "/tmp/orv-clipboard-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0)
        close(fd);
    return name;
}

// A tool run with its standard input and output on files, waited for without blocking; stopped
// by its process id if it is still running at the end.
class Tool {
public:
    // The argument strings are owned here, so their data() pointers stay valid through the spawn.
    // The output file is opened without O_CREAT, so it must already exist, which TempFile ensures.
    // A failed spawn sets m_pid to -1, and Started then reports false.
    Tool(std::vector<std::string> args, const std::string& input, const std::string& output)
    {
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_TRUNC, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // A tool still running, such as an xclip still serving the clipboard, is sent SIGTERM and
    // reaped so that no child is left behind.
    ~Tool()
    {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    bool Started() const { return m_pid > 0; }
    // WNOHANG keeps this poll from blocking the wait loop. The status is recorded once, with -1
    // for a process that did not exit normally.
    bool HasExited()
    {
        int status = 0;
        if (!m_exited && m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_exited = true;
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return m_exited;
    }
    int ExitCode() const { return m_exitCode; }

private:
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_exitCode = -1;
};

class DesktopClipboardDisplayTest : public ::testing::Test {
protected:
    // The X11 driver is set before StartVideo so that the program's clipboard is the one on
    // DISPLAY that xclip uses.
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run inside scripts/rig";
        setenv("SDL_VIDEODRIVER", "x11", 1);
        StartVideo();
    }
    // Removes both temporary files after each case.
    void TearDown() override
    {
        std::remove(m_input.c_str());
        std::remove(m_output.c_str());
    }

    std::string m_input = TempFile();
    std::string m_output = TempFile();
};

TEST_F(DesktopClipboardDisplayTest, XclipReadsTheProgramsTextAsUtf8)
{
    struct Case {
        const char* program;
        const char* desktop;
    };
    Clipboard& clipboard = CurrentClipboard();
    // The program side holds single-byte text, and the desktop side gets UTF-8: ASCII passes
    // unchanged, and each byte above 0x7F becomes two bytes.
    const Case cases[] = {
        {"caf\xe9", "caf\xc3\xa9"},
        {"plain text", "plain text"},
        {"\xa3" "5 \xbd \xff", "\xc2\xa3" "5 \xc2\xbd \xc3\xbf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        ASSERT_TRUE(clipboard.SetText(c.program));
        // xclip -o writes the clipboard into m_output and exits, and HasExited is polled for up to
        // kPatienceMs while the program answers it.
        Tool xclip({"xclip", "-o", "-selection", "clipboard"}, "/dev/null", m_output);
        ASSERT_TRUE(xclip.Started()) << "xclip is not installed";
        ASSERT_TRUE(PumpUntil([&] { return xclip.HasExited(); }, kPatienceMs)) << "xclip never got the text";
        EXPECT_EQ(xclip.ExitCode(), 0);
        EXPECT_EQ(FileText(m_output), c.desktop);
    }
}

TEST_F(DesktopClipboardDisplayTest, TheProgramReadsXclipsTextAsLatin1)
{
    struct Case {
        const char* desktop;
        const char* program;
    };
    Clipboard& clipboard = CurrentClipboard();
    const Case cases[] = {
        {"caf\xc3\xa9", "caf\xe9"},
        {"plain text", "plain text"},
        {"\xe2\x82\xac 5", "? 5"},  // the euro sign has no Latin-1 code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        // Setting the placeholder first makes the program the owner, so the expected text can only
        // come from this case's xclip.
        ASSERT_TRUE(clipboard.SetText(kPlaceholder));
        std::ofstream(m_input, std::ios::binary | std::ios::trunc) << c.desktop;
        // In the foreground, xclip serves the clipboard until another program takes it.
        Tool xclip({"xclip", "-i", "-selection", "clipboard", "-quiet"}, m_input, "/dev/null");
        ASSERT_TRUE(xclip.Started()) << "xclip is not installed";
        std::string text;
        // text keeps the last value read, so a failure shows what the program saw.
        EXPECT_TRUE(PumpUntil([&] { return clipboard.GetText(text) && text == c.program; }, kPatienceMs))
            << "the program read \"" << text << "\"";
        // Taking the clipboard back makes the -quiet xclip give up and exit, and the next wait
        // checks that it did.
        ASSERT_TRUE(clipboard.SetText(kPlaceholder));
        EXPECT_TRUE(PumpUntil([&] { return xclip.HasExited(); }, kPatienceMs)) << "xclip kept the clipboard";
    }
}

} // namespace
