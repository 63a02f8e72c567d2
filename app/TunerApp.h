#pragma once

#include "framework/xml/XMLLoadSave.h"

#include <string>

// The application: InitInstance is the whole life of the program. It starts the framework, loads
// "XML/Tuner.xml", insists on a sound card (asking the user to retry or give up), then builds the
// window "TunerApp", centres it and runs it until it is closed. Registration must have run before.
// GUI thread only.
class CTunerApp : public XMLLoadSave {
public:
    // False in every case: the program has run, or could not. Throws
    // XMLLoadSave::XMLLoadSaveException when "XML/Tuner.xml" or its window is faulty.
    bool InitInstance();
    // The process's exit status after InitInstance: 0 once the window has run, 1 when the program
    // could not run for want of a sound card.
    int GetExitCode() const { return m_exitCode; }

    // Asks through "XML/Main/MessageBox.xml" with no window beneath; the pressed button's name.
    // Throws XMLLoadSave::XMLLoadSaveException when that document does not make a box.
    std::string ShowMessageBox(const std::string& message, const std::string& buttonList);

private:
    // False when the user gave up, or when no box could ask (the message then goes to stderr).
    bool WaitForSoundCard();

    int m_exitCode = 0;
};
