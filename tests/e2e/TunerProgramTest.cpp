// The whole program as a musician meets it: started from its own folder with a fresh profile on a
// desktop with a window manager, used with the pointer and the keyboard, and judged by what it
// shows, plays and saves.

#include "tests/e2e/TunerProgram.h"
#include "tests/support/BeatOnsets.h"
#include "tests/support/FileText.h"
#include "tests/support/RigAudio.h"
#include "tests/support/SoundServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

namespace e2e {
namespace {

// Owns the desktop's clipboard with a text, through xclip in the foreground, until it goes.
class ClipboardOwner {
public:
    ClipboardOwner(const std::string& folder, const std::string& text) : m_file(folder + "/clipboard.txt")
    {
        std::ofstream(m_file) << text;
        const char* argv[] = {"xclip", "-quiet", "-selection", "clipboard", "-i", m_file.c_str(), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, "xclip", &quiet, nullptr, const_cast<char* const*>(argv), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&quiet);
    }
    ~ClipboardOwner()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // The clipboard reads the text back.
    bool Serving() const
    {
        return m_pid > 0 && WaitFor([&] {
                   FILE* pipe = popen("xclip -o -selection clipboard 2>/dev/null | wc -c", "r");
                   long bytes = 0;
                   const bool read = pipe && std::fscanf(pipe, "%ld", &bytes) == 1;
                   if (pipe)
                       pclose(pipe);
                   return read && bytes == static_cast<long>(std::filesystem::file_size(m_file));
               });
    }

private:
    std::string m_file;
    pid_t m_pid = -1;
};

// What the minimised window's title tells: "<heard> (<target>, <note>)".
struct TitleReading {
    double heard = 0.0;
    double target = 0.0;
    std::string note;
};

std::optional<TitleReading> ReadTitle(const std::string& title)
{
    TitleReading reading;
    char note[16] = {};
    if (std::sscanf(title.c_str(), "%lf Hz (%lf Hz, %15[^)])", &reading.heard, &reading.target, note) != 3)
        return std::nullopt;
    reading.note = note;
    return reading;
}

// True when the title reads a tone near hertz with the given note.
bool Hears(const std::string& title, double hertz, const std::string& note)
{
    const std::optional<TitleReading> reading = ReadTitle(title);
    return reading && reading->note == note && std::abs(reading->heard - hertz) < 0.01 * hertz;
}

// The beat spacing, in samples, that most of the recorded beats keep; 0 without two beats.
std::size_t CommonSpacing(const std::vector<float>& recording)
{
    const std::vector<std::size_t> spacing = beats::Spacing(beats::Onsets(recording));
    std::size_t best = 0;
    std::size_t bestCount = 0;
    for (std::size_t candidate : spacing) {
        const std::size_t count = std::count_if(spacing.begin(), spacing.end(),
                                                [&](std::size_t s) { return beats::Near(s, candidate, 2); });
        if (count > bestCount) {
            best = candidate;
            bestCount = count;
        }
    }
    return bestCount * 2 >= spacing.size() ? best : 0;
}

constexpr int kAboutWidth = 340;  // the about window of XML/Tuner.xml
constexpr int kAboutHeight = 190;

// A beat lasts whole milliseconds, so the tempo played is the shown one rounded to them.
std::size_t BeatSamples(int bpm)
{
    return static_cast<std::size_t>(std::lround(std::lround(60000.0 / bpm) * (rig::kSampleRate / 1000.0)));
}

class TunerProgramTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (std::getenv("DISPLAY") == nullptr)
            return;
        s_desktop = std::make_unique<TempFolder>();
        s_windowManager = std::make_unique<WindowManager>(s_desktop->Path());
    }
    static void TearDownTestSuite()
    {
        s_windowManager.reset();
        s_desktop.reset();
    }

    void SetUp() override
    {
        REQUIRE_AUDIO_RIG();
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run inside scripts/rig";
        ASSERT_TRUE(s_windowManager && s_windowManager->Running()) << "openbox did not start";
    }
    void TearDown() override
    {
        // A test that stopped the sound server leaves it running again for the others.
        if (!rig::SoundServerAnswers())
            rig::StartSoundServer();
    }

    std::unique_ptr<TunerProgram> Start()
    {
        auto program = std::make_unique<TunerProgram>(home.Path());
        return program;
    }

    // Minimises with the window's own button; true once the window manager has iconified it.
    static bool Minimise(TunerProgram& tuner)
    {
        tuner.Click("MinimiseButton");
        return WaitFor([&] { return tuner.Minimised(); });
    }

    // Waits for the minimised title to read the tone; the reading, or none.
    static std::optional<TitleReading> WaitForTone(TunerProgram& tuner, double hertz, const std::string& note)
    {
        std::string title;
        if (!WaitFor([&] { return Hears(title = tuner.Title(), hertz, note); }))
            return std::nullopt;
        return ReadTitle(title);
    }

    static bool CloseAndEndWithZero(TunerProgram& tuner)
    {
        tuner.Click("CloseButton");
        return tuner.WaitForExit() == 0;
    }

    static WindowGeometry ChoiceRow(const TunerProgram& tuner) { return Within(tuner.Main(), "Tuner/ChoiceRow"); }

    // Waits until the window shows its first frame; its pixels.
    static std::vector<std::uint8_t> DrawnScreenshot(TunerProgram& tuner, const WindowGeometry& window,
                                                     const std::string& name)
    {
        std::vector<std::uint8_t> pixels;
        WaitFor([&] { return Drawn(pixels = tuner.Screenshot(window, name), window); });
        return pixels;
    }

    // Clicks the screen switch of the screen shown and waits for the other screen: the tuner's
    // choice row goes, or comes back as it was.
    static bool SwitchScreen(TunerProgram& tuner, const std::vector<std::uint8_t>& tunerRow, bool toTuner)
    {
        tuner.Click("SwitchButton");
        return WaitFor([&] { return (tuner.Screenshot(ChoiceRow(tuner), "choices") == tunerRow) == toTuner; });
    }

    TempFolder home;

private:
    static std::unique_ptr<TempFolder> s_desktop;
    static std::unique_ptr<WindowManager> s_windowManager;
};

