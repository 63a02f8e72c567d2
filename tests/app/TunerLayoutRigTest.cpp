// The tuner screen as the program builds it from its installed XML/Tuner.xml, in a real window on
// the rig's display, listening to the rig's microphone and line feeds and playing to its speakers.

#include "app/AboutWindow.h"
#include "app/AppMenuButton.h"
#include "app/AppRegistration.h"
#include "app/ComboBox.h"
#include "app/ShellLaunch.h"
#include "app/TunerLayout.h"
#include "audio/AnalysisEngine.h"
#include "audio/AudioIO.h"
#include "audio/PlaybackBuffer.h"
#include "framework/AppWindow.h"
#include "framework/Signals.h"
#include "framework/widgets/EditBox.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "framework/widgets/MessageBoxA.h"
#include "framework/widgets/ObjectSlider.h"
#include "framework/widgets/Text.h"
#include "framework/widgets/ToggleButton.h"
#include "framework/xml/DocMap.h"
#include "framework/xml/XMLLoadSave.h"
#include "model/AppConfig.h"
#include "platform/EventLoop.h"
#include "platform/MixerBackend.h"
#include "tests/support/DocumentFolders.h"
#include "tests/support/FakeClock.h"
#include "tests/support/PollUntil.h"
#include "tests/support/RigAudio.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ToolOutput.h"
#include "vis/TuneVis.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Orv::GuiObject;

// Set at build time from the TUNER_PROGRAM_DIR definition; the help test expects the opened page
// to lie under this folder.
constexpr const char* kProgramDir = TUNER_PROGRAM_DIR;
// The default wait for RunUntil. A condition that has not held after this many seconds makes its
// test fail.
constexpr double kPatienceSeconds = 10.0;

// Runs the window's events and timer ticks until done, for at most the given time.
bool RunUntil(const std::function<bool()>& done, double seconds = kPatienceSeconds)
{
    // PollUntil counts in milliseconds with a 10 ms step, so the default 10.0 s becomes 10000 ms.
    // Between checks it pumps platform events, then mixer notices, then window timers, so the
    // screen sees source and volume changes and timer ticks while the test waits.
    return PollUntil(done, static_cast<std::int64_t>(seconds * 1000), 10, [] {
        PumpEvents();
        PumpMixerNotices();
        TickWindows();
    });
}

// A condition that never holds turns RunUntil into a plain wait that keeps the window serviced;
// the false result it returns is dropped.
void PumpFor(double seconds)
{
    RunUntil([] { return false; }, seconds);
}

// One settings folder for the whole run: the profile's path is fixed when it is first used.
const std::string& ConfigHome()
{
    // A function-local static is made on the first call and kept until the program ends. Every
    // test and ProfilePath therefore share the one folder that XDG_CONFIG_HOME is pointed at.
    static TempFolder folder;
    return folder.Path();
}

std::string ProfilePath()
{
    // The profile the program reads and writes inside the settings folder. SetUp deletes it before
    // each test, and the settings test writes damaged copies here.
    return ConfigHome() + "/quoril Tuner/tuner.ini";
}

class TunerScreenTest : public ::testing::Test {
protected:
    // Runs once before the first test. The environment variable is set before anything can fix the
    // profile's path, and the classes are registered before any document is loaded.
    static void SetUpTestSuite()
    {
        setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
        StartVideo();
        UseTheProgramsFolders();
        // Every type the application document names: the screens refer to each other.
        RegisterApplicationClasses();
        RegisterFrameworkClasses();
    }

    void SetUp() override
    {
        // Without a display the test stops here, before any window is opened.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run inside scripts/rig";
        REQUIRE_AUDIO_RIG();
        // Removing a missing file is not an error. Each test starts with no saved settings, so the
        // screen shows the document's first choices.
        fs::remove(ProfilePath());
        Open();
    }

    void TearDown() override { Close(); }

    void Open()
    {
        // Loaded anew on every Open, so a screen reopened within one test is rebuilt from the
        // document and whatever profile is saved.
        TiXmlElement* root = m_loader.LoadXMLFileOrThrow("XML/Tuner.xml", nullptr, false);
        window = std::make_unique<Orv::AppWindow>(m_loader.GetChild(root, "TunerApp"));
        window->SetVisible(true);
        // Objects are told they are ready only after the whole tree exists and the window is
        // shown; the screen is looked up after that.
        Orv::Signal::ObjectReady ready;
        window->Broadcast(ready);
        screen = window->GetXMLObject<TunerLayout>("Tuner");
        ASSERT_NE(screen, nullptr);
        // Replaces the screen's message box. Each question is recorded as "message [buttons]", and
        // whatever the test put in answer is returned without any user input.
        screen->SetMessageAsker([this](const std::string& message, const std::string& buttons) {
            messages.push_back(message + " [" + buttons + "]");
            return answer;
        });
    }

