#pragma once

#include "app/ComboPopulator.h"
#include "app/ScreenLayout.h"
#include "model/TuneConfig.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class PlaybackBuffer;
class TiXmlElement;

// The tuner screen: reads its "Config" child, builds the note table and the reference tone's
// loudness curve, fills its choice lists and note buttons, and wires its controls (the objects of
// the screen's XML, found by name among its own "CreateObject" children and its ancestors'; a
// missing one is logged and skipped). On the window timer it shows the detected frequency and
// note, chooses the target note while automatic selection is on, redraws the displays and keeps
// the title informative while the window is minimised. It saves the user's choices when it goes
// and restores them once its note container is ready. Times come from NowMs(). GUI thread only.
class TunerLayout : public ScreenLayout {
public:
    static const char* const kTypeName;  // "TunerLayout"

    // Asks the user: (message, comma-separated buttons) -> the pressed button's name.
    using MessageAsker = std::function<std::string(const std::string&, const std::string&)>;

    // Throws XMLLoadSave::XMLLoadSaveException when "Config" is missing or faulty.
    explicit TunerLayout(TiXmlElement* element);
    ~TunerLayout() override;

    // One pass of the periodic update; does its work at most every TunerUpdatePeriod seconds and
    // only when a new analysis window is pending.
    void Update(Orv::Signal::Base* signal, Orv::GuiObject* sender);

    // The choices, by name, as if the user had picked them from the lists. A name the
    // configuration lacks (for the style: the shown instrument lacks) changes nothing.
    void OnInstrumentChanged(const std::string& name);
    void OnStyleChanged(const std::string& name);
    void OnTransposeChanged(const std::string& name);
    // A name that is not an input line changes nothing, its text included.
    void OnInputChanged(const std::string& name);
    // The mixer's notice that the line of this id now records.
    void OnRecordSourceChanged(double lineId);

    // Rebuilds the note buttons and the "TuneVis" fret notes of the shown instrument and style,
    // shifted by the transposition, and sets AppConfig's MaxFrequency 50 Hz above the highest.
    void RefillNotes();
    void OnNoteChosen(Orv::GuiObject* button);
    void SetAutoSelect(int value);

    // Sets the target (Hz) and shows it in "DesiredFrequency"; restarts a playing reference tone.
    void SetDesiredFrequency(float hertz);
    // The edit's text as a target, clamped to 16..6645 Hz; a text that is not a number is 6645.
    void OnDesiredFrequencyEdited(const std::string& text);

    void SetThreshold(int value);
    // Capture off (true) or on; false when the capture could not start (the user is told).
    bool SetStandby(bool standby);
    // A seamless sine at the target frequency on the output stream, or silence. A tone that plays
    // goes on into the new one without a gap.
    void PlayReferenceTone(bool play);
    // Standby and Play up, capture and output stopped: the other screen takes over.
    void StopAudio() override;
    // A tone that plays dies away first, as when Play goes up.
    void StopOutput() override;

    void RestoreSettings() override;

    // Slots connected from XML.
    void PlayActiveSlot(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    void AutoSelectActiveSlot(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    void StandbyActiveSlot(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    void NoteContainerReady(Orv::Signal::Base* signal, Orv::GuiObject* sender);

    // Modal message boxes by default; tests answer in their place.
    void SetMessageAsker(MessageAsker asker) { m_asker = std::move(asker); }

    // The note buttons of the current style, each with its frequency in Hz.
    const std::map<Orv::GuiObject*, float>& GetNoteButtons() const { return m_noteButtons; }
    // The note button the automatic choice last moved the focus to; null when none.
    Orv::GuiObject* GetFocusedNote() const;
    TuneConfig& GetConfig() { return m_config; }

protected:
    void WriteSettings(ProfileSettings& profile) override;

private:
    // Stops the output stream; a tone that plays is faded out and heard to its end first, which
    // holds the caller for the fade and the output's latency (bounded, about a quarter second).
    void StopReferenceTone();
    std::string ShowMessage(const std::string& message, const std::string& buttons);
    bool IsAutoSelectOn();
    int ButtonState(const char* name);
    void SetButtonState(const char* name, int state);
    std::string ChoiceText(const char* name);
    void SetChoiceText(const char* name, const std::string& text);
    // Fills a combo from a populator and routes its entries' clicks to handler.
    void PopulateCombo(const char* comboName, ComboPopulator& populator,
                       void (TunerLayout::*handler)(Orv::Signal::Base*, Orv::GuiObject*));
    void FillStyles(const std::string& instrument);
    void OnInstrumentEntry(Orv::Signal::Base* signal, Orv::GuiObject* entry);
    void OnStyleEntry(Orv::Signal::Base* signal, Orv::GuiObject* entry);
    void OnTransposeEntry(Orv::Signal::Base* signal, Orv::GuiObject* entry);
    void OnInputEntry(Orv::Signal::Base* signal, Orv::GuiObject* entry);
    void OnNoteActivated(Orv::Signal::Base* signal, Orv::GuiObject* button);
    void OnThresholdSlider(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    void OnFrequencyEntered(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    // Frequency (Hz) of a style note after the transposition, and its text of either kind.
    float StyleNoteFrequency(const std::string& name);
    std::string StyleNoteText(const std::string& name, bool label);
    // Moves the target to the nearest note when it is one of the style's buttons.
    void ChooseTarget(float hertz);
    void UpdateTitle(const std::string& frequencyText, const std::string& label);

    std::int64_t m_lastUpdateMs = 0;
    std::int64_t m_lastTitleMs = 0;
    TuneConfig m_config;
    ComboPopulator m_instruments;
    ComboPopulator m_styles;
    ComboPopulator m_transpositions;
    ComboPopulator m_inputLines;
    ComboPopulator m_notes;
    std::string m_storedTitle;
    bool m_titleTaken = false;
    bool m_tonePlaying = false;  // the output stream was started for the reference tone
    std::map<Orv::GuiObject*, float> m_noteButtons;  // Hz
    Orv::GuiObject* m_focusedNote = nullptr;          // one of m_noteButtons' keys
    MessageAsker m_asker;
};

// Fills buffer with the ReferenceTone of frequency Hz at the loudness of the buffer's curve. GUI
// thread; builds the tone first and holds the buffer's lock only to swap it in.
void BuildReferenceTone(PlaybackBuffer& buffer, float frequency);

// Registers the type "TunerLayout" and its slots.
void RegisterTunerLayout();
