// The metronome screen as the program builds it: the application window from the real
// XML/Tuner.xml in the program's folder, on the rig's sound server (SDL's dummy video driver:
// nothing here is looked at).
#include "app/MetronomeLayout.h"

#include "app/AppMenuButton.h"
#include "app/AppRegistration.h"
#include "app/ComboBox.h"
#include "app/TunerLayout.h"
#include "audio/AudioIO.h"
#include "audio/PlaybackBuffer.h"
#include "audio/RecordBuffer.h"
#include "audio/SoundFile.h"
#include "framework/AppWindow.h"
#include "framework/OrvWnd.h"
#include "framework/Signals.h"
#include "framework/Window.h"
#include "framework/widgets/EditBox.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "framework/widgets/LargeFocusContainer.h"
#include "framework/widgets/MessageBoxA.h"
#include "framework/widgets/ObjectSlider.h"
#include "framework/widgets/Text.h"
#include "framework/widgets/ToggleButton.h"
#include "framework/xml/DocMap.h"
#include "framework/xml/XMLLoadSave.h"
#include "model/AppConfig.h"
#include "model/ProfileSettings.h"
#include "platform/EventLoop.h"
#include "platform/MixerBackend.h"
#include "platform/NativeWindow.h"
#include "tests/support/BeatOnsets.h"
#include "tests/support/DocumentFolders.h"
#include "tests/support/FakeClock.h"
#include "tests/support/PollUntil.h"
#include "tests/support/RigAudio.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ToolOutput.h"
#include "vis/MetronomeVis.h"
#include "vis/ObjectSliderVis.h"
#include "vis/TuneVis.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Samples per beat at 44100 per second: 120 bpm gives 0.5 s, or 22050 samples, and 60 bpm gives
// 44100.
constexpr std::size_t kBeatAt120 = 22050;
constexpr std::size_t kBeatAt60 = 44100;
// A loaded machine may make the player or the recorder drop samples once or twice a test.
constexpr std::size_t kMaxDroppedStretches = 2;
// The most milliseconds of any sound file LoadSoundFile is asked to read.
constexpr float kLongestSoundMs = 10000;

