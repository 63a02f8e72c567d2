#include "platform/HangUpSignal.h"

#include <cerrno>
#include <csignal>

namespace {

// Whatever handles SIGTERM at the moment (the event loop's quit, or the default end) handles it.
void ForwardHangUp(int)
{
    const int saved = errno;
    std::raise(SIGTERM);
    errno = saved;
}

} // namespace

void TreatHangUpAsTerminate()
{
    struct sigaction current {};
    if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
        return;
    struct sigaction forward {};
    forward.sa_handler = ForwardHangUp;
    sigemptyset(&forward.sa_mask);
    forward.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &forward, nullptr);
}
