// The application window built from the program's own documents, both screens alive together as
// in the program, on the rig's sound server (SDL's dummy video driver: nothing here is looked at):
// the choices the screens keep in the profile and the notes the tuner offers.
#include "app/AppMenuButton.h"
#include "app/AppRegistration.h"
#include "app/MetronomeLayout.h"
#include "app/TunerLayout.h"
#include "audio/AnalysisEngine.h"
#include "framework/AppWindow.h"
#include "framework/Signals.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "framework/xml/XMLLoadSave.h"
#include "model/AppConfig.h"
#include "model/ProfileSettings.h"
#include "platform/EventLoop.h"
#include "tests/support/DocumentFolders.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RigAudio.h"
#include "tests/support/TestSignals.h"
#include "vis/SampleVis.h"
#include "vis/TuneVis.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class AppWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_AUDIO_RIG();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        StartVideo();
        UseTheProgramsFolders();
        RegisterApplicationClasses();
        RegisterFrameworkClasses();
        std::filesystem::remove(ProfileSettingsInstance().GetPath());
    }

    // The application window with its two screens, connected and told it is ready, as when it opens.
    void Build()
    {
        TiXmlElement* root = m_loader.LoadXMLFile("XML/Tuner.xml", nullptr, false);
        ASSERT_NE(root, nullptr);
        window = std::make_unique<Orv::AppWindow>(m_loader.GetChild(root, "TunerApp"));
        tuner = window->GetXMLObject<TunerLayout>("Tuner");
        metronome = window->GetXMLObject<MetronomeLayout>("Metronome");
        ASSERT_NE(tuner, nullptr);
        ASSERT_NE(metronome, nullptr);
        Orv::Signal::ConnectXMLSlots connect;
        window->Broadcast(connect);
        Orv::Signal::ObjectReady ready;
        window->Broadcast(ready);
    }

    // The window and every object in it go, the screens saving their choices.
    void Close()
    {
        window.reset();
        tuner = nullptr;
        metronome = nullptr;
    }

    template <class T>
    T& Get(Orv::GuiObject* screen, const std::string& name)
    {
        T* object = screen->GetXMLObject<T>(name);
        if (object == nullptr)
            throw std::runtime_error("no " + name);
        return *object;
    }

    std::unique_ptr<Orv::AppWindow> window;
    TunerLayout* tuner = nullptr;
    MetronomeLayout* metronome = nullptr;

private:
    XMLLoadSave m_loader;
};

// A text short enough to read in a failure message.
std::string Shortened(const std::string& text)
{
    constexpr std::size_t kShown = 40;
    return text.size() <= kShown ? text : text.substr(0, kShown) + "... (" + std::to_string(text.size()) + " bytes)";
}

void Click(Vis& vis)
{
    Orv::Signal::MouseClick click(10, 10);
    vis.Emit(click);
}