void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class MetronomeLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dummy driver builds the real window without a screen; audio tests below still use
        // the rig's sound server.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        StartVideo();
        UseTheProgramsFolders();
        // As the program registers them: the application's types first.
        RegisterApplicationClasses();
        RegisterFrameworkClasses();
        // Deleting the saved profile makes each test start as on first run, which the
        // fresh-profile test depends on.
        std::filesystem::remove(ProfileSettingsInstance().GetPath());
    }

    void TearDown() override
    {
        // Releases Play, stops playback and recording and restores the input handler while the
        // screen still exists, before the window is destroyed.
        if (window) {
            if (auto* play = screen->GetXMLObject<Orv::ToggleButton>("Play"))
                play->SetState(Orv::ToggleButton::kUp);
            screen->Play(false);
            screen->Record(false);
            AudioIOInstance().RestoreInputHandler();
        }
        window.reset();
    }

    // The application window with its screens, connected and told it is ready, as when it opens.
    void Build(const std::string& document = "XML/Tuner.xml")
    {
        TiXmlElement* root = m_loader.LoadXMLFile(document, nullptr, false);
        ASSERT_NE(root, nullptr);
        // The window is built from the TunerApp element under the document's root.
        window = std::make_unique<Orv::AppWindow>(m_loader.GetChild(root, "TunerApp"));
        screen = window->GetXMLObject<MetronomeLayout>("Metronome");
        ASSERT_NE(screen, nullptr);
        Orv::Signal::ConnectXMLSlots connect;
        // Slots are connected before the ready broadcast, as when the program opens the window.
        window->Broadcast(connect);
        Ready();
    }

    // Only the first ready after Build restores stored values, so calling this again must leave
    // the tempo alone.
    void Ready()
    {
        Orv::Signal::ObjectReady ready;
        window->Broadcast(ready);
    }

    template <class T>
    T& Get(const std::string& name)
    {
        // Throwing instead of returning null makes a missing control fail the test with its name.
        T* object = screen->GetXMLObject<T>(name);
        if (object == nullptr)
            throw std::runtime_error("no " + name + " on the metronome screen");
        return *object;
    }

    std::string Label(const std::string& name) { return Get<AppMenuButton>(name).GetButtonText(); }
    std::string Title() { return Get<Orv::Text>("VisTitle").GetText(); }
    std::string Field() { return Get<Orv::EditBox>("DesiredBpm").GetEditText(); }

    // The names of a list's rows, the background left out.
    std::vector<std::string> Rows(const std::string& combo)
    {
        std::vector<std::string> names;
        for (Orv::GuiObject* child : Get<ComboBox>(combo).GetChildren())
            if (child->GetName() != "Background")
                names.push_back(child->GetName());
        return names;
    }

    void Choose(const std::string& combo, const std::string& entry)
    {
        // Emits Activate on the row with that name, as a click would; the "Background" row is
        // chosen this way too.
        for (Orv::GuiObject* child : Get<ComboBox>(combo).GetChildren())
            if (child->GetName() == entry) {
                Orv::Signal::Activate activate;
                child->Emit(activate);
                return;
            }
        ADD_FAILURE() << "no entry " << entry << " in " << combo;
    }

    // Clicks the container's child that holds the preset button labelled name.
    void ChoosePreset(const std::string& name)
    {
        // Each preset button sits inside an AspectPreservingContainer, and the signal is emitted
        // on that wrapper, the container's direct child.
        for (Orv::GuiObject* child : Get<Orv::LargeFocusContainer>("PresetContainer").GetChildren()) {
            auto* wrapper = dynamic_cast<Orv::AspectPreservingContainer*>(child);
            auto* button = wrapper ? dynamic_cast<AppMenuButton*>(wrapper->GetWrapped()) : nullptr;
            if (button != nullptr && button->GetButtonText() == name) {
                Orv::Signal::Activate activate;
                child->Emit(activate);
                return;
            }
        }
        ADD_FAILURE() << "no preset " << name;
    }

    void Type(const std::string& text)
    {
        // Sends the edit box's signal carrying the text, as if the user had typed it.
        Orv::Signal::EditBoxSignal edited(text);
        Get<Orv::EditBox>("DesiredBpm").Emit(edited);
    }

    // A click on a toggle: it flips, then the screen's slot runs.
    void Click(const std::string& toggle)
    {
        Orv::Signal::Activate activate;
        Get<Orv::ToggleButton>(toggle).Emit(activate);
    }

    FakeClock clock;
    std::unique_ptr<Orv::AppWindow> window;
    MetronomeLayout* screen = nullptr;

private:
    XMLLoadSave m_loader;
};

