#pragma once

#include "app/ComboPopulator.h"
#include "app/MetronomeConfig.h"
#include "app/MetronomeSound.h"
#include "framework/GridLayout.h"

#include <cstdint>
#include <string>
#include <vector>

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
class MetronomeLayout : public Orv::GridLayout {
public:
    static const char* const kTypeName;  // "MetronomeLayout"

    // Throws XMLLoadSave::XMLLoadSaveException when "Config" is missing or faulty.
    explicit MetronomeLayout(TiXmlElement* element);
    ~MetronomeLayout() override;

    bool Resize(int width, int height) override;

    // Slots named in the screen's XML; Activate senders are the clicked objects.
    void CloseClickedSlot(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    void PlayActiveSlot(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    void RecordActiveSlot(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    void SwitchClickedSlot(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    void VisibilityChangeSlot(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    // Throws XMLLoadSave::XMLLoadSaveException when the screen has no "AboutWindow" child.
    void HelpActiveSlot(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    void MinimiseClickedSlot(Orv::Signal::Base* signal, Orv::GuiObject* sender);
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
    void OnInputVolumeMoved(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    void OnOutputVolumeMoved(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    // Moves both sliders to the mixer's volumes without writing them back.
    void RefreshVolumes();

    void FillPresets();
    // Enlarges the preset button labelled name; without one (the empty name included), lays the
    // buttons out evenly and answers false.
    bool SelectPresetButton(const std::string& name);

    void SaveSettings();
    void RestoreSettings();

    bool IsPlaying();
    // Plays what the "OUTPUT" button names: the recording for "SAMPLE", else a looped bar of the
    // named sound ("TONE", or a name the sounds lack: the tone). Off stops the output.
    void Play(bool on);
    void RestartIfPlaying();
    void PlayRecording(bool on);
    // On: records the input; a stream that does not start turns the "Record" toggle off.
    void Record(bool on);

    const MetronomeConfig& GetConfig() const { return m_config; }

private:
    AppMenuButton* AccentButton();
    AppMenuButton* OutputButton();
    // Fills a list from populator; each entry's choice reaches handler with the entry's name.
    void FillList(const std::string& comboName, ComboPopulator& populator,
                  void (MetronomeLayout::*handler)(const std::string&));
    void SetVolumeSlider(const char* name, int percent, bool& echo);
    // Turns a toggle off and shows it, remembering its previous state.
    static void SwitchOff(Orv::ToggleButton* toggle);
    void StopAudio();

    MetronomeConfig m_config;
    std::int64_t m_lastUpdateMs;  // NowMs()
    ComboPopulator m_accentPopulator;
    ComboPopulator m_outputPopulator;
    bool m_settingsRestored = false;
    bool m_inputVolumeEcho = false;   // the next "VolumeInput" move comes from the program
    bool m_outputVolumeEcho = false;  // the same for "VolumeOutput"
    MetronomeSound m_sound;
    std::vector<Orv::GuiObject*> m_displays;  // children of the screen, in redraw order
    bool m_displaysFound = false;
};

// Registers the type "MetronomeLayout" and its slots.
void RegisterMetronomeLayout();
