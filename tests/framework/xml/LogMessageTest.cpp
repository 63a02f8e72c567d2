/*
 * Tests LogMessage's sinks: the default sink, run in a forked child with standard error on a pipe,
 * writes only when QUORIL_LOG is 1. A sink installed with SetLogSink receives every message until
 * the previous sink is put back.
 */
#include "framework/xml/LogMessage.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>
#include <unistd.h>

namespace {

// What the default sink writes to standard error, in a child whose environment holds QUORIL_LOG
// as given.
std::string DefaultSinkOutput(const char* quorilLog)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "pipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
        // The child's standard error goes into the pipe, so whatever the default sink writes
        // reaches the parent.
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        if (quorilLog)
            setenv("QUORIL_LOG", quorilLog, 1);
        else
            unsetenv("QUORIL_LOG");
        LogMessage("framework message");
        std::_Exit(0);
    }
    // The parent closes its copy of the write end so read sees end of file once the child exits.
    close(pipeEnds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    waitpid(pid, nullptr, 0);
    return text;
}

} // namespace

TEST(LogMessage, DiscardsUnlessQuorilLogAsksForStandardError)
{
    EXPECT_EQ(DefaultSinkOutput(nullptr), "");
    EXPECT_EQ(DefaultSinkOutput("0"), "");
    EXPECT_EQ(DefaultSinkOutput("1"), "framework message\n");
}

TEST(LogMessage, ReplacedSinkSeesEveryMessageUntilRestored)
{
    std::vector<std::string> outer;
    // SetLogSink returns the sink it replaces. The nested LogCapture takes messages while it
    // lives, so "inner" never reaches outer.
    LogSink previous = SetLogSink([&](const std::string& text) { outer.push_back(text); });
    {
        LogCapture capture;
        LogMessage("inner");
        EXPECT_EQ(capture.Messages(), std::vector<std::string>{"inner"});
    }
    LogMessage("outer");
    SetLogSink(std::move(previous));
    // Goes to the restored sink, not to outer.
    LogMessage("discarded");
    EXPECT_EQ(outer, std::vector<std::string>{"outer"});
}