TEST_F(MetronomeLayoutTest, TheRealScreenHoldsEveryControlWithItsChoicesInDocumentOrder)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    // The accent rows come in document order, one through seven beats.
    EXPECT_EQ(Rows("AccentCombo"), (std::vector<std::string>{"ACCENT: 1", "ACCENT: 2", "ACCENT: 3", "ACCENT: 4",
                                                              "ACCENT: 5", "ACCENT: 6", "ACCENT: 7"}));
    const std::vector<std::string> sounds = Rows("OutputCombo");
    ASSERT_GE(sounds.size(), 3u);
    EXPECT_EQ(sounds.front(), "TONE");
    // On a fresh profile the buttons show four beats and the TONE sound.
    EXPECT_EQ(Label("ACCENT"), "ACCENT: 4");
    EXPECT_EQ(Label("OUTPUT"), "TONE");
    for (const char* name : {"VisFreq", "VisTitle"})
        EXPECT_NE(screen->GetXMLObject<Orv::Text>(name), nullptr) << name;
    for (const char* name : {"VolumeInput", "VolumeOutput"})
        EXPECT_NE(screen->GetXMLObject<Orv::ObjectSlider>(name), nullptr) << name;
    for (const char* name : {"Play", "Record"})
        EXPECT_NE(screen->GetXMLObject<Orv::ToggleButton>(name), nullptr) << name;

    // One button per preset, each labelled with its preset's name, and each preset a tempo.
    std::vector<std::string> presets;
    // Every wrapped object must be an AppMenuButton, and the labels must match the stored presets
    // name for name and in order.
    for (Orv::GuiObject* object : Get<Orv::LargeFocusContainer>("PresetContainer").GetWrappedObjects()) {
        auto* button = dynamic_cast<AppMenuButton*>(object);
        ASSERT_NE(button, nullptr);
        presets.push_back(button->GetButtonText());
    }
    ASSERT_FALSE(presets.empty());
    std::vector<std::string> stored;
    screen->GetConfig().ForEachPreset([&stored](const std::string& name, int bpm) {
        stored.push_back(name);
        EXPECT_GE(bpm, MetronomeSound::kMinBpm) << name;
        EXPECT_LE(bpm, MetronomeSound::kMaxBpm) << name;
    });
    EXPECT_EQ(presets, stored);

    // Every sample sound is a pair of files the build made beside the documents: a normal and a
    // different accented beat, each shorter than the shortest beat a preset plays.
    AudioEntry entry;
    int samples = 0;
    for (const std::string& name : sounds) {
        // TONE and SAMPLE are left out here; every other name must name a pair of sound files.
        if (name == "TONE" || name == "SAMPLE")
            continue;
        SCOPED_TRACE(name);
        ASSERT_TRUE(screen->GetConfig().GetSamples().FindEntry(name, entry));
        std::vector<float> normal;
        std::vector<float> accent;
        LoadSoundFile(std::string(TUNER_PROGRAM_DIR "/") + entry.GetNormal(), normal, kLongestSoundMs, MetronomeSound::kRate);
        LoadSoundFile(std::string(TUNER_PROGRAM_DIR "/") + entry.GetAccent(), accent, kLongestSoundMs, MetronomeSound::kRate);
        EXPECT_FALSE(normal.empty());
        EXPECT_FALSE(accent.empty());
        EXPECT_NE(normal, accent);
        // A beat shorter than kRate / 4 samples, a quarter second, fits inside the shortest preset
        // beat.
        EXPECT_LT(normal.size(), MetronomeSound::kRate / 4u);
        ++samples;
    }
    EXPECT_GE(samples, 2);
}

// Put into an about window: says which element the window was built from, and closes the window
// as the window manager would, once it runs.
class AboutProbe : public Orv::GridLayout {
public:
    // Static, because the framework builds the probe itself, so the test can only read what it
    // opened through a shared field; it is cleared before each click.
    static std::string s_opened;

    explicit AboutProbe(TiXmlElement* element) : Orv::GridLayout(element, false)
    {
        // Attribute gives null when From is absent, which becomes an empty string.
        s_opened = element->Attribute("From") ? element->Attribute("From") : "";
        Orv::ConnectSignal<Orv::Signal::ObjectReady>(this, &AboutProbe::OnReady, this, nullptr);
    }

private:
    void OnReady(Orv::Signal::Base*, Orv::GuiObject*)
    {
        auto* window = dynamic_cast<Orv::Window*>(GetHostWindowObject());
        // Closing is pushed as an SDL window-close event for the probe's own native window, so the
        // about window shuts once the event loop runs it.
        if (window && window->GetHostWindow() && window->GetHostWindow()->GetNative())
            sdl_events::PushWindowClose(window->GetHostWindow()->GetNative()->GetSdlId());
    }
};

std::string AboutProbe::s_opened;

