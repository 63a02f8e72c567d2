// Pitch accuracy on real instruments: notes of sampled General MIDI instruments across their
// ranges, each held for 2.5 s and then released, run through the tuner's capture path and analysis
// engine and compared, poll by poll, with the note's actual pitch.
//
// Before each note the tuner reads a sine a fourth under it for 0.5 s, then a pause of 0.3 s, as
// when strings are tuned one after another; times count from the note's start.
// Per instrument: the share of polls from 0.6 s to 2.4 s that name the note (within 50 cents);
// the time from the note's start to its first reading that stays right through 2.4 s (median and
// 90th percentile over the notes; a note that never settles counts as the longest); and the
// reading held 1 s after the release against the reading at the release, where the note still
// sounds steadily: the share of notes held within 2 cents of it, and the median distance.
//
// Bowed strings with vibrato swing each note by 20 to 40 cents either way at 5 to 7 Hz (drawn per
// note) and add a bow's noise 30 dB under the note. Their centre pitch is the mean pitch of the same
// note rendered without the vibrato (the power-weighted mean frequency of a partial, since some
// samples were recorded with a vibrato of their own); a poll is right when it lies within the note's
// own vibrato depth of the centre, and the held reading the same.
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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kSampleRate = 44100.0;
constexpr double kNoteSeconds = 2.5;
constexpr double kTailSeconds = 1.0;  // after the release: the level falls under the gate
constexpr double kFirstPoll = 0.6;  // seconds: the attack is over
constexpr double kLastPoll = 2.4;
constexpr double kWarmUpSeconds = 0.1;
// Before each note the tuner reads another, as when strings are tuned one after the other: a sine
// a fourth under the note, then a pause.
constexpr double kPreviousSeconds = 0.5;
constexpr double kPauseSeconds = 0.3;
constexpr double kPreviousSemitones = -5.0;
constexpr int kVelocity = 100;
constexpr float kPeakLevel = 0.5f;  // every note is scaled to this peak, as a player near the microphone
constexpr double kHeldCents = 2.0;  // the held reading's distance from the steady one
constexpr double kMinVibratoCents = 20.0;
constexpr double kMaxVibratoCents = 40.0;
constexpr double kMinVibratoHz = 5.0;
constexpr double kMaxVibratoHz = 7.0;
constexpr double kBowNoiseDb = 30.0;  // under the note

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
    bool bowed = false;  // played with vibrato and a bow's noise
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
    // The piano's top two octaves, every semitone: the highest strings die away under the low
    // rumble of the samples.
    {"piano_top", 0, 84, 108, 1},
    {"bright_top", 1, 84, 108, 1},
    {"violin_vibrato", 40, 55, 100, 1, true},
    {"viola_vibrato", 41, 48, 88, 1, true},
    {"cello_vibrato", 42, 36, 76, 1, true},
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

// The previous note and the pause, then samples.
std::vector<float> WithPrelude(const std::vector<float>& samples, double previousHz)
{
    const auto sounding = static_cast<std::size_t>(std::lround(kPreviousSeconds * kSampleRate));
    std::vector<float> played(sounding + static_cast<std::size_t>(std::lround(kPauseSeconds * kSampleRate)), 0.0f);
    for (std::size_t i = 0; i < sounding; ++i)
        played[i] = kPeakLevel * static_cast<float>(std::sin(2.0 * M_PI * previousHz * i / kSampleRate));
    played.insert(played.end(), samples.begin(), samples.end());
    return played;
}

// The polls from the note's start on, timed from it.
std::vector<bench::Poll> WithoutPrelude(const std::vector<bench::Poll>& polls)
{
    std::vector<bench::Poll> kept;
    for (bench::Poll poll : polls) {
        poll.time -= kPreviousSeconds + kPauseSeconds;
        if (poll.time > 1e-9)
            kept.push_back(poll);
    }
    return kept;
}

