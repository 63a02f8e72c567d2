// The real program tuning a steady tone: run it under scripts/rig, which gives it a display and a
// sound server. Starts build/bin/tuner with a settings folder of its own, plays a 110 Hz tone into
// the microphone, lets it settle, then measures for 20 s the processor time it uses (as a share of
// one core), the share of each of its threads, and its resident memory at the end. With --idle
// nothing is played: what the program costs while it waits.
//
//   TUNER_RIG_FEED_MSEC=160 scripts/rig build/bench/tuner_cpu    (the headline figure)
//   scripts/rig build/bench/tuner_cpu [--idle] [path/to/tuner]   (the rig's default feeders)
//
// The headline is the figure with the rig's sinks running in blocks of about 40 ms: the sound
// server runs a sink in blocks of a quarter of the latency its feeders ask for, so they ask for
// 160 ms. The capture then comes in pieces of tens of milliseconds, as a desktop's sources
// deliver at the latency the program asks for. With the rig's default feeders the blocks are
// 2.5 ms, the server hands the capture hundreds of pieces a second whatever the program asks, and
// the PulseAudio client thread's share is the rig's more than the program's. The GUI and stream
// threads cost about the same under both. Either run prints its figure with the goal beside it
// and says which of the two it is.

#include "bench/ProcessTimes.h"
#include "tests/support/RigAudio.h"
#include "tests/support/TempFolder.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr double kSettleSeconds = 4.0;
constexpr double kRunSeconds = 20.0;
constexpr double kToneHz = 110.0;
constexpr double kGoalCorePercent = 3.0;
constexpr double kStretchGoalCorePercent = 2.0;
constexpr double kGoalResidentMb = 50.0;
constexpr int kHeadlineFeedMs = 160;  // the feeders' latency of the headline figure: 40 ms blocks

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
    const double startSeconds = ProcessorSeconds(pid);
    const auto startThreads = ThreadTimes(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kRunSeconds));
    const double endSeconds = ProcessorSeconds(pid);
    const auto endThreads = ThreadTimes(pid);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double resident = ResidentMb(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (startSeconds < 0 || endSeconds < 0) {
        std::fprintf(stderr, "tuner_cpu: %s did not keep running\n", program.c_str());
        return 1;
    }
    const double percent = 100.0 * (endSeconds - startSeconds) / elapsed;
    // The rig's silent feeders set how often the sound server hands the capture its pieces, and so
    // the PulseAudio client thread's share.
    const char* feedText = std::getenv("TUNER_RIG_FEED_MSEC");
    const int feedMs = feedText ? std::atoi(feedText) : 0;
    const bool headline = feedMs == kHeadlineFeedMs;
    if (idle)
        std::printf("tuner_cpu: %.0f s idle (nothing playing)", elapsed);
    else
        std::printf("tuner_cpu: %.0f s tuning a %.0f Hz tone", elapsed, kToneHz);
    std::printf(", the rig's sink feeders asking for %s ms (TUNER_RIG_FEED_MSEC; the sinks run in quarters of it)\n",
                feedText ? feedText : "?");
    std::printf("tuner_cpu: %s: %.2f %% of one core (goal %.0f %%, under %.0f %% where the design allows), "
                "resident %.1f MB (goal %.0f MB)\n",
                headline ? "headline figure" : "not the headline figure", percent, kGoalCorePercent,
                kStretchGoalCorePercent, resident, kGoalResidentMb);
    if (!headline)
        std::printf("tuner_cpu: the headline is measured with TUNER_RIG_FEED_MSEC=%d, as a desktop's sources "
                    "deliver; the same goal holds for both\n",
                    kHeadlineFeedMs);
    std::printf("tuner_cpu: per thread (share of one core):\n");
    PrintThreads(pid, startThreads, endThreads, elapsed);
    return 0;
}
