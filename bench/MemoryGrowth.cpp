// Resident memory of the real program over repeated actions: run it under scripts/rig, which gives
// it a display and a sound server. Starts build/bin/tuner with a settings folder of its own under
// a window manager, then drives it as a user would, one kind of action at a time: choosing another
// instrument through its list, switching the reference tone on and off, opening the about window
// and closing it. Each kind runs in rounds; the program's resident memory (VmRSS) is printed after
// each round, and the growth per 100 actions from the end of the first round (which fills the
// caches that are meant to fill) to the end of the last.
//
//   scripts/rig build/bench/memory_growth [rounds] [actions per round]

#include "bench/ProcessTimes.h"
#include "tests/e2e/TunerProgram.h"
#include "tests/support/RigAudio.h"
#include "tests/support/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr int kDefaultRounds = 5;
constexpr int kDefaultActionsPerRound = 20;
constexpr int kInstruments = 3;    // the entries of the tuner's instrument list
constexpr int kAboutWidth = 340;   // the about window of XML/Tuner.xml
constexpr int kAboutHeight = 190;
constexpr double kPerHundred = 100.0;

// One kind of action; false when the program did not do what was asked.
struct Action {
    const char* name;
    std::function<bool(TunerProgram&, int)> run;  // with the action's number, from 0
    int step;  // a round is a multiple of this many actions
};

bool ChooseInstrument(TunerProgram& tuner, int number)
{
    // The list starts on its first entry: each choice is another instrument than the shown one.
    return tuner.Choose("Tuner/INST", (number + 1) % kInstruments, kInstruments);
}

bool ToggleReference(TunerProgram& tuner, int)
{
    tuner.Click("Tuner/Play");
    return true;
}

bool OpenAndCloseAbout(TunerProgram& tuner, int)
{
    tuner.Click("HelpButton");
    std::optional<WindowGeometry> about;
    if (!WaitFor([&] { return (about = tuner.VisibleWindow(kAboutWidth, kAboutHeight)).has_value(); }))
        return false;
    tuner.ClickAt(*about, ControlAt("AboutWindow/CloseButton"));
    return WaitFor([&] { return !tuner.VisibleWindow(kAboutWidth, kAboutHeight); });
}

// Runs the action in rounds, printing the resident memory after each; false when the program
// stopped doing what it was asked.
bool Measure(TunerProgram& tuner, const Action& action, int rounds, int perRound)
{
    std::printf("memory_growth: %s, %d rounds of %d\n", action.name, rounds, perRound);
    std::printf("memory_growth:   before        %7.1f MB\n", ResidentMb(tuner.Pid()));
    double afterFirst = 0.0;
    double last = 0.0;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < perRound; ++i)
            if (!action.run(tuner, round * perRound + i)) {
                std::fprintf(stderr, "memory_growth: %s failed at action %d\n%s", action.name,
                             round * perRound + i, tuner.Log().c_str());
                return false;
            }
        last = ResidentMb(tuner.Pid());
        if (round == 0)
            afterFirst = last;
        std::printf("memory_growth:   after %5d %7.1f MB\n", (round + 1) * perRound, last);
        std::fflush(stdout);
    }
    if (rounds > 1)
        std::printf("memory_growth:   %s: %+.2f MB per 100 after the first round\n", action.name,
                    (last - afterFirst) * kPerHundred / ((rounds - 1) * perRound));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : kDefaultRounds;
    const int perRound = argc > 2 ? std::atoi(argv[2]) : kDefaultActionsPerRound;
    if (rounds < 1 || perRound < 1) {
        std::fprintf(stderr, "usage: memory_growth [rounds] [actions per round]\n");
        return 2;
    }
    if (!std::getenv("DISPLAY") || !rig::AudioRigPresent()) {
        std::fprintf(stderr, "memory_growth: run inside scripts/rig (it needs a display and a sound server)\n");
        return 2;
    }
    TempFolder home;
    WindowManager windowManager(home.Path());
    TunerProgram tuner(home.Path());
    if (!tuner.WaitForMainWindow()) {
        std::fprintf(stderr, "memory_growth: no main window\n%s", tuner.Log().c_str());
        return 1;
    }
    std::printf("memory_growth: started, resident %.1f MB\n", ResidentMb(tuner.Pid()));
    // An even number of toggles per round leaves the tone off at each reading.
    const std::vector<Action> actions{
        {"instrument choices", ChooseInstrument, 1},
        {"reference tone toggles", ToggleReference, 2},
        {"about window opened and closed", OpenAndCloseAbout, 1},
    };
    for (const Action& action : actions)
        if (!Measure(tuner, action, rounds, (perRound + action.step - 1) / action.step * action.step))
            return 1;
    std::printf("memory_growth: at the end, resident %.1f MB\n", ResidentMb(tuner.Pid()));
    return 0;
}
