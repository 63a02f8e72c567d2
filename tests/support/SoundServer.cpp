/*
 * Controls the rig's sound server through the scripts/rig script and checks it with pactl info.
 * StopSoundServer waits up to a minute, polling every 50 ms, for the server to stop answering.
 * StartSoundServer checks that the server answers once the script returns.
 */
#include "tests/support/SoundServer.h"

#include "tests/support/PollUntil.h"

#include <cstdlib>
#include <string>

namespace rig {
namespace {
constexpr const char* kRig = TUNER_SOURCE_DIR "/scripts/rig";
constexpr std::int64_t kPatienceMs = 60000;
constexpr int kPollMs = 50;
} // namespace

bool SoundServerAnswers()
{
    return std::system("pactl info >/dev/null 2>&1") == 0;
}

bool StopSoundServer()
{
    // Through the rig: PipeWire's PulseAudio server refuses `pactl exit`.
    std::system((std::string(kRig) + " --stop-audio >/dev/null 2>&1").c_str());
    return PollUntil([] { return !SoundServerAnswers(); }, kPatienceMs, kPollMs);
}

bool StartSoundServer()
{
    return std::system((std::string(kRig) + " --restart-audio").c_str()) == 0 && SoundServerAnswers();
}

bool FreezeSoundServer()
{
    // Success means only that the script exited 0; nothing is asked of a server that is frozen.
    return std::system((std::string(kRig) + " --freeze-audio").c_str()) == 0;
}

bool ThawSoundServer()
{
    return std::system((std::string(kRig) + " --thaw-audio").c_str()) == 0;
}

} // namespace rig
