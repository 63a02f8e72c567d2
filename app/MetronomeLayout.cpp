/*
 * Drives the metronome screen. It fills the accent, sound and preset lists from its Config
 * element, keeps tempo and beats per bar in the shared AppConfig, keeps the sound and accent
 * choices as the labels of the OUTPUT and ACCENT buttons, and starts, restarts or stops the
 * MetronomeSound loop and its recording. Play reads the OUTPUT label to choose between the
 * recording, the tone and a named sample, and WriteSettings saves the labels to the profile. List
 * entries call back into the layout with their own names through FillList's slots. A timer
 * refreshes the frequency text and displays at most once per configured period, and the preset
 * container's ready signal triggers the settings restore.
 */
#include "app/MetronomeLayout.h"

#include "app/AboutWindow.h"
#include "app/AppMenuButton.h"
#include "app/ComboBox.h"
#include "audio/AudioIO.h"
#include "audio/PlaybackBuffer.h"
#include "audio/RecordBuffer.h"
#include "framework/GlobalObjectFactory.h"
#include "framework/Signals.h"
#include "framework/widgets/EditBox.h"
#include "framework/widgets/LargeFocusContainer.h"
#include "framework/widgets/Text.h"
#include "framework/widgets/ToggleButton.h"
#include "framework/xml/DocMap.h"
#include "model/AppConfig.h"
#include "model/ProfileSettings.h"
#include "platform/CNumbers.h"
#include "platform/Clock.h"

#include <algorithm>
#include <iterator>

namespace {

// Converts elapsed milliseconds to seconds for comparison with MetronomeUpdatePeriod.
constexpr double kSecondsPerMs = 0.001;
constexpr const char* kFrequencyFormat = "%0.2f Hz";
constexpr const char* kCustomTitle = "CUSTOM";
constexpr const char* kListBackground = "Background";
// OUTPUT choices with special meaning: SAMPLE plays the recording instead of the loop, and TONE
// plays the loop with an empty sample name.
constexpr const char* kRecordingChoice = "SAMPLE";
constexpr const char* kToneChoice = "TONE";
// The displays redrawn on every update; those absent from the screen are skipped.
constexpr const char* kDisplays[] = {"MetronomeVis", "MetronomeSampleVis", "BeatLightVis"};

// Profile keys and the defaults of a fresh profile.
constexpr const char* kBpmKey = "Bpm";
constexpr const char* kOutputKey = "Output";
constexpr const char* kAccentKey = "Accent";
// Used both as the shared config's starting values and as the fallback when the profile has no
// value.
constexpr int kDefaultBpm = 114;
constexpr int kDefaultBeatsPerBar = 4;
// The accent fallback goes through OnAccentChanged, which ignores it when the accent list has no
// such name.
constexpr const char* kDefaultAccent = "ACCENT: 4";

} // namespace

const char* const MetronomeLayout::kTypeName = "MetronomeLayout";

// The sound engine gets the sample set read from Config, the application folder and the shared
// playback, record and audio streams.
MetronomeLayout::MetronomeLayout(TiXmlElement* element)
    : ScreenLayout(element, {std::begin(kDisplays), std::end(kDisplays)}, AboutWindowPlace::ScreenElement)
    , m_config(GetChild(element, "Config"))
    , m_lastUpdateMs(NowMs())
    , m_sound(m_config.GetSamples(), DllDocMapInstance().GetApplicationRoot(), PlaybackBufferInstance(),
              RecordBufferInstance(), AudioIOInstance().GetOutputStream(), AudioIOInstance().GetCaptureStream())
{
    // Set before the lists are filled, so that the accent label lookup below uses 4 beats per bar.
    AppConfig& config = AppConfigInstance();
    config.BeatsPerBar = kDefaultBeatsPerBar;
    config.Bpm = kDefaultBpm;

    m_config.ForEachAccent([this](const std::string& name, int) { m_accentPopulator.AddName(name); });
    FillList("AccentCombo", m_accentPopulator, &MetronomeLayout::OnAccentChanged);
    // The first accent is shown first, then replaced by the name whose value is the current beats
    // per bar. Example: with "ACCENT: 3" = 3 and "ACCENT: 4" = 4, the label becomes "ACCENT: 4".
    if (AppMenuButton* accent = AccentButton()) {
        if (!m_accentPopulator.GetNames().empty())
            accent->SetButtonText(m_accentPopulator.GetNames().front());
        const std::string current = m_config.GetAccentName(config.BeatsPerBar);
        if (!current.empty())
            accent->SetButtonText(current);
    }

    m_config.ForEachSampleName([this](const std::string& name) { m_outputPopulator.AddName(name); });
    FillList("OutputCombo", m_outputPopulator, &MetronomeLayout::OnOutputChanged);
    // With no stored choice, the sound label defaults to the first sample name.
    if (AppMenuButton* output = OutputButton(); output && !m_outputPopulator.GetNames().empty())
        output->SetButtonText(m_outputPopulator.GetNames().front());

    if (auto* edit = GetXMLObject<Orv::EditBox>("DesiredBpm"))
        Orv::ConnectSignal<Orv::Signal::EditBoxSignal>(edit, &MetronomeLayout::OnBpmEdited, this, nullptr);

    FillPresets();
    // Clamps the default tempo and shows it in the edit box and title.
    SetDesiredBpm(config.Bpm);
    Orv::ConnectSignal<Orv::Signal::Timer>(this, &MetronomeLayout::Update, this, nullptr);
    // Restarted after setup, so the first timer tick measures from the end of construction and not
    // from the time spent building the lists.
    m_lastUpdateMs = NowMs();
}