// A copy of the program's Tuner.xml in folder whose "AboutWindow" elements each hold a probe that
// names where the element stands; returns its path.
std::string TunerDocumentWithProbes(const std::string& folder)
{
    TiXmlDocument document(TUNER_PROGRAM_DIR "/XML/Tuner.xml");
    if (!document.LoadFile())
        throw std::runtime_error("XML/Tuner.xml does not load");
    const auto addProbe = [](TiXmlElement* about, const char* from) {
        if (about == nullptr)
            return;
        TiXmlElement holder("CreateObject");
        holder.SetAttribute("Name", "Probe");
        for (const char* attribute : {"XPos", "YPos", "Width", "Height"})
            holder.SetAttribute(attribute, "0px");
        TiXmlElement probe("AboutProbe");
        probe.SetAttribute("From", from);
        holder.InsertEndChild(probe);
        about->InsertEndChild(holder);
    };
    TiXmlElement* root = document.RootElement();
    // The probe under the root's AboutWindow reports "document root"; those inside screens report
    // their layout element's tag, such as "MetronomeLayout".
    addProbe(root->FirstChildElement("AboutWindow"), "document root");
    for (TiXmlElement* screen = root->FirstChildElement("TunerApp")->FirstChildElement("CreateObject"); screen;
         screen = screen->NextSiblingElement("CreateObject"))
        for (TiXmlElement* layout = screen->FirstChildElement(); layout; layout = layout->NextSiblingElement())
            addProbe(layout->FirstChildElement("AboutWindow"), layout->Value());
    const std::string path = folder + "/Tuner.xml";
    if (!document.SaveFile(path))
        throw std::runtime_error("cannot write " + path);
    return path;
}

TEST_F(MetronomeLayoutTest, EachScreensHelpOpensTheAboutWindowOfItsOwnPlace)
{
    // The probe's tag must be registered before Build, so the factory knows it when the about
    // window's document is read.
    Orv::RegisterClass<AboutProbe>("AboutProbe", "", [](TiXmlElement* element) { return new AboutProbe(element); });
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(Build(TunerDocumentWithProbes(folder.Path())));
    struct Case {
        ScreenLayout* screen;
        const char* opened;
    };
    // The metronome's is its own element's; the tuner's the one at the document's root.
    const Case cases[] = {{screen, "MetronomeLayout"}, {window->GetXMLObject<TunerLayout>("Tuner"), "document root"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.opened);
        ASSERT_NE(test.screen, nullptr);
        // Twice: each click reads the window afresh.
        for (int time = 0; time < 2; ++time) {
            // Cleared before each help, so a second click that opened nothing would show up as an
            // empty string.
            AboutProbe::s_opened.clear();
            test.screen->HelpActiveSlot(nullptr, nullptr);
            EXPECT_EQ(AboutProbe::s_opened, test.opened);
        }
    }
}

TEST_F(MetronomeLayoutTest, AFreshProfileRestores114BeatsPerMinuteAndFourBeatsWithTheFirstSound)
{
    // Values set before Build must be overwritten by the first ready signal's restore.
    AppConfigInstance().Bpm = 77;
    AppConfigInstance().BeatsPerBar = 2;
    ASSERT_NO_FATAL_FAILURE(Build());
    EXPECT_EQ(AppConfigInstance().Bpm, 114);
    EXPECT_EQ(AppConfigInstance().BeatsPerBar, 4);
    EXPECT_EQ(Field(), "114");
    EXPECT_EQ(Label("ACCENT"), "ACCENT: 4");
    EXPECT_EQ(Label("OUTPUT"), "TONE");

    // Only the first ready signal restores.
    Type("150");
    Ready();
    EXPECT_EQ(AppConfigInstance().Bpm, 150);
}