std::unique_ptr<TempFolder> TunerProgramTest::s_desktop;
std::unique_ptr<WindowManager> TunerProgramTest::s_windowManager;

TEST_F(TunerProgramTest, AToneIntoTheMicrophoneShowsItsNoteInTheMinimisedTitle)
{
    auto tuner = Start();
    ASSERT_TRUE(tuner->WaitForMainWindow()) << tuner->Log();
    EXPECT_EQ(tuner->Title(), kTitle);
    ASSERT_TRUE(Minimise(*tuner));

    rig::SinkPlayer tone(rig::kMicrophoneFeedSink, rig::Sine(440.0, 30.0));
    ASSERT_TRUE(tone.Started());
    const auto started = std::chrono::steady_clock::now();
    const std::optional<TitleReading> reading = WaitForTone(*tuner, 440.0, "A");
    ASSERT_TRUE(reading) << tuner->Title();
    // How soon is a figure, not a check: on a busy machine it is the machine's speed that shows.
    const auto shownAfter = std::chrono::steady_clock::now() - started;
    RecordProperty("note_shown_after_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(shownAfter).count()));
    EXPECT_NEAR(reading->target, 440.0, 0.005) << "A4 is no guitar string: the target stays";

    ASSERT_TRUE(tuner->Restore());
    EXPECT_TRUE(WaitFor([&] { return tuner->Title() == kTitle; })) << tuner->Title();
    EXPECT_TRUE(CloseAndEndWithZero(*tuner)) << tuner->Log();
}

// The choices on the tuner screen, seen through what the tuner does with a tone: automatic note
// choice moves the target only to a note that has a button, so the target in the minimised title
// tells which buttons there are. Closing keeps the choices; the next start brings them back.
TEST_F(TunerProgramTest, ChoicesChangeTheNoteButtonsLineFollowsTheLineFeedAndTheNextStartKeepsThem)
{
    constexpr double kD2 = 73.42;  // a string of drop D tuning, not of standard tuning
    constexpr double kA2 = 110.0;
    constexpr double kD3 = 146.83;
    {
        auto tuner = Start();
        ASSERT_TRUE(tuner->WaitForMainWindow()) << tuner->Log();
        const WindowGeometry notesArea = Within(tuner->Main(), "Tuner/NoteContainer");
        const std::vector<std::uint8_t> standardNotes = DrawnScreenshot(*tuner, notesArea, "notes-standard");
        {
            rig::SinkPlayer low(rig::kMicrophoneFeedSink, rig::Sine(kD2, 60.0));
            ASSERT_TRUE(Minimise(*tuner));
            std::optional<TitleReading> reading = WaitForTone(*tuner, kD2, "D");
            ASSERT_TRUE(reading) << tuner->Title();
            EXPECT_NEAR(reading->target, 440.0, 0.005) << "standard tuning has no D2 button";

            ASSERT_TRUE(tuner->Restore());
            ASSERT_TRUE(tuner->Choose("Tuner/STYLE", 1, 2)) << "DROP D";
            EXPECT_TRUE(WaitFor([&] { return tuner->Screenshot(notesArea, "notes-drop-d") != standardNotes; }))
                << "the note buttons stayed";
            ASSERT_TRUE(Minimise(*tuner));
            EXPECT_TRUE(WaitFor([&] {
                reading = ReadTitle(tuner->Title());
                return reading && std::abs(reading->target - kD2) < 0.005;
            })) << "drop D's low string did not become the target: "
                << tuner->Title();
        }

        ASSERT_TRUE(tuner->Restore());
        ASSERT_TRUE(tuner->Choose("Tuner/INST", 2, 3)) << "CHROMATIC";
        ASSERT_TRUE(tuner->Choose("Tuner/INPUT", 1, 2)) << "LINE";
        rig::SinkPlayer microphone(rig::kMicrophoneFeedSink, rig::Sine(kA2, 60.0));
        rig::SinkPlayer line(rig::kLineFeedSink, rig::Sine(kD3, 60.0));
        ASSERT_TRUE(Minimise(*tuner));
        const std::optional<TitleReading> reading = WaitForTone(*tuner, kD3, "D");
        ASSERT_TRUE(reading) << "the line feed is not heard: " << tuner->Title();
        EXPECT_NEAR(reading->target, kD3, 0.005);

        ASSERT_TRUE(tuner->Restore());
        EXPECT_TRUE(CloseAndEndWithZero(*tuner)) << tuner->Log();
    }
    std::map<std::string, std::string> settings = ReadSettings(home.Path());
    EXPECT_EQ(settings["Instrument"], "CHROMATIC");
    EXPECT_EQ(settings["Style"], "ALL NOTES");
    EXPECT_EQ(settings["Input"], "LINE");
    EXPECT_EQ(settings["Frequency"], "146.83");

    // The next start listens to the line again and tunes to a chromatic note that no guitar has.
    auto tuner = Start();
    ASSERT_TRUE(tuner->WaitForMainWindow()) << tuner->Log();
    {
        rig::SinkPlayer microphone(rig::kMicrophoneFeedSink, rig::Sine(kD3, 60.0));
        rig::SinkPlayer line(rig::kLineFeedSink, rig::Sine(kA2 * std::pow(2.0, 1.0 / 12.0), 60.0));
        ASSERT_TRUE(Minimise(*tuner));
        const std::optional<TitleReading> reading = WaitForTone(*tuner, 116.54, "A#");
        ASSERT_TRUE(reading) << "the line input or the chromatic notes were not restored: " << tuner->Title();
        EXPECT_NEAR(reading->target, 116.54, 0.005);
    }
    ASSERT_TRUE(tuner->Restore());
    EXPECT_TRUE(CloseAndEndWithZero(*tuner)) << tuner->Log();
    settings = ReadSettings(home.Path());
    EXPECT_EQ(settings["Instrument"], "CHROMATIC");
    EXPECT_EQ(settings["Input"], "LINE");
}

// The pitch of each whole beat in a recording: a tone beat sounds the target frequency, the
// accented beat twice that.
std::vector<double> BeatPitches(const std::vector<float>& recording)
{
    constexpr std::size_t kToneStart = 2000;
    std::vector<double> pitches;
    for (std::size_t onset : beats::Onsets(recording))
        if (onset + kToneStart <= recording.size())
            pitches.push_back(rig::ZeroCrossingFrequency(
                std::vector<float>(recording.begin() + onset, recording.begin() + onset + kToneStart)));
    return pitches;
}

// True when the metronome plays at bpm with every accentEvery-th beat accented.
bool PlaysBar(int bpm, int accentEvery)
{
    const std::vector<float> recording = rig::RecordSource(rig::kSpeakersMonitor, 4.0);
    if (!beats::Near(CommonSpacing(recording), BeatSamples(bpm), 2))
        return false;
    const std::vector<double> pitches = BeatPitches(recording);
    std::vector<std::size_t> accents;
    for (std::size_t i = 0; i < pitches.size(); ++i) {
        if (std::abs(pitches[i] - 880.0) < 5.0)
            accents.push_back(i);
        else if (std::abs(pitches[i] - 440.0) >= 5.0)
            return false;
    }
    for (std::size_t i = 1; i < accents.size(); ++i)
        if (accents[i] - accents[i - 1] != static_cast<std::size_t>(accentEvery))
            return false;
    return accents.size() >= 2;
}

TEST_F(TunerProgramTest, TheMetronomePlaysTheShownTempoAndTheTypedTempoAndPatternAreKept)
{
    {
        auto tuner = Start();
        ASSERT_TRUE(tuner->WaitForMainWindow()) << tuner->Log();
        const std::vector<std::uint8_t> tunerRow = DrawnScreenshot(*tuner, ChoiceRow(*tuner), "choices");
        ASSERT_TRUE(SwitchScreen(*tuner, tunerRow, false)) << "no switch to the metronome";
        tuner->Click("Metronome/Play");
        // A fresh profile shows 114 beats per minute with an accent on every fourth beat.
        EXPECT_TRUE(WaitFor([] { return PlaysBar(114, 4); })) << "no bar of four at 114 bpm";

        tuner->Click("Metronome/DesiredBpm");
        tuner->Key("End BackSpace BackSpace BackSpace BackSpace BackSpace");
        tuner->Type("90");
        tuner->Key("Return");
        ASSERT_TRUE(tuner->Choose("Metronome/ACCENT", 2, 7)) << "ACCENT: 3";
        EXPECT_TRUE(WaitFor([] { return PlaysBar(90, 3); })) << "the typed tempo or the pattern did not take";

        tuner->Click("Metronome/Play");
        EXPECT_TRUE(WaitFor([] { return beats::Onsets(rig::RecordSource(rig::kSpeakersMonitor, 2.0)).empty(); }))
            << "the metronome plays on after stop";
        EXPECT_TRUE(CloseAndEndWithZero(*tuner)) << tuner->Log();
    }
    std::map<std::string, std::string> settings = ReadSettings(home.Path());
    EXPECT_EQ(settings["Bpm"], "90");
    EXPECT_EQ(settings["Accent"], "ACCENT: 3");

    auto tuner = Start();
    ASSERT_TRUE(tuner->WaitForMainWindow()) << tuner->Log();
    const std::vector<std::uint8_t> tunerRow = DrawnScreenshot(*tuner, ChoiceRow(*tuner), "choices");
    ASSERT_TRUE(SwitchScreen(*tuner, tunerRow, false));
    tuner->Click("Metronome/Play");
    EXPECT_TRUE(WaitFor([] { return PlaysBar(90, 3); })) << "the tempo and pattern were not restored";
    // Switching back stops the metronome.
    EXPECT_TRUE(SwitchScreen(*tuner, tunerRow, true));
    EXPECT_TRUE(WaitFor([] { return beats::Onsets(rig::RecordSource(rig::kSpeakersMonitor, 2.0)).empty(); }));
    EXPECT_TRUE(CloseAndEndWithZero(*tuner)) << tuner->Log();
}

// The sound server going away under the running program and coming back, as a desktop's does on
// an update, a crash or a device change. Patience for hearing again is a few seconds, generous for
// a busy machine; the program retries about once a second.
constexpr std::chrono::seconds kRecoveryPatience{20};

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

bool RestartSoundServer()
{
    return rig::StopSoundServer() && rig::StartSoundServer();
}

int MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

TEST_F(TunerProgramTest, AfterTheSoundServerRestartsAToneIsReadAgainAndTheLogSaysOnceItWentAndOnceItCameBack)
{
    auto tuner = Start();
    ASSERT_TRUE(tuner->WaitForMainWindow()) << tuner->Log();
    ASSERT_TRUE(Minimise(*tuner));
    {
        rig::SinkPlayer tone(rig::kMicrophoneFeedSink, rig::Sine(440.0, 30.0));
        ASSERT_TRUE(WaitForTone(*tuner, 440.0, "A")) << tuner->Title();
    }
    ASSERT_TRUE(RestartSoundServer());
    const auto back = std::chrono::steady_clock::now();
    // Another note, so that a reading left over from before cannot pass.
    constexpr double kE4 = 329.63;
    rig::SinkPlayer tone(rig::kMicrophoneFeedSink, rig::Sine(kE4, 60.0));
    std::string title;
    EXPECT_TRUE(WaitFor([&] { return Hears(title = tuner->Title(), kE4, "E"); }, kRecoveryPatience))
        << title << "\n" << tuner->Log();
    RecordProperty("tone_read_after_restart_ms", MillisecondsSince(back));

    ASSERT_TRUE(tuner->Restore());
    EXPECT_TRUE(CloseAndEndWithZero(*tuner)) << tuner->Log();
    const std::string log = tuner->Log();
    EXPECT_EQ(Occurrences(log, "The sound server is gone"), 1) << log;
    EXPECT_EQ(Occurrences(log, "The sound server is back"), 1) << log;
}

TEST_F(TunerProgramTest, TheMetronomePlayingWhenTheSoundServerRestartsIsHeardAgain)
{
    auto tuner = Start();
    ASSERT_TRUE(tuner->WaitForMainWindow()) << tuner->Log();
    const std::vector<std::uint8_t> tunerRow = DrawnScreenshot(*tuner, ChoiceRow(*tuner), "choices");
    ASSERT_TRUE(SwitchScreen(*tuner, tunerRow, false)) << "no switch to the metronome";
    tuner->Click("Metronome/Play");
    ASSERT_TRUE(WaitFor([] { return PlaysBar(114, 4); })) << "no bar of four at 114 bpm";

    ASSERT_TRUE(RestartSoundServer());
    const auto back = std::chrono::steady_clock::now();
    EXPECT_TRUE(WaitFor([] { return PlaysBar(114, 4); }, kRecoveryPatience)) << tuner->Log();
    RecordProperty("metronome_heard_after_restart_ms", MillisecondsSince(back));
    EXPECT_TRUE(CloseAndEndWithZero(*tuner)) << tuner->Log();
}

// Starting a stream opened before the server went away hung the program for good; while the server
// is away, and after it is back, switching screens (which stops and starts the streams) keeps the
// window answering, and the program ends with status 0 when closed or told to end.
TEST_F(TunerProgramTest, WhileTheSoundServerIsAwayAndAfterItCameBackSwitchingScreensTwiceKeepsTheWindowAnswering)
{
    struct Case {
        const char* name;
        bool serverBack;
        void (*end)(TunerProgram&);
    };
    const Case cases[] = {
        {"server back, close button", true, [](TunerProgram& tuner) { tuner.Click("CloseButton"); }},
        {"server away, SIGTERM", false, [](TunerProgram& tuner) { kill(tuner.Pid(), SIGTERM); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder profile;
        TunerProgram tuner(profile.Path());
        ASSERT_TRUE(tuner.WaitForMainWindow()) << tuner.Log();
        const std::vector<std::uint8_t> tunerRow = DrawnScreenshot(tuner, ChoiceRow(tuner), "choices");
        ASSERT_TRUE(rig::StopSoundServer());
        if (c.serverBack) {
            ASSERT_TRUE(rig::StartSoundServer());
            EXPECT_TRUE(WaitFor([&] { return Occurrences(tuner.Log(), "The sound server is back") == 1; },
                                kRecoveryPatience))
                << tuner.Log();
        }
        EXPECT_TRUE(SwitchScreen(tuner, tunerRow, false)) << "no switch to the metronome\n" << tuner.Log();
        EXPECT_TRUE(SwitchScreen(tuner, tunerRow, true)) << "no switch back to the tuner\n" << tuner.Log();
        c.end(tuner);
        EXPECT_EQ(tuner.WaitForExit(), 0) << tuner.Log();
        EXPECT_EQ(Occurrences(tuner.Log(), "AlsaStart"), 0) << tuner.Log();
        if (!rig::SoundServerAnswers()) {
            ASSERT_TRUE(rig::StartSoundServer());
        }
    }
}

// A sound server that hangs (its process stopped, its connections up) holds no call of the window:
// while it stays frozen the screens switch (which stops and starts streams) and the window answers
// the pings a desktop sends to tell a hung window, one after another; once it goes on, the tuner
// reads a tone again. A window that waited on the server for the bound of a call (3 s) would answer
// a ping or two in the time.
TEST_F(TunerProgramTest, WhileTheSoundServerHangsTheWindowAnswersAndOnceItGoesOnAToneIsReadAgain)
{
    // Long enough for the program to find the server silent and its capture stalled.
    constexpr std::chrono::seconds kSettle{3};
    constexpr std::chrono::seconds kPinging{6};
    // Far fewer than a window with a 10 ms tick answers in that time on any machine that runs the rig.
    constexpr int kFewestAnswers = 10;

    auto tuner = Start();
    ASSERT_TRUE(tuner->WaitForMainWindow()) << tuner->Log();
    const std::vector<std::uint8_t> tunerRow = DrawnScreenshot(*tuner, ChoiceRow(*tuner), "choices");
    {
        rig::FrozenSoundServer frozen;
        ASSERT_TRUE(frozen.Frozen());
        std::this_thread::sleep_for(kSettle);
        EXPECT_TRUE(SwitchScreen(*tuner, tunerRow, false)) << "no switch to the metronome\n" << tuner->Log();
        const int answers = tuner->PingAnswersUntil(std::chrono::steady_clock::now() + kPinging);
        RecordProperty("pings_answered_while_frozen", answers);
        EXPECT_GE(answers, kFewestAnswers);
        EXPECT_TRUE(SwitchScreen(*tuner, tunerRow, true)) << "no switch back to the tuner\n" << tuner->Log();
        ASSERT_TRUE(frozen.Thaw()) << "the server did not answer again";
    }
    ASSERT_TRUE(Minimise(*tuner));
    constexpr double kE4 = 329.63;
    rig::SinkPlayer tone(rig::kMicrophoneFeedSink, rig::Sine(kE4, 60.0));
    std::string title;
    EXPECT_TRUE(WaitFor([&] { return Hears(title = tuner->Title(), kE4, "E"); }, kRecoveryPatience))
        << title << "\n" << tuner->Log();
    ASSERT_TRUE(tuner->Restore());
    EXPECT_TRUE(CloseAndEndWithZero(*tuner)) << tuner->Log();
}

// The metronome's help button opens the about window, and again once it was closed with its button.
TEST_F(TunerProgramTest, TheMetronomesHelpButtonOpensTheAboutWindowEachTime)
{
    auto tuner = Start();
    ASSERT_TRUE(tuner->WaitForMainWindow()) << tuner->Log();
    const std::vector<std::uint8_t> tunerRow = DrawnScreenshot(*tuner, ChoiceRow(*tuner), "choices");
    ASSERT_TRUE(SwitchScreen(*tuner, tunerRow, false)) << "no switch to the metronome";
    for (const char* time : {"first", "second"}) {
        SCOPED_TRACE(time);
        tuner->Click("HelpButton");
        std::optional<WindowGeometry> about;
        ASSERT_TRUE(WaitFor([&] { return (about = tuner->VisibleWindow(kAboutWidth, kAboutHeight)).has_value(); }))
            << "no about window\n" << tuner->Log();
        DrawnScreenshot(*tuner, *about, "about");
        tuner->ClickAt(*about, ControlAt("AboutWindow/CloseButton"));
        ASSERT_TRUE(WaitFor([&] { return !tuner->VisibleWindow(kAboutWidth, kAboutHeight); }))
            << "its close button did not close it";
    }
    EXPECT_TRUE(CloseAndEndWithZero(*tuner)) << tuner->Log();
}

// The window closed with its own button, by the desktop (the window manager's close key) or
// destroyed under the program by another client: the program ends the ordinary way, with status 0
// and the choices saved, the signal display's view among them.
TEST_F(TunerProgramTest, ClosedByItsButtonOrByTheDesktopItEndsWithStatusZeroAndSavesTheChoices)
{
    struct Way {
        const char* name;
        void (*close)(TunerProgram&);
    };
    const Way ways[] = {
        {"close button", [](TunerProgram& tuner) { tuner.Click("CloseButton"); }},
        {"desktop", [](TunerProgram& tuner) {
             tuner.Activate();
             tuner.Key("alt+F4");
         }},
        {"window destroyed", [](TunerProgram& tuner) { tuner.DestroyMainWindow(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TempFolder profile;
        TunerProgram tuner(profile.Path());
        ASSERT_TRUE(tuner.WaitForMainWindow()) << tuner.Log();
        ASSERT_TRUE(tuner.Choose("Tuner/TRANS", 1, 4)) << "Bb";
        tuner.Click("Tuner/SampleVis");  // the scope gives way to the spectrum
        way.close(tuner);
        EXPECT_EQ(tuner.WaitForExit(), 0) << tuner.Log();
        std::map<std::string, std::string> settings = ReadSettings(profile.Path());
        EXPECT_EQ(settings["Transpose"], "Bb");
        EXPECT_EQ(settings["SampleVis"], "1");
    }
}

// Settings that cannot be written at the close: standard error says so once, naming the file and
// why in printable text, and whatever stood in the way is left as it was.
TEST_F(TunerProgramTest, SettingsThatCannotBeSavedAreSaidOnceAndLeftAsTheyWere)
{
    struct Case {
        const char* name;
        const char* blocker;  // under the settings home
        const char* text;     // the blocker's content
        const char* reason;   // part of what is said
    };
    const Case cases[] = {
        {"a settings file that does not parse", "quoril Tuner/tuner.ini", "Bpm=90\n[Tuner Settings\n", "left as it is"},
        {"a file where the settings folder goes", "quoril Tuner", "not a folder\n", "Not a directory"},
        // The reason quotes the damaged line, which would retitle the terminal and turn it red.
        {"a damaged line that holds terminal escapes", "quoril Tuner/tuner.ini",
         "[Tuner Settings]\nBpm=90\n\x1b]0;owned\a\x1b[31mred\n",
         "\\x1B]0;owned\\x07\\x1B[31mred"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder profile;
        const fs::path blocker = fs::path(profile.Path()) / "config" / c.blocker;
        fs::create_directories(blocker.parent_path());
        std::ofstream(blocker) << c.text;
        TunerProgram tuner(profile.Path());
        ASSERT_TRUE(tuner.WaitForMainWindow()) << tuner.Log();
        ASSERT_TRUE(tuner.Choose("Tuner/TRANS", 1, 4)) << "Bb";
        EXPECT_TRUE(CloseAndEndWithZero(tuner)) << tuner.Log();

        const std::string log = tuner.Log();
        const std::string said = "could not be saved to " + profile.Path() + "/config/quoril Tuner/tuner.ini: ";
        const std::size_t first = log.find(said);
        ASSERT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find(said, first + 1), std::string::npos) << "said more than once\n" << log;
        const std::string line = log.substr(first, log.find('\n', first) - first);
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_EQ(std::count_if(line.begin(), line.end(), [](unsigned char byte) { return byte < 0x20 || byte == 0x7f; }), 0)
            << "control bytes reach the terminal";
        EXPECT_EQ(FileText(blocker), c.text);
    }
}

TEST_F(TunerProgramTest, WithTheSoundServerStoppedTheQuestionComesFirstAndRetryGoesOnOnceItIsBack)
{
    ASSERT_TRUE(rig::StopSoundServer());
    auto tuner = Start();
    ASSERT_TRUE(tuner->WaitForMessageBox()) << tuner->Log();
    EXPECT_FALSE(tuner->VisibleWindow(kMainWidth, kMainHeight)) << "the main window came before the question";
    const WindowGeometry box = *tuner->VisibleWindow(kBoxWidth, kBoxHeight);
    const std::vector<std::uint8_t> question = DrawnScreenshot(*tuner, box, "question");
    EXPECT_LT(GapShare(question, box.width, box.height), 0.005);

    ASSERT_TRUE(rig::StartSoundServer());
    tuner->ClickAt(box, ControlAt("MessageBox/FirstOfTwo"));  // RETRY
    ASSERT_TRUE(tuner->WaitForMainWindow()) << "RETRY did not go on to the main window\n" << tuner->Log();
    EXPECT_FALSE(tuner->VisibleWindow(kBoxWidth, kBoxHeight)) << "the question stayed up";
    EXPECT_TRUE(CloseAndEndWithZero(*tuner)) << tuner->Log();
}

// The click that gives the window the focus back from the desktop is the click on the control too,
// whether it switches a toggle or puts the caret in the target box for typing.
TEST_F(TunerProgramTest, TheFirstClickAfterTheDesktopHadTheFocusReachesTheControl)
{
    {
        auto tuner = Start();
        ASSERT_TRUE(tuner->WaitForMainWindow()) << tuner->Log();
        const WindowGeometry standby = Within(tuner->Main(), "Tuner/Standby");
        const std::vector<std::uint8_t> off = DrawnScreenshot(*tuner, standby, "standby-off");
        ASSERT_TRUE(tuner->ClickDesktop());
        tuner->Click("Tuner/Standby");
        EXPECT_TRUE(WaitFor([&] { return tuner->Screenshot(standby, "standby-on") != off; }))
            << "STANDBY did not switch on";

        ASSERT_TRUE(tuner->ClickDesktop());
        tuner->Click("Tuner/DesiredFrequency");
        tuner->Key("End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
        tuner->Type("330");
        tuner->Key("Return");
        EXPECT_TRUE(CloseAndEndWithZero(*tuner)) << tuner->Log();
    }
    EXPECT_EQ(ReadSettings(home.Path())["Frequency"], "330") << "the typing was lost";
}

// Types a target into the frequency box and enters it.
void EnterTarget(TunerProgram& tuner, const std::string& hertz)
{
    tuner.Click("Tuner/DesiredFrequency");
    tuner.Key("End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
    tuner.Type(hertz);
    tuner.Key("Return");
}

// Cents between two frequencies.
double Cents(double heard, double wanted)
{
    return 1200.0 * std::log2(heard / wanted);
}

// A musician tunes by ear to the reference tone: it must sound at the target itself, from the
// bass's low E to the highest target the box takes. One program plays the whole table.
TEST_F(TunerProgramTest, TheReferenceToneSoundsAtTheTargetWithinAFifthOfACent)
{
    auto tuner = Start();
    ASSERT_TRUE(tuner->WaitForMainWindow()) << tuner->Log();
    const std::pair<const char*, double> targets[] = {
        {"41.2", 41.2f}, {"82.41", 82.41f}, {"110", 110.0f}, {"146.83", 146.83f}, {"293.66", 293.66f},
        {"440", 440.0f}, {"441.5", 441.5f}, {"1318.51", 1318.51f}, {"6645", 6645.0f}};
    bool playing = false;
    for (const auto& [text, hertz] : targets) {
        SCOPED_TRACE(text);
        EnterTarget(*tuner, text);
        if (!playing)
            tuner->Click("Tuner/Play");
        playing = true;
        // The first part may still hold the last tone; a machine busy enough to drop a stretch of
        // sound spoils one recording, so the closest of three counts.
        constexpr double kRecorded = 2.0;  // s
        constexpr std::size_t kSettled = rig::kSampleRate / 2;
        double closest = 1e9;
        for (int attempt = 0; attempt < 3 && std::abs(closest) >= 0.2; ++attempt) {
            const std::vector<float> heard = rig::RecordSource(rig::kSpeakersMonitor, kRecorded);
            if (heard.size() <= kSettled + rig::kSampleRate)
                continue;
            const double cents = Cents(rig::ZeroCrossingFrequency({heard.begin() + kSettled, heard.end()}), hertz);
            if (std::abs(cents) < std::abs(closest))
                closest = cents;
        }
        EXPECT_NEAR(closest, 0.0, 0.2) << "cents off the target";
        RecordProperty(std::string("cents_at_") + text, std::to_string(closest));
    }
    EXPECT_TRUE(CloseAndEndWithZero(*tuner)) << tuner->Log();
}

// The largest step between neighbouring samples of [from, to).
double WorstStep(std::vector<float>::const_iterator from, std::vector<float>::const_iterator to)
{
    double worst = 0.0;
    for (auto it = std::next(from); it < to; ++it)
        worst = std::max(worst, static_cast<double>(std::abs(*it - *std::prev(it))));
    return worst;
}

// The largest step between neighbouring samples of a recording of the tone, around where
// the tone starts and where it stops, and how steep the recorded sine itself is at its steepest.
struct ToneEdges {
    double worstStart = 0.0, worstEnd = 0.0, steepest = 0.0;
};

::testing::AssertionResult MeasureToneEdges(const std::vector<float>& heard, double hertz, ToneEdges& edges)
{
    const auto sounding = [](float s) { return s != 0.0f; };
    const auto first = std::find_if(heard.begin(), heard.end(), sounding);
    const auto last = std::find_if(heard.rbegin(), heard.rend(), sounding);
    if (first == heard.begin())
        return ::testing::AssertionFailure() << "the recording began after the tone";
    if (last == heard.rbegin())
        return ::testing::AssertionFailure() << "the recording ended before the tone";
    if (std::distance(first, last.base()) <= rig::kSampleRate / 2)
        return ::testing::AssertionFailure() << "no tone";
    edges.steepest = 2.0 * rig::Peak(heard) * std::sin(M_PI * hertz / rig::kSampleRate);
    // Only around the start and the stop: a machine busy enough to make the server drop a stretch
    // of sound would show a step in the middle that is not the program's.
    constexpr long kEdge = rig::kSampleRate / 10;
    edges.worstStart = WorstStep(heard.begin(), first + kEdge);
    edges.worstEnd = WorstStep(last.base() - kEdge, heard.end());
    return ::testing::AssertionSuccess();
}

// Records the speakers for 6 s while the tone is started after 1 s and ended 2 s later.
std::vector<float> RecordTone(const std::function<void()>& start, const std::function<void()>& end)
{
    std::future<std::vector<float>> recording =
        std::async(std::launch::async, [] { return rig::RecordSource(rig::kSpeakersMonitor, 6.0); });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    start();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    end();
    return recording.get();
}

// The tone is cut neither in nor out: from silence it begins at a zero crossing, and when PLAY goes
// up it dies away; no neighbouring samples step further apart than the sine's own steepest.
TEST_F(TunerProgramTest, TheReferenceToneStartsAndStopsWithoutAStep)
{
    auto tuner = Start();
    ASSERT_TRUE(tuner->WaitForMainWindow()) << tuner->Log();
    constexpr double kHertz = 440.0;  // the first target
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::vector<float> heard =
            RecordTone([&] { tuner->Click("Tuner/Play"); }, [&] { tuner->Click("Tuner/Play"); });
        ToneEdges edges;
        ASSERT_TRUE(MeasureToneEdges(heard, kHertz, edges));
        EXPECT_LE(edges.worstStart, 1.02 * edges.steepest) << "a step where the tone starts";
        EXPECT_LE(edges.worstEnd, 1.02 * edges.steepest) << "a step where the tone stops";
    }
    EXPECT_TRUE(CloseAndEndWithZero(*tuner)) << tuner->Log();
}

// Tuning string after string, a musician moves the target while the tone sounds: the tone goes
// over to the new pitch without a click. Only a step longer than the steeper sine's own counts; a
// machine busy enough to drop a stretch of sound spoils a recording, so the best of three counts.
TEST_F(TunerProgramTest, TheReferenceToneGoesOverToANewTargetWithoutAStep)
{
    auto tuner = Start();
    ASSERT_TRUE(tuner->WaitForMainWindow()) << tuner->Log();
    const char* const targets[] = {"493.88", "440"};  // B4 and back to A4, the first target
    constexpr double kHigher = 493.88;
    tuner->Click("Tuner/Play");
    double closest = 1e9;  // the worst step of a recording, as a share of the steeper sine's own
    for (int attempt = 0; attempt < 3 && closest > 1.1; ++attempt) {
        SCOPED_TRACE(attempt);
        std::future<std::vector<float>> recording =
            std::async(std::launch::async, [] { return rig::RecordSource(rig::kSpeakersMonitor, 3.0); });
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EnterTarget(*tuner, targets[attempt % 2]);
        const std::vector<float> heard = recording.get();
        ASSERT_GT(heard.size(), rig::kSampleRate * 2u);
        const float peak = rig::Peak(heard);
        ASSERT_GT(peak, 0.1f) << "no tone";
        const double worst = WorstStep(heard.begin(), heard.end());
        closest = std::min(closest, worst / (2.0 * peak * std::sin(M_PI * kHigher / rig::kSampleRate)));
    }
    EXPECT_LE(closest, 1.1) << "a step where the tone changed, in shares of the sine's steepest";
    EXPECT_TRUE(CloseAndEndWithZero(*tuner)) << tuner->Log();
}

// Ending the program while the tone sounds lets the tone die away too, whether the window is closed
// or the desktop's session sends SIGTERM.
TEST_F(TunerProgramTest, EndingTheProgramWhileTheToneSoundsLetsItDieAway)
{
    constexpr double kHertz = 440.0;  // the first target
    const std::pair<const char*, std::function<std::optional<int>(TunerProgram&)>> ends[] = {
        {"the close button", [](TunerProgram& tuner) { tuner.Click("CloseButton"); return tuner.WaitForExit(); }},
        {"SIGTERM", [](TunerProgram& tuner) { kill(tuner.Pid(), SIGTERM); return tuner.WaitForExit(); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        auto tuner = Start();
        ASSERT_TRUE(tuner->WaitForMainWindow()) << tuner->Log();
        std::optional<int> status;
        const std::vector<float> heard =
            RecordTone([&] { tuner->Click("Tuner/Play"); }, [&, end = end] { status = end(*tuner); });
        EXPECT_EQ(status, 0) << tuner->Log();
        ToneEdges edges;
        ASSERT_TRUE(MeasureToneEdges(heard, kHertz, edges));
        EXPECT_LE(edges.worstEnd, 1.02 * edges.steepest) << "a step where the tone stops";
    }
}

// A click beside an open list only closes the list: the meter under the click keeps its view. The
// next click on the meter switches it, once (the two clicks are apart, so never a double click).
TEST_F(TunerProgramTest, AClickBesideAnOpenListOnlyClosesItAndTheNextClickActs)
{
    constexpr int kApart = 40;  // pixels between the two clicks on the meter
    {
        auto tuner = Start();
        ASSERT_TRUE(tuner->WaitForMainWindow()) << tuner->Log();
        tuner->Click("Tuner/INST");
        ASSERT_TRUE(tuner->OpenedList()) << "the instrument list did not open";
        tuner->Click("Tuner/TuneVis");
        EXPECT_TRUE(WaitFor([&] { return !tuner->Popup(); })) << "the list stayed open";
        const Point meter = ControlAt("Tuner/TuneVis");
        tuner->ClickAt(tuner->Main(), Point{meter.x + kApart, meter.y});
        EXPECT_TRUE(CloseAndEndWithZero(*tuner)) << tuner->Log();
    }
    // A fresh profile starts with the first view; one switch shows the second.
    EXPECT_EQ(ReadSettings(home.Path())["TuneVis"], "1");
}

// An open list that another program destroys leaves the window answering: the next click acts, and
// SIGTERM ends the program the ordinary way, its settings saved.
TEST_F(TunerProgramTest, AListDestroyedByAnotherProgramLeavesTheWindowAnsweringAndSigtermSavesTheSettings)
{
    auto tuner = Start();
    ASSERT_TRUE(tuner->WaitForMainWindow()) << tuner->Log();
    const WindowGeometry signal = Within(tuner->Main(), "Tuner/SampleVis");
    const std::vector<std::uint8_t> scope = DrawnScreenshot(*tuner, signal, "scope");
    tuner->Click("Tuner/INST");
    const std::optional<WindowGeometry> list = tuner->OpenedList();
    ASSERT_TRUE(list) << "the instrument list did not open";
    tuner->DestroyWindow(*list);
    tuner->Click("Tuner/SampleVis");  // the scope gives way to the spectrum
    EXPECT_TRUE(WaitFor([&] { return tuner->Screenshot(signal, "spectrum") != scope; }))
        << "the click after the list went did not act";
    kill(tuner->Pid(), SIGTERM);
    EXPECT_EQ(tuner->WaitForExit(), 0) << tuner->Log();
    EXPECT_EQ(ReadSettings(home.Path())["SampleVis"], "1") << "the settings were not saved";
}

// Dialogs open at their place beside the window wherever the window manager has put the window.
TEST_F(TunerProgramTest, TheAboutWindowOpensBesideTheWindowAfterTheWindowManagerMovedIt)
{
    constexpr Point kAboutOffset{130, 120};  // XPos and YPos of the AboutWindow element
    constexpr Point kMovedTo{40, 30};
    auto tuner = Start();
    ASSERT_TRUE(tuner->WaitForMainWindow()) << tuner->Log();
    ASSERT_TRUE(tuner->MoveTo(kMovedTo.x, kMovedTo.y));
    tuner->Click("HelpButton");
    std::optional<WindowGeometry> about;
    ASSERT_TRUE(WaitFor([&] { return (about = tuner->VisibleWindow(kAboutWidth, kAboutHeight)).has_value(); }));
    EXPECT_EQ(about->x, kMovedTo.x + kAboutOffset.x);
    EXPECT_EQ(about->y, kMovedTo.y + kAboutOffset.y);
    tuner->ClickAt(*about, ControlAt("AboutWindow/CloseButton"));
    ASSERT_TRUE(WaitFor([&] { return !tuner->VisibleWindow(kAboutWidth, kAboutHeight); }));
    EXPECT_TRUE(CloseAndEndWithZero(*tuner)) << tuner->Log();
}

TEST_F(TunerProgramTest, TheWindowManagerShowsTheProgramsLogoAsItsIcon)
{
    auto tuner = Start();
    ASSERT_TRUE(tuner->WaitForMainWindow()) << tuner->Log();
    const std::optional<Area> icon = tuner->Icon();
    ASSERT_TRUE(icon) << "the window has no icon";
    EXPECT_EQ(icon->width, 64);
    EXPECT_EQ(icon->height, 64);
    EXPECT_TRUE(CloseAndEndWithZero(*tuner)) << tuner->Log();
}

// The lowest row of an area of a window's screenshot with a pixel brighter than the dark fields:
// the baseline of the text drawn there; -1 when there is none.
int LowestBrightRow(const std::vector<std::uint8_t>& rgb, int width, const Area& area)
{
    constexpr int kBright = 120;
    int lowest = -1;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            if ((p[0] + p[1] + p[2]) / 3 > kBright)
                lowest = y;
        }
    return lowest;
}

// Every screen drawn completely: no part left to the root window's black (a missing image) and no
// object the documents name that could not be made or found.
TEST_F(TunerProgramTest, EveryScreenIsDrawnWholeAndTheLogNamesNoMissingObject)
{
    auto tuner = Start();
    ASSERT_TRUE(tuner->WaitForMainWindow()) << tuner->Log();
    const std::vector<std::uint8_t> tunerScreen = DrawnScreenshot(*tuner, tuner->Main(), "tuner");
    EXPECT_LT(GapShare(tunerScreen, kMainWidth, kMainHeight), 0.005) << "the tuner screen has gaps";
    // "Hz" stands on the target number's baseline, beside it in the same box.
    const Area target = AreaOf("Tuner/DesiredFrequency");
    const int numberBaseline = LowestBrightRow(tunerScreen, kMainWidth, Area{target.x, target.y, 48, target.height});
    EXPECT_GT(numberBaseline, 0) << "no target number";
    EXPECT_EQ(LowestBrightRow(tunerScreen, kMainWidth, Area{target.x + target.width + 2, target.y, 28, target.height}),
              numberBaseline);
    const std::vector<std::uint8_t> tunerRow = tuner->Screenshot(ChoiceRow(*tuner), "choices");

    tuner->Click("Tuner/INST");
    std::optional<WindowGeometry> list;
    ASSERT_TRUE(WaitFor([&] { return (list = tuner->Popup()).has_value(); })) << "the instrument list did not open";
    EXPECT_LT(GapShare(DrawnScreenshot(*tuner, *list, "instruments"), list->width, list->height), 0.005);
    tuner->ClickAt(*list, Point{list->width / 2, list->height / 6});
    ASSERT_TRUE(WaitFor([&] { return !tuner->Popup(); }));

    // The longest list, the transpositions, ends clear of the window's rounded bottom edge.
    constexpr int kBottomEdge = 16;
    tuner->Click("Tuner/TRANS");
    ASSERT_TRUE(WaitFor([&] { return (list = tuner->Popup()).has_value(); })) << "the transposition list did not open";
    EXPECT_LE(list->y + list->height, tuner->Main().y + kMainHeight - kBottomEdge);
    tuner->ClickAt(*list, Point{list->width / 2, list->height / 8});
    ASSERT_TRUE(WaitFor([&] { return !tuner->Popup(); }));

    // The about window, from the help button, closed with its own button.
    tuner->Click("HelpButton");
    std::optional<WindowGeometry> about;
    ASSERT_TRUE(WaitFor([&] { return (about = tuner->VisibleWindow(kAboutWidth, kAboutHeight)).has_value(); }));
    EXPECT_LT(GapShare(DrawnScreenshot(*tuner, *about, "about"), kAboutWidth, kAboutHeight), 0.005);
    tuner->ClickAt(*about, ControlAt("AboutWindow/CloseButton"));
    ASSERT_TRUE(WaitFor([&] { return !tuner->VisibleWindow(kAboutWidth, kAboutHeight); }));

    if (SwitchScreen(*tuner, tunerRow, false)) {
        const std::vector<std::uint8_t> metronomeScreen = DrawnScreenshot(*tuner, tuner->Main(), "metronome");
        EXPECT_LT(GapShare(metronomeScreen, kMainWidth, kMainHeight), 0.005) << "the metronome screen has gaps";
        EXPECT_TRUE(SwitchScreen(*tuner, tunerRow, true)) << "no switch back to the tuner";
    } else {
        ADD_FAILURE() << "no switch to the metronome";
    }

    EXPECT_TRUE(CloseAndEndWithZero(*tuner)) << tuner->Log();
    const std::string log = tuner->Log();
    EXPECT_EQ(log.find("Failed to create object"), std::string::npos) << log;
    EXPECT_EQ(log.find("Failed to find object"), std::string::npos) << log;
    EXPECT_EQ(log.find("ailed to create image"), std::string::npos) << log;
    EXPECT_EQ(log.find("ailed to load image"), std::string::npos) << log;
}

} // namespace
// A paste of 100,000 digits into the frequency box kept the window from answering, and from
// ending on SIGTERM, for minutes.
TEST_F(TunerProgramTest, AHugePasteIntoTheFrequencyBoxLeavesTheWindowAnsweringAndSigtermEndsIt)
{
    TempFolder profile;
    TunerProgram tuner(profile.Path());
    ASSERT_TRUE(tuner.WaitForMainWindow()) << tuner.Log();
    const std::vector<std::uint8_t> tunerRow = DrawnScreenshot(tuner, ChoiceRow(tuner), "choices");
    const ClipboardOwner clipboard(profile.Path(), std::string(100000, '4'));
    ASSERT_TRUE(clipboard.Serving()) << "xclip does not serve the clipboard";
    tuner.Click("Tuner/DesiredFrequency");
    tuner.Key("ctrl+v");
    EXPECT_TRUE(SwitchScreen(tuner, tunerRow, false)) << "no switch to the metronome\n" << tuner.Log();
    kill(tuner.Pid(), SIGTERM);
    EXPECT_EQ(tuner.WaitForExit(), 0) << tuner.Log();
}

} // namespace e2e