MetronomeLayout::~MetronomeLayout()
{
    SaveSettingsAtExit();
}

AppMenuButton* MetronomeLayout::AccentButton()
{
    return GetXMLObject<AppMenuButton>("ACCENT");
}

AppMenuButton* MetronomeLayout::OutputButton()
{
    return GetXMLObject<AppMenuButton>("OUTPUT");
}

// Without the named combo box, the list stays empty and unconnected.
void MetronomeLayout::FillList(const std::string& comboName, ComboPopulator& populator,
                               void (MetronomeLayout::*handler)(const std::string&))
{
    auto* combo = GetXMLObject<ComboBox>(comboName);
    if (combo == nullptr)
        return;
    combo->Populate(populator);
    // Every child is connected, including the background image; the handlers drop the name
    // kListBackground.
    for (Orv::GuiObject* child : combo->GetChildren())
        child->ConnectSlot(
            Orv::Signal::GetId<Orv::Signal::Activate>(), nullptr,
            [this, handler](Orv::Signal::Base*, Orv::GuiObject* entry) { (this->*handler)(entry->GetName()); },
            this);
}

void MetronomeLayout::Update(Orv::Signal::Base*, Orv::GuiObject*)
{
    if (!IsVisible())
        return;
    const AppConfig& config = AppConfigInstance();
    // Example: with a period of 0.05 s, a tick 40 ms after the last update returns (0.04 ≤ 0.05),
    // and one at 60 ms redraws.
    if ((NowMs() - m_lastUpdateMs) * kSecondsPerMs <= config.MetronomeUpdatePeriod)
        return;
    m_lastUpdateMs = NowMs();
    // Example: 440 is shown as "440.00 Hz".
    if (auto* text = GetXMLObject<Orv::Text>("VisFreq"))
        text->SetText(FormatC(kFrequencyFormat, static_cast<double>(config.Frequency)));
    RedrawDisplays();
}

void MetronomeLayout::SetDesiredBpm(int bpm)
{
    AppConfig& config = AppConfigInstance();
    // Only the clamped value is stored and written back to the edit box, so a typed tempo out of
    // range is corrected on screen.
    config.Bpm = MetronomeSound::ClampBpm(bpm);
    if (auto* edit = GetXMLObject<Orv::EditBox>("DesiredBpm"))
        edit->SetText(std::to_string(config.Bpm));
    if (auto* title = GetXMLObject<Orv::Text>("VisTitle")) {
        const std::string preset = m_config.GetPresetName(config.Bpm);
        // The title is the preset whose value equals the tempo exactly, otherwise CUSTOM.
        title->SetText(preset.empty() ? kCustomTitle : preset);
    }
}

void MetronomeLayout::OnBpmEdited(Orv::Signal::Base* signal, Orv::GuiObject*)
{
    int bpm = 0;
    // A text that is no whole number (empty, letters, a fraction, too many digits) asks for the
    // fastest tempo.
    if (!ParseCNumber(static_cast<Orv::Signal::EditBoxSignal*>(signal)->text, bpm))
        bpm = MetronomeSound::kMaxBpm;
    // The parsed value is still clamped by SetDesiredBpm.
    SetDesiredBpm(bpm);
    // The preset highlight follows the typed tempo; with no matching preset, the container is laid
    // out evenly.
    SelectPresetButton(m_config.GetPresetName(AppConfigInstance().Bpm));
    RestartIfPlaying();
}