TEST_F(MetronomeLayoutTest, StoredValuesAreRestoredAndDamagedOnesKeptPlayable)
{
    struct Case {
        const char* bpm;
        const char* accent;
        const char* output;
        int expectedBpm;
        int expectedBeats;
        const char* expectedAccent;
        const char* expectedOutput;
    };
    // A tempo below the range clamps to 10 and one above clamps to 5000; unreadable text falls
    // back to 114. An empty output gives TONE, and an accent name the store lacks keeps four
    // beats.
    const Case cases[] = {
        {"90", "ACCENT: 3", "WOOD BLOCK", 90, 3, "ACCENT: 3", "WOOD BLOCK"},
        {"0", "ACCENT: 7", "CLICK", 10, 7, "ACCENT: 7", "CLICK"},
        {"-40", "ACCENT: 1", "TONE", 10, 1, "ACCENT: 1", "TONE"},
        {"99999", "ACCENT: 2", "", 5000, 2, "ACCENT: 2", "TONE"},
        // A name the accent store lacks would give no beats at all: the pattern stays.
        {"120", "accent: 3", "", 120, 4, "ACCENT: 4", "TONE"},
        {"fast", "", "", 114, 4, "ACCENT: 4", "TONE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpm);
        ProfileSettings& profile = ProfileSettingsInstance();
        // Each case sets all three keys before Build, because the previous case's window wrote its
        // own values back when it was reset.
        profile.SetString("Bpm", c.bpm);
        profile.SetString("Accent", c.accent);
        profile.SetString("Output", c.output);
        ASSERT_NO_FATAL_FAILURE(Build());
        EXPECT_EQ(AppConfigInstance().Bpm, c.expectedBpm);
        EXPECT_EQ(Field(), std::to_string(c.expectedBpm));
        EXPECT_EQ(AppConfigInstance().BeatsPerBar, c.expectedBeats);
        EXPECT_EQ(Label("ACCENT"), c.expectedAccent);
        EXPECT_EQ(Label("OUTPUT"), c.expectedOutput);
        window.reset();
    }
}

TEST_F(MetronomeLayoutTest, TheScreenSavesItsTempoPatternAndSoundWhenItGoes)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    Type("133");
    Choose("AccentCombo", "ACCENT: 6");
    Choose("OutputCombo", "CLICK");
    // Destroying the window is what writes the tempo, pattern and sound to the profile.
    window.reset();
    ProfileSettings& profile = ProfileSettingsInstance();
    EXPECT_EQ(profile.GetInt("Bpm", 0), 133);
    EXPECT_EQ(profile.GetString("Accent", ""), "ACCENT: 6");
    EXPECT_EQ(profile.GetString("Output", ""), "CLICK");

    ASSERT_NO_FATAL_FAILURE(Build());
    EXPECT_EQ(AppConfigInstance().Bpm, 133);
    EXPECT_EQ(AppConfigInstance().BeatsPerBar, 6);
    EXPECT_EQ(Label("OUTPUT"), "CLICK");
}

TEST_F(MetronomeLayoutTest, TypedTemposAreClampedAndNamedAfterTheirPreset)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    std::string presetName;
    int presetBpm = 0;
    // Takes the first preset in document order and its tempo.
    screen->GetConfig().ForEachPreset([&](const std::string& name, int bpm) {
        if (presetName.empty()) {
            presetName = name;
            presetBpm = bpm;
        }
    });
    ASSERT_FALSE(presetName.empty());
    ASSERT_TRUE(screen->GetConfig().GetPresetName(presetBpm + 1).empty()) << "the test needs a tempo without preset";

    struct Case {
        std::string typed;
        int bpm;
        std::string title;
    };
    // After "9000" clamps to 5000, the unreadable entries "abc", "", "2.5" and the overflowing
    // number all leave 5000, and the field is reset to show it.
    const Case cases[] = {
        {"7", 10, "CUSTOM"},
        {"9000", 5000, "CUSTOM"},
        {"abc", 5000, "CUSTOM"},
        {"", 5000, "CUSTOM"},
        {"2.5", 5000, "CUSTOM"},
        {"99999999999", 5000, "CUSTOM"},
        {std::to_string(presetBpm), presetBpm, presetName},
        {std::to_string(presetBpm + 1), presetBpm + 1, "CUSTOM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(c.typed);
        EXPECT_EQ(AppConfigInstance().Bpm, c.bpm);
        EXPECT_EQ(Field(), std::to_string(c.bpm));
        EXPECT_EQ(Title(), c.title);
    }
    EXPECT_TRUE(screen->SelectPresetButton(presetName));
    // An empty name and an unknown name select no button and return false.
    EXPECT_FALSE(screen->SelectPresetButton(""));
    EXPECT_FALSE(screen->SelectPresetButton("NO SUCH PRESET"));
}

