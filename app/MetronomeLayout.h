#pragma once

#include "app/ComboPopulator.h"
#include "app/MetronomeConfig.h"
#include "app/MetronomeSound.h"
#include "app/ScreenLayout.h"

#include <cstdint>
#include <string>

class AppMenuButton;
class TiXmlElement;

namespace Orv {
class ToggleButton;
}

// The metronome screen: reads its "Config" child, fills the accent and sound lists and the tempo
// preset buttons, keeps AppConfig's Bpm and BeatsPerBar, and plays, loops and records through
// MetronomeSound. The objects it drives are found by name among its own "CreateObject" children
// and its ancestors'; a missing one is logged and skipped.
//
// The tempo is kept within [MetronomeSound::kMinBpm, kMaxBpm] and the beats per bar at least
// kMinBeatsPerBar whatever sets them (tempo field, preset, accent store, profile), so the bar can
// always be rendered. Tempo, accent and sound are saved to the profile when the screen goes and
// restored once, when the preset container is ready. GUI thread only.
class MetronomeLayout : public ScreenLayout {
public:
    static const char* const kTypeName;  // "MetronomeLayout"

    // Throws XMLLoadSave::XMLLoadSaveException when "Config" is missing or faulty.
    explicit MetronomeLayout(TiXmlElement* element);
    ~MetronomeLayout() override;

    // Slots named in the screen's XML besides the shared ones; Activate senders are the clicked
    // objects.
    void PlayActiveSlot(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    void RecordActiveSlot(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    void PresetContainerReady(Orv::Signal::Base* signal, Orv::GuiObject* sender);

    // One pass of the periodic update: at most every MetronomeUpdatePeriod seconds, while visible.
    void Update(Orv::Signal::Base* signal, Orv::GuiObject* sender);

    // Sets the tempo (clamped), the tempo field and the preset title ("CUSTOM" without a preset).
    void SetDesiredBpm(int bpm);
    void OnBpmEdited(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    // sender: a child of the preset container (the wrapper of a preset button) or the button.
    void OnPresetChosen(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    // A name the accent store does not hold is ignored; "Background" is the list's own image.
    void OnAccentChanged(const std::string& name);
    // A name the sound list does not hold is ignored.
    void OnOutputChanged(const std::string& name);

    void FillPresets();
    // Enlarges the preset button labelled name; without one (the empty name included), lays the
    // buttons out evenly and answers false.
    bool SelectPresetButton(const std::string& name);

    void RestoreSettings() override;
    // Play and Record up, the output stopped and the input back with the tuner.
    void StopAudio() override;

    bool IsPlaying();
    // Plays what the "OUTPUT" button names: the recording for "SAMPLE", else a looped bar of the
    // named sound ("TONE", or a name the sounds lack: the tone). Off stops the output.
    void Play(bool on);
    void RestartIfPlaying();
    void PlayRecording(bool on);
    // On: records the input; a stream that does not start turns the "Record" toggle off.
    void Record(bool on);

    const MetronomeConfig& GetConfig() const { return m_config; }

protected:
    void WriteSettings(ProfileSettings& profile) override;

private:
    AppMenuButton* AccentButton();
    AppMenuButton* OutputButton();
    // Fills a list from populator; each entry's choice reaches handler with the entry's name.
    void FillList(const std::string& comboName, ComboPopulator& populator,
                  void (MetronomeLayout::*handler)(const std::string&));
    // Turns a toggle off and shows it, remembering its previous state.
    static void SwitchOff(Orv::ToggleButton* toggle);

    MetronomeConfig m_config;
    std::int64_t m_lastUpdateMs;  // NowMs()
    ComboPopulator m_accentPopulator;
    ComboPopulator m_outputPopulator;
    MetronomeSound m_sound;
};

// Registers the type "MetronomeLayout" and its slots.
void RegisterMetronomeLayout();