    void Close()
    {
        // The window is hidden before it is destroyed. The screen pointer was found inside the
        // window, so it is cleared along with it. Stopping the output stream last leaves no tone
        // playing into the next test, and a second Close with no window only stops the stream.
        if (window)
            window->SetVisible(false);
        window.reset();
        screen = nullptr;
        AudioIOInstance().GetOutputStream().Stop();
    }

    template <class T>
    T* Object(const char* name)
    {
        // Names are looked up in a scope and its ancestors': the screen's objects from the screen.
        T* object = screen->GetXMLObject<T>(name);
        // A missing name throws instead of returning null, so gtest reports the failure rather
        // than the test crashing on a dereference.
        if (object == nullptr)
            throw std::runtime_error(std::string("no object named ") + name);
        return object;
    }

    std::string Text(const char* name) { return Object<Orv::Text>(name)->GetText(); }
    std::string Choice(const char* name) { return Object<AppMenuButton>(name)->GetButtonText(); }
    int State(const char* name) { return Object<Orv::ToggleButton>(name)->GetState(); }
    // The target is read from the shared configuration the screen writes, not from a widget, so it
    // is still there after Close.
    float Target() { return AppConfigInstance().Frequency; }
    std::string TargetText() { return Object<Orv::EditBox>("DesiredFrequency")->GetEditText(); }

    // The shown frequency, from "VisFreq"'s "%0.2f Hz".
    double ShownFrequency()
    {
        // Gives -1 when the text does not parse, which no real frequency can come within 0.05 Hz
        // of, so Hears keeps waiting. For example, "110.00 Hz" gives 110.0.
        double hertz = 0;
        return std::sscanf(Text("VisFreq").c_str(), "%lf Hz", &hertz) == 1 ? hertz : -1.0;
    }

    // The note buttons' labels, in order.
    std::vector<std::string> NoteLabels()
    {
        std::vector<std::string> labels;
        // Each entry pairs a button with its frequency; the label is the button's name.
        for (const auto& button : screen->GetNoteButtons())
            labels.push_back(button.first->GetName());
        return labels;
    }

    std::string FocusedNote()
    {
        // Empty when no note has focus, as in silence.
        GuiObject* focused = screen->GetFocusedNote();
        return focused ? focused->GetName() : std::string();
    }

    // Tunes to a steady tone on the microphone: true once the note and frequency show it.
    bool Hears(const std::string& label, double hertz)
    {
        // Both the note name and a frequency within 0.05 Hz must show. For example, 110.03 passes
        // for A at 110, but 110.06 does not.
        return RunUntil([&] { return Text("VisNote") == label && std::abs(ShownFrequency() - hertz) <= 0.05; });
    }

    std::unique_ptr<Orv::AppWindow> window;
    TunerLayout* screen = nullptr;
    std::vector<std::string> messages;
    // What the message asker returns; it stays empty until a test sets it.
    std::string answer;

private:
    // Kept for the fixture's life; Open reuses it for each load.
    XMLLoadSave m_loader;
};

TEST_F(TunerScreenTest, StartsWithTheFirstChoicesAndTheGuitarsNotes)
{
    // With no profile, each menu shows its first entry.
    EXPECT_EQ(Choice("INST"), "GUITAR");
    EXPECT_EQ(Choice("STYLE"), "STANDARD");
    EXPECT_EQ(Choice("TRANS"), "NONE");
    EXPECT_EQ(Choice("INPUT"), "MIC") << "no saved input: the microphone";
    EXPECT_EQ(State("AutoSelect"), Orv::ToggleButton::kDown);
    EXPECT_EQ(screen->GetNoteButtons().size(), 6u);
    std::vector<float> frequencies;
    for (const auto& button : screen->GetNoteButtons())
        frequencies.push_back(button.second);
    std::sort(frequencies.begin(), frequencies.end());
    // Standard guitar tuning. The frequencies are sorted so the buttons' order does not matter,
    // and they are compared exactly as floats.
    EXPECT_EQ(frequencies, (std::vector<float>{82.41f, 110.0f, 146.83f, 196.0f, 246.94f, 329.63f}));
    EXPECT_TRUE(messages.empty());

    // Silence before any pitch: the engine answers 0, which chooses no note (the lowest of the
    // table would be nearest to it) and shows none.
    if (AnalysisEngineInstance().GetFrequency() <= 0.0f) {
        const float target = Target();
        PumpFor(0.5);
        EXPECT_FLOAT_EQ(Target(), target);
        EXPECT_EQ(Text("VisNote"), "");
        EXPECT_EQ(Text("VisFreq"), "0.00 Hz");
        EXPECT_EQ(FocusedNote(), "");
    }
}