void MetronomeLayout::FillPresets()
{
    auto* container = GetXMLObject<Orv::LargeFocusContainer>("PresetContainer");
    if (container == nullptr)
        return;
    // The preset names are read here in document order and built into buttons from the container's
    // own entry document.
    ComboPopulator populator;
    m_config.ForEachPreset([&populator](const std::string& name, int) { populator.AddName(name); });
    // The old buttons are removed before the refill, so a second call does not duplicate them.
    container->RemoveAllObjects();
    const int count = static_cast<int>(populator.GetNames().size());
    populator.ForEachEntry(container->GetObjectXMLPath(),
                           [container, count](const boost::shared_ptr<Orv::GuiObject>& entry, int index) {
                               container->AddObject(entry, index, count);
                           });
    for (Orv::GuiObject* child : container->GetChildren())
        Orv::ConnectSignal<Orv::Signal::Activate>(child, &MetronomeLayout::OnPresetChosen, this, nullptr);
    // Laid out once, after all buttons are in place and connected.
    container->Layout();
}

void MetronomeLayout::OnPresetChosen(Orv::Signal::Base*, Orv::GuiObject* sender)
{
    // The container's children wrap the preset buttons, which may be of any menu-button kind.
    Orv::GuiObject* object = sender;
    if (auto* wrapper = dynamic_cast<Orv::AspectPreservingContainer*>(sender))
        object = wrapper->GetWrapped();
    auto* button = dynamic_cast<AppMenuButton*>(object);
    if (button == nullptr)
        return;
    // A label that names no preset gives 0, which SetDesiredBpm clamps.
    SetDesiredBpm(m_config.GetPresetValue(button->GetButtonText()));
    // The loop is stopped and started again, so the new tempo takes effect while playing.
    if (IsPlaying()) {
        m_sound.StartLoop(false, std::string(), 0, 0);
        Play(true);
    }
}

bool MetronomeLayout::SelectPresetButton(const std::string& name)
{
    auto* container = GetXMLObject<Orv::LargeFocusContainer>("PresetContainer");
    if (container == nullptr)
        return false;
    if (!name.empty()) {
        // The first button whose label equals name gets the focus.
        for (Orv::GuiObject* object : container->GetWrappedObjects()) {
            auto* button = dynamic_cast<AppMenuButton*>(object);
            if (button != nullptr && button->GetButtonText() == name) {
                container->SetFocusObject(object);
                return true;
            }
        }
    }
    // An empty name or no matching button spreads the buttons evenly and returns false.
    container->LayoutEvenly();
    return false;
}

void MetronomeLayout::OnAccentChanged(const std::string& name)
{
    if (name == kListBackground)
        return;
    bool known = false;
    m_config.ForEachAccent([&known, &name](const std::string& entry, int) { known = known || entry == name; });
    // A stored name the list no longer has would leave no beats to play.
    if (!known)
        return;
    // The store's value is clamped before it reaches the shared config.
    AppConfigInstance().BeatsPerBar = MetronomeSound::ClampBeatsPerBar(m_config.GetAccentValue(name));
    if (AppMenuButton* accent = AccentButton())
        accent->SetButtonText(name);
    RestartIfPlaying();
}

void MetronomeLayout::OnOutputChanged(const std::string& name)
{
    const auto& sounds = m_outputPopulator.GetNames();
    // A stored name the list lacks would be shown, played as the tone and saved back for good.
    if (name == kListBackground || std::find(sounds.begin(), sounds.end(), name) == sounds.end())
        return;
    // Only a name found in the sound list reaches the label that Play reads.
    if (AppMenuButton* output = OutputButton())
        output->SetButtonText(name);
    RestartIfPlaying();
}

void MetronomeLayout::WriteSettings(ProfileSettings& profile)
{
    // The tempo is saved as a number; sound and accent are saved as their button labels, which
    // RestoreSettings passes back through the checking handlers.
    profile.SetInt(kBpmKey, AppConfigInstance().Bpm);
    if (AppMenuButton* output = OutputButton())
        profile.SetString(kOutputKey, output->GetButtonText());
    if (AppMenuButton* accent = AccentButton())
        profile.SetString(kAccentKey, accent->GetButtonText());
}