TEST_F(MetronomeLayoutTest, PresetsSetTheTempoAndAccentPatternsTheBeatsPerBar)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    screen->GetConfig().ForEachPreset([this](const std::string& name, int bpm) {
        SCOPED_TRACE(name);
        ChoosePreset(name);
        EXPECT_EQ(AppConfigInstance().Bpm, bpm);
        EXPECT_EQ(Field(), std::to_string(bpm));
        EXPECT_EQ(Title(), name);
    });
    for (int beats = 1; beats <= 7; ++beats) {
        const std::string name = "ACCENT: " + std::to_string(beats);
        // Each accent choice sets the beats per bar to its number, 1 to 7.
        Choose("AccentCombo", name);
        EXPECT_EQ(AppConfigInstance().BeatsPerBar, beats);
        EXPECT_EQ(Label("ACCENT"), name);
    }
    // The list's own background is no choice.
    Choose("AccentCombo", "Background");
    EXPECT_EQ(Label("ACCENT"), "ACCENT: 7");
    Choose("OutputCombo", "Background");
    EXPECT_EQ(Label("OUTPUT"), "TONE");
}

TEST_F(MetronomeLayoutTest, VisFreqShowsTheTargetFrequencyWhileTheScreenIsVisible)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    screen->SetVisible(true);
    // Only the visible screen copies the frequency into VisFreq, formatted with two decimals and
    // "Hz".
    AppConfigInstance().Frequency = 440.0f;
    clock.Advance(100);
    screen->Update(nullptr, nullptr);
    EXPECT_EQ(Get<Orv::Text>("VisFreq").GetText(), "440.00 Hz");

    AppConfigInstance().Frequency = 329.63f;
    // Hidden, the screen leaves the old 440.00 text in place although the frequency changed.
    screen->SetVisible(false);
    clock.Advance(100);
    screen->Update(nullptr, nullptr);
    EXPECT_EQ(Get<Orv::Text>("VisFreq").GetText(), "440.00 Hz");
}

TEST_F(MetronomeLayoutTest, MovingAVolumeSliderWritesTheMixerAndARefreshDoesNot)
{
    REQUIRE_AUDIO_RIG();
    AudioIO& audio = AudioIOInstance();
    // The speakers' volume is the rig's, which later tests measure at: put back on every way out.
    struct RestoreVolume {
        AudioIO& audio;
        int percent;
        ~RestoreVolume() { audio.SetOutputVolume(percent); }
    } restore{audio, audio.GetOutputVolume()};
    ASSERT_NO_FATAL_FAILURE(Build());
    auto& output = Get<Orv::ObjectSlider>("VolumeOutput");
    output.SetPosition(37);
    // Moving the slider sets the mixer, within 1 percent.
    EXPECT_NEAR(audio.GetOutputVolume(), 37, 1);

    audio.SetOutputVolume(60);
    screen->RefreshVolumes();
    EXPECT_NEAR(output.GetValue(), 60, 1);
    // A refresh that finds the slider where it is already must not swallow the next move.
    screen->RefreshVolumes();
    output.SetPosition(25);
    EXPECT_NEAR(audio.GetOutputVolume(), 25, 1);
}