TEST_F(TunerScreenTest, UpdatesAtMostEveryFiftyMillisecondsOnlyWhileShownAndReadsEveryNewWindow)
{
    // Reopened under a fake clock, so the screen's timing reads a clock the test moves by hand.
    Close();
    FakeClock clock(1000000);
    Open();
    screen->SetStandby(true);  // only the windows fed here arrive
    // With automatic selection off, a reading cannot move the target.
    screen->SetAutoSelect(Orv::ToggleButton::kUp);
    AnalysisEngine& engine = AnalysisEngineInstance();
    // One silent window of exactly the engine's length. Feeding it leaves the engine pending until
    // the screen reads it.
    const std::vector<float> window(AnalysisEngine::kWindowLength, 0.0f);
    auto feed = [&] { engine.SetSamples(window.data(), static_cast<int>(window.size())); };
    // Moves the fake clock forward, then runs one update by hand, since no events are pumped in
    // this test.
    auto pass = [&](int afterMs) {
        clock.Advance(afterMs);
        screen->Update(nullptr, nullptr);
    };

    feed();
    // At 40 ms the fifty-millisecond gap has not passed, so the window stays pending; 11 ms more
    // makes 51, and it is read.
    pass(40);
    EXPECT_TRUE(engine.IsPending()) << "40 ms after the last update";
    pass(11);
    EXPECT_FALSE(engine.IsPending()) << "51 ms: read, with automatic selection off";
    feed();
    pass(40);
    EXPECT_TRUE(engine.IsPending());
    pass(11);
    EXPECT_FALSE(engine.IsPending());

    // Hidden through the slot directly. Even 200 ms, four times the gap, reads nothing while the
    // screen is hidden.
    Orv::Signal::ObjectVisibilityChange hidden(false);
    screen->VisibilityChangeSlot(&hidden, screen);
    feed();
    pass(200);
    EXPECT_TRUE(engine.IsPending()) << "a hidden screen analyses nothing";
    Orv::Signal::ObjectVisibilityChange shown(true);
    screen->VisibilityChangeSlot(&shown, screen);
    // One millisecond after showing is enough, because the last read lies more than fifty
    // milliseconds back.
    pass(1);
    EXPECT_FALSE(engine.IsPending());
    // Closed while the fake clock still exists; TearDown's second Close finds no window.
    Close();
}

TEST_F(TunerScreenTest, ATonePlayedIntoTheMicrophoneShowsItsNoteAndBecomesTheTarget)
{
    {
        // An 8 s sine into the microphone's feed. The block scope ends it before the window is
        // restored.
        rig::SinkPlayer tone(rig::kMicrophoneFeedSink, rig::Sine(110.0, 8.0));
        ASSERT_TRUE(tone.Started());
        // A shorter deadline, on the note name only: recognising the note must take no more than
        // about two seconds.
        EXPECT_TRUE(RunUntil([&] { return Text("VisNote") == "A"; }, 2.5)) << "within 2 s: " << Text("VisNote");
        EXPECT_TRUE(Hears("A", 110.0)) << Text("VisFreq");
        EXPECT_EQ(FocusedNote(), "A");
        EXPECT_FLOAT_EQ(Target(), 110.0f);
        EXPECT_EQ(TargetText(), "110.00");

        // Minimised, the title tells what is heard; restored, the title is the program's again.
        window->Minimize();
        // Both numbers read 110.00 because automatic selection made the heard tone the target.
        EXPECT_TRUE(RunUntil([&] { return window->GetTitle() == "110.00 Hz (110.00 Hz, A)"; })) << window->GetTitle();
    }
    window->Restore();
    EXPECT_TRUE(RunUntil([&] { return !window->IsMinimized() && window->GetTitle() == "quoril Tuner"; }))
        << window->GetTitle();

    // A new tone moves both focus and target, here to D at 146.83 Hz.
    rig::SinkPlayer tone(rig::kMicrophoneFeedSink, rig::Sine(146.83, 8.0));
    EXPECT_TRUE(Hears("D", 146.83)) << Text("VisFreq");
    EXPECT_EQ(FocusedNote(), "D");
    EXPECT_FLOAT_EQ(Target(), 146.83f);
}

TEST_F(TunerScreenTest, WithAutoSelectOffTheTargetStaysOnTheChosenNote)
{
    // The target is set to low E while an A plays. The A still shows, but the target stays at
    // 82.41.
    screen->SetAutoSelect(Orv::ToggleButton::kUp);
    screen->SetDesiredFrequency(82.41f);
    rig::SinkPlayer tone(rig::kMicrophoneFeedSink, rig::Sine(110.0, 6.0));
    EXPECT_TRUE(Hears("A", 110.0));
    EXPECT_FLOAT_EQ(Target(), 82.41f);
}

