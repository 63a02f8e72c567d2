// The real program tuning a steady tone: run it under scripts/rig, which gives it a display and a
// sound server. Starts build/bin/tuner with a settings folder of its own, plays a 110 Hz tone into
// the microphone, lets it settle, then measures for 20 s the processor time it uses (as a share of
// one core), the share of each of its threads, and its resident memory at the end. With --idle
// nothing is played: what the program costs while it waits.
//
//   scripts/rig build/bench/tuner_cpu [--idle] [path/to/tuner]

#include "tests/support/RigAudio.h"
#include "tests/support/TempFolder.h"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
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

struct ThreadTime {
    std::string name;
    long long runNs = 0;  // time on a processor since the thread started
};

// Every thread of the process by id, with its name and its time on a processor (schedstat: in
// nanoseconds, finer than the clock ticks of stat).
std::map<pid_t, ThreadTime> ThreadTimes(pid_t pid)
{
    std::map<pid_t, ThreadTime> threads;
    const std::string taskFolder = "/proc/" + std::to_string(pid) + "/task";
    std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(taskFolder.c_str()), closedir);
    if (!folder)
        return threads;
    while (dirent* entry = readdir(folder.get())) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string path = taskFolder + "/" + entry->d_name;
        ThreadTime thread;
        std::ifstream comm(path + "/comm");
        std::getline(comm, thread.name);
        std::ifstream schedstat(path + "/schedstat");
        if (!(schedstat >> thread.runNs))
            continue;
        threads[static_cast<pid_t>(std::atoi(entry->d_name))] = thread;
    }
    return threads;
}

// What a thread of the program is, from its id and the name its library gave it.
std::string ThreadRole(pid_t pid, pid_t tid, const std::string& name)
{
    if (tid == pid)
        return "GUI thread";
    if (name == "threaded-ml")
        return "PulseAudio client thread";
    if (name == "tuner")
        return "PortAudio stream thread";
    return "other thread";
}

void PrintThreads(pid_t pid, const std::map<pid_t, ThreadTime>& before, const std::map<pid_t, ThreadTime>& after,
                  double elapsed)
{
    for (const auto& [tid, end] : after) {
        // A thread started during the run counts from nothing.
        const auto start = before.find(tid);
        const long long usedNs = end.runNs - (start != before.end() ? start->second.runNs : 0);
        std::printf("tuner_cpu:   %-26s %6d %-16s %6.2f %%\n", ThreadRole(pid, tid, end.name).c_str(), tid,
                    end.name.c_str(), 100.0 * static_cast<double>(usedNs) / 1e9 / elapsed);
    }
    for (const auto& [tid, start] : before)
        if (!after.count(tid))
            std::printf("tuner_cpu:   %-26s %6d %-16s ended during the run\n",
                        ThreadRole(pid, tid, start.name).c_str(), tid, start.name.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    bool idle = false;
    std::string program = TUNER_PROGRAM_DIR "/tuner";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--idle") == 0)
            idle = true;
        else
            program = argv[i];
    }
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
    std::unique_ptr<rig::SinkPlayer> tone;
    if (!idle)
        tone = std::make_unique<rig::SinkPlayer>(rig::kMicrophoneFeedSink,
                                                 rig::Sine(kToneHz, kSettleSeconds + kRunSeconds + 4.0));
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
    const long long startTicks = ProcessorTicks(pid);
    const auto startThreads = ThreadTimes(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kRunSeconds));
    const long long endTicks = ProcessorTicks(pid);
    const auto endThreads = ThreadTimes(pid);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double resident = ResidentMb(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (startTicks < 0 || endTicks < 0) {
        std::fprintf(stderr, "tuner_cpu: %s did not keep running\n", program.c_str());
        return 1;
    }
    const double percent = 100.0 * static_cast<double>(endTicks - startTicks) / sysconf(_SC_CLK_TCK) / elapsed;
    if (idle)
        std::printf("tuner_cpu: %.0f s idle (nothing playing)", elapsed);
    else
        std::printf("tuner_cpu: %.0f s tuning a %.0f Hz tone", elapsed, kToneHz);
    std::printf(": %.2f %% of one core (goal %.0f %%), resident %.1f MB (goal %.0f MB)\n", percent, kGoalCorePercent,
                resident, kGoalResidentMb);
    std::printf("tuner_cpu: per thread (share of one core):\n");
    PrintThreads(pid, startThreads, endThreads, elapsed);
    return 0;
}
