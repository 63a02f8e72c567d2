#pragma once

#include "app/TuneConfig.h"
#include "framework/GridLayout.h"

#include <ctime>
#include <map>
#include <string>
#include <vector>

class TiXmlElement;

// The tuner screen: reads its "Config" child, builds the note table, starts the capture and, on
// the window timer, shows the detected frequency and note, chooses the target note while
// automatic selection is on, redraws the displays and keeps the title informative while the
// window is minimised. The objects it drives are found by name among its own "CreateObject"
// children and its ancestors'; a missing one is logged and skipped. GUI thread only.
class TunerLayout : public Orv::GridLayout {
public:
    static const char* const kTypeName;  // "TunerLayout"

    // Throws XMLLoadSave::XMLLoadSaveException when "Config" is missing or faulty.
    explicit TunerLayout(TiXmlElement* element);
    ~TunerLayout() override;

    bool Resize(int width, int height) override;

    // One pass of the periodic update; does its work at most every TunerUpdatePeriod seconds and
    // only when a new analysis window is pending.
    void Update(Orv::Signal::Base* signal, Orv::GuiObject* sender);

    // Sets the target (Hz) and shows it in "DesiredFrequency".
    void SetDesiredFrequency(float hertz);
    // Capture off (true) or on; false when the capture could not start.
    bool SetStandby(bool standby);

    // The note buttons of the current style, each with its frequency in Hz.
    const std::map<Orv::GuiObject*, float>& GetNoteButtons() const { return m_noteButtons; }

private:
    // Milliseconds from clock().
    static long NowMs();
    bool IsAutoSelectOn();
    // Moves the target to the nearest note when it is one of the style's buttons.
    void ChooseTarget(float hertz);
    void UpdateTitle(const std::string& frequencyText, const std::string& label);
    // The notes of the first instrument's first style, by name, with their frequencies.
    void RefillNotes();

    long m_lastUpdateMs = 0;
    long m_lastTitleMs = 0;
    TuneConfig m_config;
    std::string m_storedTitle;
    bool m_titleTaken = false;
    std::map<Orv::GuiObject*, float> m_noteButtons;
    std::map<std::string, float> m_styleNotes;  // Hz
    std::vector<Orv::GuiObject*> m_displays;     // children of the screen, in redraw order
    bool m_displaysFound = false;
};

// Registers the type "TunerLayout".
void RegisterTunerLayout();