TEST_F(TunerScreenTest, TheLineInputListensToTheLineFeedAndAnOutsideSourceChangeIsFollowed)
{
    // Both feeds play at once, with different notes, so the note shown tells which feed the screen
    // reads.
    screen->OnInputChanged("LINE");
    EXPECT_EQ(Choice("INPUT"), "LINE");
    rig::SinkPlayer microphone(rig::kMicrophoneFeedSink, rig::Sine(110.0, 10.0));
    rig::SinkPlayer line(rig::kLineFeedSink, rig::Sine(146.83, 10.0));
    EXPECT_TRUE(Hears("D", 146.83)) << Text("VisFreq");

    // The default source is changed from outside the program. The screen follows through the mixer
    // notices that RunUntil pumps, and its menu and input switch back to the microphone.
    ToolOutput(std::string("pactl set-default-source ") + rig::kMicrophoneSource);
    EXPECT_TRUE(RunUntil([&] { return Choice("INPUT") == "MIC"; })) << Choice("INPUT");
    EXPECT_TRUE(Hears("A", 110.0)) << Text("VisFreq");
}

TEST_F(TunerScreenTest, TheVolumeSlidersFollowTheMixerAndMoveIt)
{
    // Volumes set outside the program reach the sliders through mixer notices.
    ToolOutput(std::string("pactl set-source-volume ") + rig::kMicrophoneSource + " 40%");
    EXPECT_TRUE(RunUntil([&] { return Object<Orv::ObjectSlider>("VolumeInput")->GetValue() == 40; }));
    ToolOutput(std::string("pactl set-sink-volume ") + rig::kSpeakersSink + " 30%");
    EXPECT_TRUE(RunUntil([&] { return Object<Orv::ObjectSlider>("VolumeOutput")->GetValue() == 30; }));
    // Waits long enough for any write-back to have happened before the check.
    PumpFor(0.3);
    EXPECT_EQ(AudioIOInstance().GetInputVolume(), 40) << "the mixer's own change is not written back";

    // Moving a slider sets the mixer at once, with no pumping in between.
    Object<Orv::ObjectSlider>("VolumeOutput")->SetPosition(70);
    EXPECT_EQ(AudioIOInstance().GetOutputVolume(), 70);
    EXPECT_NE(ToolOutput(std::string("pactl get-sink-volume ") + rig::kSpeakersSink).find("70%"), std::string::npos);
    Object<Orv::ObjectSlider>("VolumeInput")->SetPosition(100);
    EXPECT_EQ(AudioIOInstance().GetInputVolume(), 100);
    // The speakers go back to full volume so later tests record the tone unscaled.
    AudioIOInstance().SetOutputVolume(100);
}