void MetronomeLayout::RestoreSettings()
{
    ProfileSettings& profile = ProfileSettingsInstance();
    // Tempo first, so the preset highlight can follow it; an empty stored sound keeps the first
    // sample set by the constructor.
    SetDesiredBpm(profile.GetInt(kBpmKey, kDefaultBpm));
    SelectPresetButton(m_config.GetPresetName(AppConfigInstance().Bpm));
    const std::string accent = profile.GetString(kAccentKey, kDefaultAccent);
    if (!accent.empty())
        OnAccentChanged(accent);
    const std::string output = profile.GetString(kOutputKey, std::string());
    if (!output.empty())
        OnOutputChanged(output);
}

bool MetronomeLayout::IsPlaying()
{
    auto* play = GetXMLObject<Orv::ToggleButton>("Play");
    // A missing Play toggle counts as not playing.
    return play != nullptr && play->GetState() == Orv::ToggleButton::kDown;
}

void MetronomeLayout::Play(bool on)
{
    AppMenuButton* output = OutputButton();
    const std::string choice = output != nullptr ? output->GetButtonText() : std::string();
    // With no OUTPUT button, the choice is empty and passed to the loop as an empty sample name.
    if (choice == kRecordingChoice) {
        PlayRecording(on);
        return;
    }
    const AppConfig& config = AppConfigInstance();
    m_sound.StartLoop(on, choice == kToneChoice ? std::string() : choice, config.Bpm, config.BeatsPerBar);
}

void MetronomeLayout::RestartIfPlaying()
{
    if (!IsPlaying())
        return;
    // Stop, then start again with the current tempo, beats per bar and sound; nothing happens when
    // not playing.
    m_sound.StartLoop(false, std::string(), 0, 0);
    Play(true);
}

void MetronomeLayout::PlayRecording(bool on)
{
    m_sound.PlayRecording(on);
}

void MetronomeLayout::Record(bool on)
{
    // When recording cannot start, the Record toggle is released so it does not show a recording
    // that is not running; the result of a stop is ignored.
    if (!m_sound.Record(on) && on)
        SwitchOff(GetXMLObject<Orv::ToggleButton>("Record"));
}

void MetronomeLayout::SwitchOff(Orv::ToggleButton* toggle)
{
    if (toggle == nullptr)
        return;
    // ShowState redraws the toggle in its new state.
    toggle->SetState(Orv::ToggleButton::kUp);
    toggle->ShowState();
}

void MetronomeLayout::StopAudio()
{
    // The loop is stopped only if playing, but the Record toggle is always released and the input
    // handler restored.
    if (IsPlaying()) {
        m_sound.StartLoop(false, std::string(), 0, 0);
        SwitchOff(GetXMLObject<Orv::ToggleButton>("Play"));
    }
    SwitchOff(GetXMLObject<Orv::ToggleButton>("Record"));
    AudioIOInstance().RestoreInputHandler();
}

void MetronomeLayout::PlayActiveSlot(Orv::Signal::Base*, Orv::GuiObject* sender)
{
    auto* toggle = dynamic_cast<Orv::ToggleButton*>(sender);
    // A sender that is not a toggle stops playback.
    Play(toggle != nullptr && toggle->GetState() == Orv::ToggleButton::kDown);
}

void MetronomeLayout::RecordActiveSlot(Orv::Signal::Base*, Orv::GuiObject* sender)
{
    auto* toggle = dynamic_cast<Orv::ToggleButton*>(sender);
    Record(toggle != nullptr && toggle->GetState() == Orv::ToggleButton::kDown);
}

void MetronomeLayout::PresetContainerReady(Orv::Signal::Base*, Orv::GuiObject*)
{
    RestoreSettingsOnce();
}

void RegisterMetronomeLayout()
{
    namespace S = Orv::Signal;
    Orv::RegisterClass<MetronomeLayout>(MetronomeLayout::kTypeName, "",
                                        [](TiXmlElement* element) { return new MetronomeLayout(element); });
    Orv::RegisterSlot<MetronomeLayout, S::Activate>("MetronomeLayout::PlayActiveSlot",
                                                    &MetronomeLayout::PlayActiveSlot);
    Orv::RegisterSlot<MetronomeLayout, S::Activate>("MetronomeLayout::RecordActiveSlot",
                                                    &MetronomeLayout::RecordActiveSlot);
    // Registers the slots shared by every screen under this type's name.
    RegisterScreenSlots<MetronomeLayout>(MetronomeLayout::kTypeName);
    Orv::RegisterSlot<MetronomeLayout, S::ObjectReady>("MetronomeLayout::PresetContainerReady",
                                                       &MetronomeLayout::PresetContainerReady);
}