TEST_F(AppWindowTest, AStoredNameTheConfigurationLacksShowsTheFirstEntryAndIsNotSavedBack)
{
    const std::string huge(1 << 20, 'W');
    struct Case {
        const char* key;
        std::string stored;
        bool onTuner;
        const char* button;
        const char* shown;  // and saved
    };
    const Case cases[] = {
        {"Instrument", "UKULELE", true, "INST", "GUITAR"},
        {"Instrument", huge, true, "INST", "GUITAR"},
        {"Instrument", "guitar", true, "INST", "GUITAR"},
        {"Style", "FLAMENCO", true, "STYLE", "STANDARD"},
        {"Style", huge, true, "STYLE", "STANDARD"},
        {"Transpose", "C#", true, "TRANS", "NONE"},
        {"Transpose", huge, true, "TRANS", "NONE"},
        {"Input", "SPDIF", true, "INPUT", "MIC"},
        {"Input", huge, true, "INPUT", "MIC"},
        {"Accent", "ACCENT: 9", false, "ACCENT", "ACCENT: 4"},
        {"Accent", huge, false, "ACCENT", "ACCENT: 4"},
        {"Output", "GONG", false, "OUTPUT", "TONE"},
        {"Output", huge, false, "OUTPUT", "TONE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored.substr(0, 20));
        std::filesystem::remove(ProfileSettingsInstance().GetPath());
        ASSERT_TRUE(ProfileSettingsInstance().SetString(c.key, c.stored));
        ASSERT_NO_FATAL_FAILURE(Build());
        Orv::GuiObject* screen = c.onTuner ? static_cast<Orv::GuiObject*>(tuner) : metronome;
        EXPECT_EQ(Shortened(Get<AppMenuButton>(screen, c.button).GetButtonText()), c.shown);
        // The guitar's six strings, each with its frequency, and automatic choice finds them.
        ASSERT_EQ(tuner->GetNoteButtons().size(), 6u);
        for (const auto& button : tuner->GetNoteButtons())
            EXPECT_GT(button.second, 0.0f) << button.first->GetName();
        Close();
        EXPECT_EQ(Shortened(ProfileSettingsInstance().GetString(c.key, "")), c.shown);
    }
}

TEST_F(AppWindowTest, AViewChosenOnEitherScreenSurvivesBothScreensGoing)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    Click(Get<SampleVis>(tuner, "SampleVis"));
    EXPECT_EQ(Get<SampleVis>(tuner, "SampleVis").GetCurrentIndex(), SampleVis::Spectrum);
    Close();
    EXPECT_EQ(ProfileSettingsInstance().GetInt("SampleVis", -7), SampleVis::Spectrum);

    ASSERT_NO_FATAL_FAILURE(Build());
    EXPECT_EQ(Get<SampleVis>(tuner, "SampleVis").GetCurrentIndex(), SampleVis::Spectrum);
    auto& onMetronome = Get<MetronomeSampleVis>(metronome, "MetronomeSampleVis");
    EXPECT_EQ(onMetronome.GetCurrentIndex(), SampleVis::Spectrum);
    Click(onMetronome);
    Click(onMetronome);
    Close();
    EXPECT_EQ(ProfileSettingsInstance().GetInt("SampleVis", -7), SampleVis::Curtain);

    // The latest choice wins, whichever screen made it.
    ASSERT_NO_FATAL_FAILURE(Build());
    Click(Get<MetronomeSampleVis>(metronome, "MetronomeSampleVis"));
    Click(Get<SampleVis>(tuner, "SampleVis"));
    Close();
    EXPECT_EQ(ProfileSettingsInstance().GetInt("SampleVis", -7), SampleVis::Blank);
}

// Another instance that hangs holding the settings: the screens and views waited for it once per
// key as the window went, about a minute, and the program did not end in time.
TEST_F(AppWindowTest, ClosingWhileAnotherInstanceHangsHoldingTheSettingsWaitsForItOnce)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    const std::string path = ProfileSettingsInstance().GetPath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const int holder = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    const unsigned failedBefore = ProfileSettingsInstance().GetFailedWrites();
    const auto start = std::chrono::steady_clock::now();
    Close();
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    close(holder);
    // Key by key it waited thirteen whole patiences; once, and briefly for each later save, leaves
    // ample room for the window's own teardown on a busy machine.
    EXPECT_LT(waited.count(), 6 * ProfileFile::kLockPatience.count());
    EXPECT_GT(ProfileSettingsInstance().GetFailedWrites(), failedBefore);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Names and frequencies of a style's notes as the fret display holds them.
std::map<float, std::string> Notes(const std::vector<std::pair<const char*, float>>& notes)
{
    std::map<float, std::string> map;
    for (const auto& note : notes)
        map[note.second] = note.first;
    return map;
}