TEST_F(TunerScreenTest, TheTargetEditClampsToItsRange)
{
    // The range is 16 to 6645 Hz. Typing 10 rises to the floor and 7000 falls to the ceiling; text
    // that does not parse, and empty text, also give the ceiling.
    struct Case {
        const char* typed;
        float target;
        const char* shown;
    };
    const Case cases[] = {
        {"10", 16.0f, "16.00"},     {"7000", 6645.0f, "6645.00"}, {"220", 220.0f, "220.00"},
        {"abc", 6645.0f, "6645.00"}, {"", 6645.0f, "6645.00"},     {"329.63", 329.63f, "329.63"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The edit is filled with another value first, so each case shows whether the text was
        // rewritten.
        Object<Orv::EditBox>("DesiredFrequency")->SetText("999");
        screen->OnDesiredFrequencyEdited(c.typed);
        EXPECT_FLOAT_EQ(Target(), c.target);
        EXPECT_EQ(TargetText(), c.shown);
    }
    // At the floor already: the edit keeps what the user typed.
    screen->SetDesiredFrequency(16.0f);
    Object<Orv::EditBox>("DesiredFrequency")->SetText("3");
    screen->OnDesiredFrequencyEdited("3");
    EXPECT_FLOAT_EQ(Target(), 16.0f);
    EXPECT_EQ(TargetText(), "3");
}

TEST_F(TunerScreenTest, ChoicesRefillTheNotesAndTheBackgroundEntryChangesNothing)
{
    // An entry named Background is ignored, so the instrument stays GUITAR.
    screen->OnInstrumentChanged("Background");
    EXPECT_EQ(Choice("INST"), "GUITAR");
    // Bass has four note buttons.
    screen->OnInstrumentChanged("BASS");
    EXPECT_EQ(Choice("STYLE"), "STANDARD");
    EXPECT_EQ(screen->GetNoteButtons().size(), 4u);
    EXPECT_EQ(AppConfigInstance().MaxFrequency, 148) << "G2 98 Hz + 50, rounded";

    screen->OnInstrumentChanged("GUITAR");
    screen->OnStyleChanged("DROP D");
    std::vector<float> frequencies;
    for (const auto& button : screen->GetNoteButtons())
        frequencies.push_back(button.second);
    // Drop D lowers one string to 73.42 Hz.
    EXPECT_NE(std::find(frequencies.begin(), frequencies.end(), 73.42f), frequencies.end()) << "D2";

    // Two note-table steps up: A2 110 Hz shows as B2 123.47 Hz.
    screen->OnStyleChanged("STANDARD");
    screen->OnTransposeChanged("Bb");
    // Bb counts as two steps in the configuration.
    EXPECT_EQ(AppConfigInstance().Transpose, 2);
    bool found = false;
    for (const auto& button : screen->GetNoteButtons())
        if (button.first->GetName() == "B" && button.second == 123.47f)
            found = true;
    EXPECT_TRUE(found) << "the A string's button shows B at 123.47 Hz";
    screen->OnTransposeChanged("NONE");
    EXPECT_EQ(AppConfigInstance().Transpose, 0);

    screen->OnInputChanged("NO SUCH LINE");
    EXPECT_EQ(Choice("INPUT"), "MIC") << "a name that is not a line changes nothing, its text included";
}

TEST_F(TunerScreenTest, PressingANoteWithAutoSelectOnAsksFirst)
{
    // The target is set away from the A string, so choosing that string would visibly change it.
    screen->SetDesiredFrequency(440.0f);
    GuiObject* aString = nullptr;
    for (const auto& button : screen->GetNoteButtons())
        if (button.second == 110.0f)
            aString = button.first;
    ASSERT_NE(aString, nullptr);

    // Answering LATER leaves automatic selection on and chooses nothing.
    answer = "LATER";
    screen->OnNoteChosen(aString);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "INFO: To manually select a note to tune to, switch AUTO SELECT off. [LATER, CHANGE]");
    EXPECT_EQ(State("AutoSelect"), Orv::ToggleButton::kDown);

    // Answering CHANGE turns automatic selection off but still chooses nothing. A third press, now
    // asked no question, sets 110 Hz, and the message count stays at two.
    answer = "CHANGE";
    screen->OnNoteChosen(aString);
    EXPECT_EQ(State("AutoSelect"), Orv::ToggleButton::kUp);
    EXPECT_FLOAT_EQ(Target(), 440.0f) << "answering does not choose the note";

    screen->OnNoteChosen(aString);
    EXPECT_FLOAT_EQ(Target(), 110.0f);
    EXPECT_EQ(messages.size(), 2u);
}

// The tone recorded from the speakers, from its first sound on.
std::vector<float> Heard(double seconds)
{
    // Recorded from the speakers' monitor. Leading samples no louder than 1e-4 are cut; a fully
    // silent recording comes back empty.
    std::vector<float> samples = rig::RecordSource(rig::kSpeakersMonitor, seconds);
    const auto first = std::find_if(samples.begin(), samples.end(), [](float s) { return std::abs(s) > 1e-4f; });
    samples.erase(samples.begin(), first);
    return samples;
}


// The frequency of most 0.1 s stretches: the sound server may drop a stretch of a busy machine's sound.
double MedianFrequency(const std::vector<float>& samples)
{
    // The recording is cut into stretches of a tenth of the rig's sample rate. A partial stretch
    // at the end is dropped, and an empty input gives 0.
    constexpr std::size_t kStretch = rig::kSampleRate / 10;
    std::vector<double> found;
    for (std::size_t start = 0; start + kStretch <= samples.size(); start += kStretch)
        found.push_back(rig::ZeroCrossingFrequency(
            std::vector<float>(samples.begin() + static_cast<long>(start), samples.begin() + static_cast<long>(start + kStretch))));
    if (found.empty())
        return 0;
    // nth_element puts the middle value in place. With an even count it takes the upper middle;
    // for example, four stretches use index 2.
    std::nth_element(found.begin(), found.begin() + static_cast<long>(found.size() / 2), found.end());
    return found[found.size() / 2];
}

// Steps between neighbouring samples larger than a sine of that frequency and peak can make.
int Jumps(const std::vector<float>& samples, double hertz, float peak)
{
    // A sine's largest step between samples is its peak slope over one sample, peak * 2 pi f /
    // rate, allowed 10% headroom plus 1e-3 for noise. At a rate of 44100, 441 Hz with peak 1 gives
    // 0.0628 * 1.1 + 0.001, about 0.070.
    const double limit = 1.1 * peak * 2.0 * M_PI * hertz / rig::kSampleRate + 1e-3;
    int jumps = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (std::abs(samples[i] - samples[i - 1]) > limit)
            ++jumps;
    return jumps;
}