struct Totals {
    bench::PitchTally tally;
    int notes = 0;
    int leftOut = 0;
    std::vector<double> settleSeconds;  // one per note kept; infinite when it never settled
    std::vector<double> heldCents;      // |held - steady| per note kept
    int heldRight = 0;

    void Merge(const Totals& other)
    {
        tally.Merge(other.tally);
        notes += other.notes;
        leftOut += other.leftOut;
        settleSeconds.insert(settleSeconds.end(), other.settleSeconds.begin(), other.settleSeconds.end());
        heldCents.insert(heldCents.end(), other.heldCents.begin(), other.heldCents.end());
        heldRight += other.heldRight;
    }
};

// The q-th quantile by rank (the value below which a share q of them lie); 0 for none.
double Quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
    return values[std::min(rank > 0 ? rank - 1 : 0, values.size() - 1)];
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

// The reading at the last poll at or before seconds; 0 when there is none.
double LastReadingBefore(const std::vector<bench::Poll>& polls, double seconds)
{
    double reading = 0.0;
    for (const bench::Poll& poll : polls)
        if (poll.time <= seconds + 1e-9)
            reading = poll.frequency;
    return reading;
}

// The first poll time from which every poll through kLastPoll is right; infinite when none is.
double SettleSeconds(const std::vector<bench::Poll>& polls, double actualHz, double correctCents)
{
    double settled = HUGE_VAL;
    for (auto it = polls.rbegin(); it != polls.rend(); ++it) {
        if (it->time > kLastPoll + 1e-9)
            continue;
        if (bench::ClassifyReading(it->frequency, actualHz, correctCents) != bench::Reading::Correct)
            break;
        settled = it->time;
    }
    return settled;
}

