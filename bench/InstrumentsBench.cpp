// Pitch accuracy on real instruments: notes of sampled General MIDI instruments across their
// ranges, each held for 2.5 s, run through the tuner's capture path and analysis engine and
// compared, poll by poll, with the note's actual pitch.
//
//   instruments [--notes] [--instrument NAME]
//
// --notes prints one line per note; --instrument keeps the instruments whose name contains NAME.
// Every note is tracked by a tuner just started, in a child process of its own: the engine and the
// capture chain are process-wide, and a note must not inherit the last one's filters.

#include "bench/EngineTracker.h"
#include "bench/InstrumentRenderer.h"
#include "bench/PitchTally.h"
#include "bench/ReferencePitch.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kSampleRate = 44100.0;
constexpr double kNoteSeconds = 2.5;
constexpr double kFirstPoll = 0.6;  // seconds: the attack is over
constexpr double kLastPoll = 2.4;
constexpr double kWarmUpSeconds = 0.1;
constexpr int kVelocity = 100;
constexpr float kPeakLevel = 0.5f;  // every note is scaled to this peak, as a player near the microphone

const char* const kSoundFonts[] = {
    "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

struct Instrument {
    const char* name;
    int program;  // General MIDI, counted from 0
    int lowKey;   // MIDI keys of the sounding range
    int highKey;
    int step;  // semitones between the notes played
};

const Instrument kInstruments[] = {
    {"piano", 0, 21, 108, 4},
    {"nylon_guitar", 24, 40, 83, 2},
    {"steel_guitar", 25, 40, 86, 2},
    {"acoustic_bass", 32, 28, 67, 2},
    {"electric_bass", 33, 28, 67, 2},
    {"violin", 40, 55, 100, 2},
    {"cello", 42, 36, 81, 2},
    {"trumpet", 56, 54, 86, 2},
    {"alto_sax", 65, 49, 81, 2},
    {"oboe", 68, 58, 93, 2},
    {"clarinet", 71, 50, 94, 2},
    {"flute", 73, 60, 96, 2},
    // Registers and instruments where a weak fundamental or a weak low partial is common: every
    // semitone of the violin's and the oboe's top, the low strings, and more pianos.
    {"violin_high", 40, 79, 103, 1},
    {"oboe_high", 68, 79, 96, 1},
    {"cello_low", 42, 36, 55, 1},
    {"contrabass", 43, 28, 55, 1},
    {"fretless_bass", 35, 28, 52, 1},
    {"bass_low", 33, 28, 47, 1},
    {"bright_piano", 1, 21, 108, 3},
    {"electric_grand", 2, 21, 108, 3},
    {"honky_tonk", 3, 21, 108, 3},
    {"electric_piano", 4, 28, 103, 3},
};

double KeyFrequency(int key)
{
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

// The tracker's polls of the samples, from a fresh child process; exits on a failed child.
std::vector<bench::Poll> TrackInFreshProcess(const bench::PitchTracker& track, const std::vector<float>& samples)
{
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("instruments: pipe");
        std::exit(1);
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("instruments: fork");
        std::exit(1);
    }
    if (child == 0) {
        close(fds[0]);
        const std::vector<bench::Poll> polls = track(samples);
        const char* data = reinterpret_cast<const char*>(polls.data());
        std::size_t left = polls.size() * sizeof(bench::Poll);
        while (left > 0) {
            const ssize_t written = write(fds[1], data, left);
            if (written <= 0)
                _exit(1);
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        _exit(0);  // the process-wide objects are the parent's copies: nothing to tear down
    }
    close(fds[1]);
    std::vector<char> bytes;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || bytes.size() % sizeof(bench::Poll) != 0) {
        std::fprintf(stderr, "instruments: the tracking process failed\n");
        std::exit(1);
    }
    std::vector<bench::Poll> polls(bytes.size() / sizeof(bench::Poll));
    std::memcpy(polls.data(), bytes.data(), bytes.size());
    return polls;
}

void PrintTally(const char* label, const bench::PitchTally& tally, int notes, int leftOut)
{
    using bench::Reading;
    std::printf(
        "%-14s notes=%3d left_out=%2d polls=%5zu correct=%.3f median_cents=%5.2f "
        "octave_up=%.3f octave_down=%.3f fifth=%.3f other=%.3f\n",
        label, notes, leftOut, tally.Count(), tally.Rate(Reading::Correct), tally.MedianAbsCents(),
        tally.Rate(Reading::OctaveUp), tally.Rate(Reading::OctaveDown), tally.Rate(Reading::Fifth),
        tally.Rate(Reading::Other));
}

}  // namespace