TEST_F(TunerScreenTest, PlayLoopsASeamlessSineAtTheTargetAndTheCurvesLoudness)
{
    // The last note heard must not take the target over.
    screen->SetAutoSelect(Orv::ToggleButton::kUp);
    screen->SetDesiredFrequency(441.0f);
    Object<Orv::ToggleButton>("Play")->SetState(Orv::ToggleButton::kDown);
    screen->PlayReferenceTone(true);
    EXPECT_EQ(PlaybackBufferInstance().Length(), 441000u) << "100-sample periods fill 10 s";
    // The configuration's curve: 19 dB at 500 Hz, 22 dB at 200 Hz.
    const float decibels = 22.0f + (441.0f - 200.0f) / 300.0f * (19.0f - 22.0f);
    // Decibels become amplitude by 10^(dB/20), then divided by 30: 10^0.9795 is about 9.54, and
    // /30 is about 0.318.
    const float gain = static_cast<float>(std::pow(10.0, decibels * 0.05)) / 30.0f;

    std::vector<float> heard = Heard(2.0);
    ASSERT_GT(heard.size(), 44100u);
    heard.resize(heard.size() - 4410);  // the recording may stop mid-buffer
    EXPECT_NEAR(MedianFrequency(heard), 441.0, 0.05);
    EXPECT_NEAR(rig::Peak(heard), gain, 0.01);
    EXPECT_LE(Jumps(heard, 441.0, gain), 4) << "more than a dropped stretch or two";

    // A new target while playing changes the tone.
    screen->SetDesiredFrequency(220.0f);
    // Gives the new tone time to reach the speakers before recording starts.
    PumpFor(1.0);
    heard = Heard(2.0);
    ASSERT_GT(heard.size(), 44100u);
    heard.erase(heard.begin(), heard.begin() + 22050);  // what the monitor still held of the old tone
    heard.resize(heard.size() - 4410);
    // A whole number of samples per loop: within half a cent.
    EXPECT_NEAR(MedianFrequency(heard), 220.0, 0.06);

    Object<Orv::ToggleButton>("Play")->SetState(Orv::ToggleButton::kUp);
    screen->PlayReferenceTone(false);
    // Only a value of 1 counts as active, so any other value passes as stopped.
    EXPECT_NE(AudioIOInstance().GetOutputStream().IsActive(), 1);
}