void PrintTally(const char* label, const Totals& totals)
{
    using bench::Reading;
    const bench::PitchTally& tally = totals.tally;
    const double held = totals.heldCents.empty() ? 0.0
                                                 : static_cast<double>(totals.heldRight) / totals.heldCents.size();
    std::printf(
        "%-14s notes=%3d left_out=%2d polls=%5zu correct=%.3f median_cents=%5.2f "
        "octave_up=%.3f octave_down=%.3f fifth=%.3f other=%.3f settle_median=%.2f settle_p90=%.2f "
        "held_right=%.3f held_median_cents=%5.2f\n",
        label, totals.notes, totals.leftOut, tally.Count(), tally.Rate(Reading::Correct), tally.MedianAbsCents(),
        tally.Rate(Reading::OctaveUp), tally.Rate(Reading::OctaveDown), tally.Rate(Reading::Fifth),
        tally.Rate(Reading::Other), Median(totals.settleSeconds), Quantile(totals.settleSeconds, 0.9), held,
        Median(totals.heldCents));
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
    std::map<std::string, Totals> perInstrument;

    for (const char* soundFont : kSoundFonts) {
        bench::InstrumentRenderer renderer(soundFont, kSampleRate);
        for (const Instrument& instrument : kInstruments) {
            if (std::string(instrument.name).find(only) == std::string::npos)
                continue;
            Totals& totals = perInstrument[instrument.name];
            for (int key = instrument.lowKey; key <= instrument.highKey; key += instrument.step) {
                // The same draw for a note in every run, whatever else is played.
                std::mt19937 rng(static_cast<unsigned>(instrument.program * 128 + key));
                bench::Vibrato vibrato;
                if (instrument.bowed) {
                    vibrato.depthCents = std::uniform_real_distribution<double>(kMinVibratoCents, kMaxVibratoCents)(rng);
                    vibrato.rateHz = std::uniform_real_distribution<double>(kMinVibratoHz, kMaxVibratoHz)(rng);
                }
                std::vector<float> samples =
                    renderer.Render(instrument.program, key, kVelocity, kNoteSeconds, kTailSeconds, vibrato);
                const double nominal = KeyFrequency(key);
                // A vibrato's centre is the mean pitch of the note played without it.
                const bench::ReferencePitch reference =
                    instrument.bowed
                        ? finder.Find(renderer.Render(instrument.program, key, kVelocity, kNoteSeconds), nominal, true)
                        : finder.Find(samples, nominal);
                if (instrument.bowed)
                    bench::AddBowNoise(samples, kSampleRate, kNoteSeconds, kBowNoiseDb, rng());
                bench::ScaleToPeak(samples, kPeakLevel);
                ++totals.notes;
                if (!reference.rejection.empty()) {
                    ++totals.leftOut;
                    if (perNote)
                        std::printf("  %-13s %-26s key %3d %8.2f Hz  left out: %s\n", instrument.name,
                                    std::strrchr(soundFont, '/') + 1, key, nominal, reference.rejection.c_str());
                    continue;
                }
                const double correctCents = instrument.bowed ? vibrato.depthCents : bench::kCorrectCents;
                const std::vector<bench::Poll> polls = WithoutPrelude(
                    TrackInFreshProcess(track, WithPrelude(samples, nominal * std::pow(2.0, kPreviousSemitones / 12.0))));
                bench::PitchTally note;
                for (const bench::Poll& poll : polls) {
                    if (poll.time >= kFirstPoll - 1e-9 && poll.time <= kLastPoll + 1e-9) {
                        note.Add(poll.frequency, reference.frequency, correctCents);
                    }
                }
                const double settle = SettleSeconds(polls, reference.frequency, correctCents);
                const double held = polls.empty() ? 0.0 : polls.back().frequency;
                // A vibrato has no one steady reading: its held one is judged as its polls are.
                const double heldFrom = instrument.bowed ? reference.frequency : LastReadingBefore(polls, kNoteSeconds);
                const double heldCents =
                    held > 0.0 && heldFrom > 0.0 ? std::fabs(bench::CentsBetween(held, heldFrom)) : HUGE_VAL;
                const bool heldRight = heldCents <= (instrument.bowed ? correctCents : kHeldCents);
                if (perNote)
                    std::printf(
                        "  %-13s %-26s key %3d %8.2f Hz  actual %+6.1f cents  correct=%.3f median=%5.2f "
                        "octave_up=%.2f octave_down=%.2f fifth=%.2f settle=%.2f held=%+7.2f cents%s\n",
                        instrument.name, std::strrchr(soundFont, '/') + 1, key, nominal,
                        bench::CentsBetween(reference.frequency, nominal), note.Rate(bench::Reading::Correct),
                        note.MedianAbsCents(), note.Rate(bench::Reading::OctaveUp),
                        note.Rate(bench::Reading::OctaveDown), note.Rate(bench::Reading::Fifth), settle,
                        held > 0.0 && heldFrom > 0.0 ? bench::CentsBetween(held, heldFrom) : 0.0,
                        heldRight ? "" : " (held wrong)");
                totals.tally.Merge(note);
                totals.settleSeconds.push_back(settle);
                totals.heldCents.push_back(heldCents);
                totals.heldRight += heldRight ? 1 : 0;
            }
        }
    }

    Totals overall;
    for (const Instrument& instrument : kInstruments) {
        const auto found = perInstrument.find(instrument.name);
        if (found == perInstrument.end())
            continue;
        PrintTally(instrument.name, found->second);
        overall.Merge(found->second);
    }
    PrintTally("overall", overall);
    const bench::PitchTally& all = overall.tally;
    std::printf("instruments: correct_rate=%.4f median_abs_cents=%.3f octave_up_rate=%.4f settle_median=%.2f "
                "held_right=%.3f\n",
                all.Rate(bench::Reading::Correct), all.MedianAbsCents(), all.Rate(bench::Reading::OctaveUp),
                Median(overall.settleSeconds),
                overall.heldCents.empty() ? 0.0 : static_cast<double>(overall.heldRight) / overall.heldCents.size());
    return 0;
}
