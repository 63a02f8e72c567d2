// The real program tuning a steady tone: run it under scripts/rig, which gives it a display and a
// sound server. Starts build/bin/tuner with a settings folder of its own, plays a 110 Hz tone into
// the microphone, lets it settle, then measures for 20 s the processor time it uses (as a share of
// one core) and its resident memory at the end.
//
//   scripts/rig build/bench/tuner_cpu [path/to/tuner]

#include "tests/support/RigAudio.h"
#include "tests/support/TempFolder.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr double kSettleSeconds = 4.0;
constexpr double kRunSeconds = 20.0;
constexpr double kToneHz = 110.0;
constexpr double kGoalCorePercent = 3.0;
constexpr double kGoalResidentMb = 50.0;

// User plus system time of a process, in clock ticks; -1 once it is gone.
long long ProcessorTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return -1;
    // The command name may hold spaces: the fields after it are counted from its closing bracket.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::atoll(field.c_str());
        if (i == 15) {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    return utime + stime;
}

double ResidentMb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string program = argc > 1 ? argv[1] : TUNER_PROGRAM_DIR "/tuner";
    if (!std::getenv("DISPLAY") || !rig::AudioRigPresent()) {
        std::fprintf(stderr, "tuner_cpu: run inside scripts/rig (it needs a display and a sound server)\n");
        return 2;
    }
    TempFolder config;
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    rig::SinkPlayer tone(rig::kMicrophoneFeedSink, rig::Sine(kToneHz, kSettleSeconds + kRunSeconds + 4.0));
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
    const long long startTicks = ProcessorTicks(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kRunSeconds));
    const long long endTicks = ProcessorTicks(pid);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double resident = ResidentMb(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (startTicks < 0 || endTicks < 0) {
        std::fprintf(stderr, "tuner_cpu: %s did not keep running\n", program.c_str());
        return 1;
    }
    const double percent = 100.0 * static_cast<double>(endTicks - startTicks) / sysconf(_SC_CLK_TCK) / elapsed;
    std::printf("tuner_cpu: %.0f s tuning a %.0f Hz tone: %.2f %% of one core (goal %.0f %%), resident %.1f MB "
                "(goal %.0f MB)\n",
                elapsed, kToneHz, percent, kGoalCorePercent, resident, kGoalResidentMb);
    return 0;
}