// The longest run of silence (samples) after the first sound.
std::size_t LongestSilence(const std::vector<float>& samples)
{
    // Samples under 1e-3 in magnitude count as silent; any louder sample resets the run.
    constexpr float kSilent = 1e-3f;
    std::size_t longest = 0;
    std::size_t run = 0;
    for (float s : samples) {
        run = std::abs(s) < kSilent ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST_F(TunerScreenTest, ANewTargetWhileTheTonePlaysLeavesNoGap)
{
    screen->SetAutoSelect(Orv::ToggleButton::kUp);
    screen->SetDesiredFrequency(441.0f);
    Object<Orv::ToggleButton>("Play")->SetState(Orv::ToggleButton::kDown);
    screen->PlayReferenceTone(true);
    // Waits until the speakers carry the tone, so the rebuilds happen while sound is already
    // playing.
    ASSERT_TRUE(PollUntil([] { return !Heard(0.5).empty(); }, 10000, 10)) << "the tone did not start";

    // Targets with loops of a whole 10 s and of a few periods: both are rebuilt while the old one plays.
    std::future<std::vector<float>> recording = std::async(std::launch::async, [] { return Heard(3.0); });
    PumpFor(1.0);
    screen->SetDesiredFrequency(20.0f);
    PumpFor(0.5);
    screen->SetDesiredFrequency(220.0f);
    std::vector<float> heard = recording.get();
    ASSERT_GT(heard.size(), 2 * 44100u);
    heard.resize(heard.size() - 4410);  // the recording may stop mid-buffer
    // 20 Hz at its quietest crosses zero in well under a millisecond; a gap is longer.
    EXPECT_LT(LongestSilence(heard), 44u) << "a gap in the tone while it was rebuilt";
    // Only the final half second is compared, which comes after the last change.
    const std::vector<float> last(heard.end() - 22050, heard.end());
    EXPECT_NEAR(MedianFrequency(last), 220.0, 0.5) << "the last target is not what plays";

    Object<Orv::ToggleButton>("Play")->SetState(Orv::ToggleButton::kUp);
    screen->PlayReferenceTone(false);
}

TEST(ReferenceTone, LoopLengthAndGainFollowTheFrequencyAndTheCurve)
{
    // A buffer of its own with no curve assigned, so the gain is a flat 1/30.
    PlaybackBuffer buffer;
    struct Case {
        float hertz;
        std::size_t length;
    };
    // 441 Hz repeats after 100 samples; 20 Hz has no period below 1000 samples: a plain 10 s.
    for (const Case& c : {Case{441.0f, 441000u}, Case{20.0f, 441000u}, Case{1.0f, 441000u}}) {
        SCOPED_TRACE(c.hertz);
        BuildReferenceTone(buffer, c.hertz);
        EXPECT_EQ(buffer.Length(), c.length);
        EXPECT_NEAR(rig::Peak(buffer.Samples()), 1.0f / 30.0f, 1e-4) << "an empty curve is 0 dB";
    }
    // The seam: the loop's last sample runs on into its first as the sine does everywhere else.
    for (float hertz : {441.0f, 110.0f, 146.83f, 1000.0f, 20.0f}) {
        SCOPED_TRACE(hertz);
        BuildReferenceTone(buffer, hertz);
        const std::vector<float>& s = buffer.Samples();
        // Three samples on each side of the loop point. No step may exceed what the sine's slope
        // allows, checked against the buffer's own peak.
        const std::vector<float> seam{s[s.size() - 3], s[s.size() - 2], s[s.size() - 1], s[0], s[1], s[2]};
        EXPECT_EQ(Jumps(seam, hertz, rig::Peak(s)), 0);
    }
    // 550 Hz lies 450/900 of the way from 100 to 1000 Hz, so the curve gives 25 dB, halfway from
    // 20 to 30.
    buffer.LoudnessCurve().Assign({{100.0f, 20.0f}, {1000.0f, 30.0f}});
    BuildReferenceTone(buffer, 550.0f);
    EXPECT_NEAR(rig::Peak(buffer.Samples()), 0.593f, 0.002) << "25 dB: 17.78 of 30";
}

TEST_F(TunerScreenTest, SettingsAreKeptAcrossScreensAndDamagedOnesFallBack)
{
    // Every choice is moved off its default. The shared configuration is then overwritten while
    // the screen is closed, so only the profile can bring the choices back.
    screen->OnInstrumentChanged("BASS");
    screen->OnTransposeChanged("Eb");
    screen->OnInputChanged("LINE");
    screen->SetAutoSelect(Orv::ToggleButton::kUp);
    screen->SetThreshold(17);
    screen->SetDesiredFrequency(98.0f);
    Close();
    AppConfigInstance().Frequency = 440.0f;
    AppConfigInstance().Threshold = 5;
    Open();
    EXPECT_EQ(Choice("INST"), "BASS");
    EXPECT_EQ(Choice("TRANS"), "Eb");
    EXPECT_EQ(Choice("INPUT"), "LINE");
    EXPECT_EQ(State("AutoSelect"), Orv::ToggleButton::kUp);
    EXPECT_EQ(AppConfigInstance().Threshold, 17);
    EXPECT_FLOAT_EQ(Target(), 98.0f);
    EXPECT_EQ(TargetText(), "98.00");

    Close();
    {
        // Every value is damaged: not a number, an unknown instrument, empty names, a toggle value
        // of 7, a non-numeric threshold. The target shows 440, automatic selection is on, and the
        // threshold keeps the 5 set before opening.
        std::ofstream damaged(ProfilePath());
        damaged << "[Tuner Settings]\nFrequency=nan\nInstrument=HARP\nStyle=\nTranspose=\nInput=\n"
                   "AutoSelect=7\nThreshold=lots\n";
    }
    AppConfigInstance().Threshold = 5;
    Open();
    EXPECT_FLOAT_EQ(Target(), 440.0f);
    EXPECT_EQ(State("AutoSelect"), Orv::ToggleButton::kDown);
    EXPECT_EQ(AppConfigInstance().Threshold, 5);
    EXPECT_EQ(screen->GetNoteButtons().size(), 6u) << "an unknown instrument keeps the guitar's notes";

    Close();
    {
        std::ofstream outOfRange(ProfilePath());
        // A frequency above the 6645 ceiling is not taken, and a profile without an input leaves
        // the microphone.
        outOfRange << "[Tuner Settings]\nFrequency=9000\n";
    }
    Open();
    EXPECT_FLOAT_EQ(Target(), 440.0f);
    EXPECT_EQ(Choice("INPUT"), "MIC") << "no saved input: the microphone";
}

TEST_F(TunerScreenTest, StandbyStopsTheCaptureAndSwitchingScreensStopsAllSound)
{
    EXPECT_TRUE(AudioIOInstance().IsCaptureRunning());
    // Each slot is called by hand after its toggle's state is set.
    Object<Orv::ToggleButton>("Standby")->SetState(Orv::ToggleButton::kDown);
    screen->StandbyActiveSlot(nullptr, Object<Orv::ToggleButton>("Standby"));
    EXPECT_FALSE(AudioIOInstance().IsCaptureRunning());
    Object<Orv::ToggleButton>("Standby")->SetState(Orv::ToggleButton::kUp);
    screen->StandbyActiveSlot(nullptr, Object<Orv::ToggleButton>("Standby"));
    EXPECT_TRUE(AudioIOInstance().IsCaptureRunning());

    Object<Orv::ToggleButton>("Play")->SetState(Orv::ToggleButton::kDown);
    screen->PlayActiveSlot(nullptr, Object<Orv::ToggleButton>("Play"));
    EXPECT_EQ(AudioIOInstance().GetOutputStream().IsActive(), 1);
    // Leaving the screen raises both toggles and stops both output and capture, without asking any
    // question.
    screen->SwitchClickedSlot(nullptr, nullptr);
    EXPECT_EQ(State("Play"), Orv::ToggleButton::kUp);
    EXPECT_EQ(State("Standby"), Orv::ToggleButton::kUp);
    EXPECT_NE(AudioIOInstance().GetOutputStream().IsActive(), 1);
    EXPECT_FALSE(AudioIOInstance().IsCaptureRunning());
    screen->SetStandby(false);
    EXPECT_TRUE(messages.empty());
}

TEST_F(TunerScreenTest, TheAboutWindowShowsTheVersionAfterItsLabel)
{
    // A loader and window of its own, built from the same document and separate from the
    // fixture's.
    XMLLoadSave loader;
    TiXmlElement* root = loader.LoadXMLFileOrThrow("XML/Tuner.xml", nullptr, false);
    AboutWindow about(loader.GetChild(root, "AboutWindow"));
    auto* version = about.GetXMLObject<Orv::Text>("Version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetText(), "quoril Tuner v" + AppConfigInstance().Version);
}

// Clicks at a point of the about window, once it is on screen.
void ClickInAboutWindow(int x, int y)
{
    // Looks for a visible window whose title is exactly the about window's, up to 100 tries 100 ms
    // apart, about ten seconds in all.
    std::string id;
    for (int i = 0; i < 100 && id.empty(); ++i) {
        id = ToolOutput("xdotool search --onlyvisible --name '^About quoril Tuner$' 2>/dev/null | head -1");
        if (id.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The tool's trailing newline is trimmed. If no window was found, the id stays empty and no
    // click is made.
    id.erase(id.find_last_not_of("\n") + 1);
    if (id.empty())
        return;
    // The mouse moves in the window's own coordinates, waits 0.3 s, then clicks the left button.
    ToolOutput("xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) +
               " sleep 0.3 click 1");
}

TEST_F(TunerScreenTest, TheAboutWindowOpensTwiceAndItsHelpStartsTheDesktopsHandler)
{
    // A fake xdg-open placed first on PATH appends its arguments to a file instead of opening
    // anything.
    TempFolder bin;
    const std::string record = bin.Path() + "/opened.txt";
    {
        std::ofstream opener(bin.Path() + "/xdg-open");
        opener << "#!/bin/sh\necho \"$@\" >> '" << record << "'\n";
    }
    // The script must be executable for the shell to run it.
    fs::permissions(bin.Path() + "/xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH");
    setenv("PATH", (bin.Path() + ":" + oldPath).c_str(), 1);

    // The window's buttons (340 x 190): HELP at 40..160, CLOSE at 180..300, both 138..172 high.
    std::thread user([] {
        ClickInAboutWindow(100, 155);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ClickInAboutWindow(240, 155);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        ClickInAboutWindow(240, 155);
    });
    screen->HelpActiveSlot(nullptr, nullptr);
    screen->HelpActiveSlot(nullptr, nullptr);
    user.join();
    // PATH is restored, so later tests find the real handler.
    setenv("PATH", oldPath.c_str(), 1);

    // The handler runs outside this process, so its file may appear late.
    EXPECT_TRUE(RunUntil([&] { return fs::exists(record); }, 5));
    std::ifstream opened(record);
    std::string line;
    std::getline(opened, line);
    // Only the first recorded line is read: the page from the HELP click.
    EXPECT_EQ(line, std::string(kProgramDir) + "/Help/Tuner.html");
    EXPECT_TRUE(fs::exists(line)) << "the help page is installed beside the documents";
}

TEST(ShellLaunch, AMissingFileIsNotStarted)
{
    // A path that does not exist reports failure with the generic message.
    const ShellLaunchResult result = ShellLaunch("/no/such/help.html");
    EXPECT_FALSE(result.success);
    ASSERT_TRUE(result.message);
    EXPECT_EQ(*result.message, "Could not start - unknown error?!");
}

} // namespace
