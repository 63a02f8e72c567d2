/*
 * Forks the scenario into a child process and waits for it with PollUntil, polling waitpid every
 * kPollMs. A child that outlives the patience is killed and reported as no status.
 */
#include "tests/support/RunInChild.h"

#include "tests/support/PollUntil.h"

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kPollMs = 10;

} // namespace

std::optional<int> RunInChild(const std::function<int()>& scenario, std::int64_t patienceMs)
{
    const pid_t pid = fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0)
        std::_Exit(scenario());
    int status = 0;
    const bool ended = PollUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, patienceMs, kPollMs);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}