TEST_F(MetronomeLayoutTest, SwitchingScreensStopsPlaybackAndRecordingAndResetsTheirSwitches)
{
    REQUIRE_AUDIO_RIG();
    ASSERT_NO_FATAL_FAILURE(Build());
    Click("Play");
    Click("Record");
    ASSERT_EQ(Get<Orv::ToggleButton>("Play").GetState(), 1);
    EXPECT_EQ(AudioIOInstance().GetOutputStream().IsActive(), 1);
    // Leaving the screen raises both switches and stops output, while capture keeps running.
    screen->SwitchClickedSlot(nullptr, nullptr);
    EXPECT_EQ(Get<Orv::ToggleButton>("Play").GetState(), 0);
    EXPECT_EQ(Get<Orv::ToggleButton>("Record").GetState(), 0);
    EXPECT_NE(AudioIOInstance().GetOutputStream().IsActive(), 1);
    EXPECT_TRUE(AudioIOInstance().IsCaptureRunning());
}

TEST_F(MetronomeLayoutTest, EveryChangeWhilePlayingRebuildsTheBarAtOnce)
{
    REQUIRE_AUDIO_RIG();
    ASSERT_NO_FATAL_FAILURE(Build());
    PlaybackBuffer& bar = PlaybackBufferInstance();
    Click("Play");
    ASSERT_EQ(AudioIOInstance().GetOutputStream().IsActive(), 1);
    // Each beat is a whole number of milliseconds times 44.1 samples: 60000 / 114 rounds to 526
    // ms, and 526 × 44.1 rounds to 23197.
    EXPECT_EQ(bar.Length(), 4u * 23197u);  // 114 bpm: 526 ms beats

    Choose("AccentCombo", "ACCENT: 3");
    EXPECT_EQ(bar.Length(), 3u * 23197u);
    Type("130");  // 462 ms beats
    // 60000 / 130 rounds to 462 ms, and 462 × 44.1 rounds to 20374 samples per beat, three beats
    // per bar.
    EXPECT_EQ(bar.Length(), 3u * 20374u);
    ChoosePreset("LARGO");  // 50 bpm: 1200 ms beats
    // 60000 / 50 is 1200 ms, and 1200 × 44.1 is 52920 samples, still three beats.
    EXPECT_EQ(bar.Length(), 3u * 52920u);

    // The click's own samples now start the bar.
    Choose("OutputCombo", "CLICK");
    AudioEntry click;
    ASSERT_TRUE(screen->GetConfig().GetSamples().FindEntry("CLICK", click));
    std::vector<float> normal;
    LoadSoundFile(std::string(TUNER_PROGRAM_DIR "/") + click.GetNormal(), normal, kLongestSoundMs,
                  MetronomeSound::kRate);
    // Past the 3 ms fade in of a loaded sound.
    constexpr long kPastFadeIn = 200;
    // Past 200 samples, about 4.5 ms at 44.1 samples per millisecond, the fade-in is over and the
    // bar must equal the click file sample for sample.
    ASSERT_GT(normal.size(), 300u);
    const std::vector<float> start(bar.Samples().begin() + kPastFadeIn, bar.Samples().begin() + kPastFadeIn + 100);
    EXPECT_EQ(start, std::vector<float>(normal.begin() + kPastFadeIn, normal.begin() + kPastFadeIn + 100));
    EXPECT_EQ(AudioIOInstance().GetOutputStream().IsActive(), 1);

    // A second click raises Play and stops the output stream.
    Click("Play");
    EXPECT_NE(AudioIOInstance().GetOutputStream().IsActive(), 1);
}

