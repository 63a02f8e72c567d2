/*
 * Drives the PulseAudio command-line tools for the audio rig tests. Spawn starts a tool with
 * posix_spawnp and discards its output. SinkPlayer writes samples to a temporary raw file and
 * plays it into a sink with pacat. RecordSource records a source with parec for a set time and
 * reads its file back. Both pass kFormatArgs so every file holds mono float32 at 44100 Hz, and
 * Sine, Peak and ZeroCrossingFrequency make and measure such signals.
 */
#include "tests/support/RigAudio.h"

#include "tests/support/TestSignals.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rig {
namespace {

// Must agree with kSampleRate and with the floats written and read here, or every file would be
// misread.
const char* const kFormatArgs[] = {"--raw", "--format=float32le", "--channels=1", "--rate=44100"};

pid_t Spawn(std::vector<std::string> args)
{
    std::vector<char*> argv;
    // The pointers point into args, which this function owns by value and keeps alive until
    // posix_spawnp returns.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawnp searches PATH for the tool; on failure pid is set to -1 for callers to test.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int Run(const std::vector<std::string>& args)
{
    const pid_t pid = Spawn(args);
    if (pid <= 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A tool killed by a signal counts as -1, the same as one that could not start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TempFile()
{
    // mkstemp fills in the X's and creates the file; closing it leaves just the name for the tool
    // to open.
    char name[] = "/tmp/tuner-rig-audio.XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0)
        close(fd);
    return name;
}

} // namespace

bool AudioRigPresent()
{
    // The variable is checked first, so pactl is run only when PULSE_SERVER is set.
    return std::getenv("PULSE_SERVER") && Run({"pactl", "info"}) == 0;
}

bool InsideRig()
{
    const char* flag = std::getenv("TUNER_RIG");
    return flag && std::string(flag) == "1";
}

SinkPlayer::SinkPlayer(const std::string& sink, const std::vector<float>& samples) : m_file(TempFile())
{
    if (FILE* f = std::fopen(m_file.c_str(), "wb")) {
        std::fwrite(samples.data(), sizeof(float), samples.size(), f);
        std::fclose(f);
    }
    std::vector<std::string> args{"pacat", "--playback", "-d", sink};
    args.insert(args.end(), std::begin(kFormatArgs), std::end(kFormatArgs));
    args.push_back(m_file);
    m_pid = Spawn(args);
}

SinkPlayer::~SinkPlayer()
{
    if (m_pid > 0) {
        // SIGTERM stops pacat early when WaitUntilDone was not called; once it has been called,
        // m_pid is -1 and this is skipped.
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    std::remove(m_file.c_str());
}

bool SinkPlayer::WaitUntilDone()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    waitpid(m_pid, &status, 0);
    // The child has been reaped, so the destructor must not signal it or wait for it again.
    m_pid = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<float> RecordSource(const std::string& source, double seconds)
{
    const std::string file = TempFile();
    std::vector<std::string> args{"parec", "-d", source, "--latency-msec=10"};
    args.insert(args.end(), std::begin(kFormatArgs), std::end(kFormatArgs));
    args.push_back(file);
    const pid_t pid = Spawn(args);
    std::vector<float> samples;
    if (pid <= 0)
        return samples;
    // parec records for this much wall-clock time; SIGINT then stops it, and waitpid waits for it
    // to exit before its file is read.
    usleep(static_cast<useconds_t>(seconds * 1e6));
    kill(pid, SIGINT);
    waitpid(pid, nullptr, 0);
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
        float buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, sizeof(float), 4096, f)) > 0)
            samples.insert(samples.end(), buffer, buffer + n);
        std::fclose(f);
    }
    std::remove(file.c_str());
    return samples;
}

std::vector<float> Sine(double frequencyHz, double seconds, float amplitude)
{
    return test_signals::Sine(frequencyHz, kSampleRate, static_cast<std::size_t>(seconds * kSampleRate), amplitude);
}

float Peak(const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

double ZeroCrossingFrequency(const std::vector<float>& samples, int sampleRate)
{
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            // Linear interpolation between the two samples: -0.2 then 0.6 with i - 1 at 10 gives
            // 10 + 0.2 / 0.8 = 10.25.
            const double at = static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    // crossings - 1 whole periods lie between first and last: 5 crossings spanning 400 samples at
    // 44100 Hz give 4 * 44100 / 400 = 441 Hz.
    return (crossings - 1) * static_cast<double>(sampleRate) / (last - first);  // int would overflow on long tones
}

} // namespace rig