TEST_F(AppWindowTest, TheFretDisplayAndTheTopFrequencyFollowTheInstrumentStyleAndTransposition)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    const TuneVis& display = Get<TuneVis>(tuner, "TuneVis");
    EXPECT_EQ(display.GetFretNotes(), Notes({{"E2", 82.41f}, {"A2", 110.0f}, {"D3", 146.83f}, {"G3", 196.0f},
                                             {"B3", 246.94f}, {"E4", 329.63f}}));
    EXPECT_EQ(AppConfigInstance().MaxFrequency, 380) << "E4 329.63 Hz + 50, rounded";

    tuner->OnInstrumentChanged("BASS");
    EXPECT_EQ(display.GetFretNotes(), Notes({{"E1", 41.2f}, {"A1", 55.0f}, {"D2", 73.42f}, {"G2", 98.0f}}));
    EXPECT_EQ(AppConfigInstance().MaxFrequency, 148);

    tuner->OnInstrumentChanged("GUITAR");
    tuner->OnStyleChanged("DROP D");
    EXPECT_EQ(display.GetFretNotes(), Notes({{"D2", 73.42f}, {"A2", 110.0f}, {"D3", 146.83f}, {"G3", 196.0f},
                                             {"B3", 246.94f}, {"E4", 329.63f}}));

    // Three steps down the note table: names and frequencies both move.
    tuner->OnTransposeChanged("Eb");
    EXPECT_EQ(display.GetFretNotes(), Notes({{"B1", 61.74f}, {"F#2", 92.5f}, {"B2", 123.47f}, {"E3", 164.81f},
                                             {"G#3", 207.65f}, {"C#4", 277.18f}}));
    EXPECT_EQ(AppConfigInstance().MaxFrequency, 327) << "C#4 277.18 Hz + 50, rounded";

    // A style the instrument lacks keeps what is shown.
    tuner->OnStyleChanged("NO SUCH STYLE");
    EXPECT_EQ(display.GetFretNotes().size(), 6u);
    tuner->OnTransposeChanged("NONE");
    Close();
}

// A sine of that frequency as the capture chain hands the analysis its windows (11025 Hz).
std::vector<float> AnalysisWindow(double hertz)
{
    return test_signals::Sine(hertz, AudioFormat::kAnalysisRate, AnalysisEngine::kWindowLength, 0.5);
}

TEST_F(AppWindowTest, AllNotesFollowsEveryNoteTheTunerReadsToItsEnds)
{
    FakeClock clock(1000000);
    ASSERT_NO_FATAL_FAILURE(Build());
    tuner->SetStandby(true);  // only the windows fed here arrive
    tuner->OnInstrumentChanged("CHROMATIC");
    ASSERT_EQ(Get<AppMenuButton>(tuner, "STYLE").GetButtonText(), "ALL NOTES");
    AnalysisEngine& engine = AnalysisEngineInstance();
    struct Case {
        const char* note;
        float hertz;  // the configuration's
    };
    // The lowest note the tables hold up to the highest a sine is read as (above it the analysis
    // reads an alias), the bass's and the former ends among them.
    const Case cases[] = {{"C0", 16.35f},  {"E1", 41.2f},    {"B1", 61.74f},   {"C2", 65.41f},   {"A4", 440.0f},
                          {"B5", 987.77f}, {"C6", 1046.5f},  {"C7", 2093.0f},  {"E8", 5274.04f}, {"C0", 16.35f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const std::vector<float> window = AnalysisWindow(c.hertz);
        // The jump filter takes a new note once a few windows agree.
        for (int pass = 0; pass < 20 && AppConfigInstance().Frequency != c.hertz; ++pass) {
            engine.SetSamples(window.data(), static_cast<int>(window.size()));
            clock.Advance(60);
            tuner->Update(nullptr, nullptr);
        }
        EXPECT_FLOAT_EQ(AppConfigInstance().Frequency, c.hertz);
        Orv::GuiObject* focused = tuner->GetFocusedNote();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(tuner->GetNoteButtons().at(focused), c.hertz);
    }
    EXPECT_EQ(AppConfigInstance().MaxFrequency, 5324) << "E8 + 50 Hz";
    Close();
}

} // namespace