int main(int argc, char** argv)
{
    bool perNote = false;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--notes") == 0) {
            perNote = true;
        } else if (std::strcmp(argv[i], "--instrument") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--notes] [--instrument NAME]\n", argv[0]);
            return 2;
        }
    }

    bench::ReferencePitchFinder finder(kSampleRate, kFirstPoll, kLastPoll);
    const bench::PitchTracker track = bench::EngineTracker();
    // Silence never passes the level gate, so this builds the estimator's tables once, here,
    // and leaves the filters untouched for every child.
    track(std::vector<float>(static_cast<std::size_t>(kSampleRate * kWarmUpSeconds), 0.0f));
    struct Totals {
        bench::PitchTally tally;
        int notes = 0;
        int leftOut = 0;
    };
    std::map<std::string, Totals> perInstrument;

    for (const char* soundFont : kSoundFonts) {
        bench::InstrumentRenderer renderer(soundFont, kSampleRate);
        for (const Instrument& instrument : kInstruments) {
            if (std::string(instrument.name).find(only) == std::string::npos)
                continue;
            Totals& totals = perInstrument[instrument.name];
            for (int key = instrument.lowKey; key <= instrument.highKey; key += instrument.step) {
                std::vector<float> samples = renderer.Render(instrument.program, key, kVelocity, kNoteSeconds);
                bench::ScaleToPeak(samples, kPeakLevel);
                const double nominal = KeyFrequency(key);
                const bench::ReferencePitch reference = finder.Find(samples, nominal);
                ++totals.notes;
                if (!reference.rejection.empty()) {
                    ++totals.leftOut;
                    if (perNote)
                        std::printf("  %-13s %-26s key %3d %8.2f Hz  left out: %s\n", instrument.name,
                                    std::strrchr(soundFont, '/') + 1, key, nominal, reference.rejection.c_str());
                    continue;
                }
                bench::PitchTally note;
                for (const bench::Poll& poll : TrackInFreshProcess(track, samples))
                    if (poll.time >= kFirstPoll - 1e-9 && poll.time <= kLastPoll + 1e-9)
                        note.Add(poll.frequency, reference.frequency);
                if (perNote)
                    std::printf(
                        "  %-13s %-26s key %3d %8.2f Hz  actual %+6.1f cents  correct=%.2f median=%5.2f "
                        "octave_up=%.2f octave_down=%.2f fifth=%.2f\n",
                        instrument.name, std::strrchr(soundFont, '/') + 1, key, nominal,
                        bench::CentsBetween(reference.frequency, nominal), note.Rate(bench::Reading::Correct),
                        note.MedianAbsCents(), note.Rate(bench::Reading::OctaveUp),
                        note.Rate(bench::Reading::OctaveDown), note.Rate(bench::Reading::Fifth));
                totals.tally.Merge(note);
            }
        }
    }

    bench::PitchTally overall;
    int notes = 0;
    int leftOut = 0;
    for (const Instrument& instrument : kInstruments) {
        const auto found = perInstrument.find(instrument.name);
        if (found == perInstrument.end())
            continue;
        PrintTally(instrument.name, found->second.tally, found->second.notes, found->second.leftOut);
        overall.Merge(found->second.tally);
        notes += found->second.notes;
        leftOut += found->second.leftOut;
    }
    PrintTally("overall", overall, notes, leftOut);
    std::printf("instruments: correct_rate=%.4f median_abs_cents=%.3f octave_up_rate=%.4f\n",
                overall.Rate(bench::Reading::Correct), overall.MedianAbsCents(),
                overall.Rate(bench::Reading::OctaveUp));
    return 0;
}