TEST_F(MetronomeLayoutTest, ATempoTypedWhilePlayingSpacesTheBeatsAnew)
{
    REQUIRE_AUDIO_RIG();
    ASSERT_NO_FATAL_FAILURE(Build());
    AppConfigInstance().Frequency = 440.0f;
    Type("120");
    Click("Play");
    ASSERT_EQ(AudioIOInstance().GetOutputStream().IsActive(), 1);
    // Records 6 s of the speakers' monitor on another thread while this one waits 2.5 s and then
    // changes the tempo.
    auto recording = std::async(std::launch::async, [] { return rig::RecordSource(rig::kSpeakersMonitor, 6.0); });
    Sleep(2500);
    Type("60");
    const std::vector<float> recorded = recording.get();

    const std::vector<std::size_t> spacing = beats::Spacing(beats::Onsets(recorded));
    ASSERT_GE(spacing.size(), 4u);
    // Splits the gaps between onsets into those near 22050 samples, those near 44100 and those
    // that are neither.
    const beats::TempoChange change = beats::SplitAtTempoChange(spacing, kBeatAt120, kBeatAt60);
    EXPECT_GE(change.before, 2u) << "too few beats at the first tempo";
    EXPECT_LE(change.irregular, kMaxDroppedStretches) << "the beats after the new tempo are not 44100 samples apart";
    EXPECT_GE(change.after, 2u) << "too few beats at the new tempo";
}

// Another program choosing the line as the record source: the tuner screen follows it, and the
// recording goes on from the new source with its switch still down.
TEST_F(MetronomeLayoutTest, ARecordingGoesOnFromTheNewSourceWhenAnotherProgramChangesIt)
{
    REQUIRE_AUDIO_RIG();
    // The rig's default source is the microphone for every test after this one.
    struct RestoreSource {
        // The destructor sets the microphone back as the default source even when an assertion
        // ends the test early.
        ~RestoreSource() { ToolOutput(std::string("pactl set-default-source ") + rig::kMicrophoneSource); }
    } restore;
    ASSERT_NO_FATAL_FAILURE(Build());
    auto* tuner = window->GetXMLObject<TunerLayout>("Tuner");
    ASSERT_NE(tuner, nullptr);
    // Distinct tones on the two feeds, 110 Hz and 146.83 Hz for 20 s, so the recorded pitch shows
    // which source is live.
    rig::SinkPlayer microphone(rig::kMicrophoneFeedSink, rig::Sine(110.0, 20.0));
    rig::SinkPlayer line(rig::kLineFeedSink, rig::Sine(146.83, 20.0));
    RecordBuffer& recording = RecordBufferInstance();
    Click("Record");
    // Polls every 10 ms for up to 10 s until more than 20 blocks are recorded.
    ASSERT_TRUE(PollUntil([&] { return recording.BlockCount() > 20; }, 10000, 10)) << "nothing recorded";

    ToolOutput(std::string("pactl set-default-source ") + rig::kLineSource);
    auto* input = tuner->GetXMLObject<AppMenuButton>("INPUT");
    // PumpMixerNotices runs on each poll, so the mixer's notice of the new default source reaches
    // the tuner's INPUT button.
    ASSERT_TRUE(PollUntil([&] { return input->GetButtonText() == "LINE"; }, 10000, 10, [] { PumpMixerNotices(); }))
        << input->GetButtonText();
    const std::size_t before = recording.BlockCount();
    // 44 blocks of 512 frames is 22528 frames, about 0.51 s at 44100 frames per second.
    constexpr std::size_t kHalfSecond = 44;  // blocks of 512 frames
    // Waits for more than two half-seconds of blocks past the switch, so the last half second
    // comes only from the new source.
    EXPECT_TRUE(PollUntil([&] { return recording.BlockCount() > before + 2 * kHalfSecond; }, 10000, 10))
        << "the recording stopped";
    EXPECT_EQ(Get<Orv::ToggleButton>("Record").GetState(), Orv::ToggleButton::kDown);
    const std::vector<float> recorded = recording.CopyRecording();
    // The last 44 blocks of the recording, about half a second, must measure as the line's 146.83
    // Hz tone.
    const std::vector<float> last(recorded.end() - static_cast<long>(kHalfSecond * RecordBuffer::kBlockFrames),
                                  recorded.end());
    EXPECT_NEAR(rig::ZeroCrossingFrequency(last), 146.83, 0.5) << "not the line's tone";
}

} // namespace
