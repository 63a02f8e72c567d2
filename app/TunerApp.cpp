/*
 * Runs the whole program from InitInstance. The framework is started, the application document is
 * loaded and AppConfigInstance is reached before anything else. A missing sound card is met with a
 * retry-or-give-up question, and giving up leaves exit status 1. Otherwise the window named
 * TunerApp is made the main window, centred and run modally until it is closed.
 */
#include "app/TunerApp.h"

#include "audio/MixerRoutines.h"
#include "framework/AppWindow.h"
#include "framework/OrvInit.h"
#include "framework/OrvWnd.h"
#include "framework/widgets/MessageBoxA.h"
#include "model/AppConfig.h"

#include <iostream>

namespace {

constexpr const char* kApplicationDocument = "XML/Tuner.xml";
constexpr const char* kApplicationWindow = "TunerApp";
constexpr const char* kMessageBoxDocument = "XML/Main/MessageBox.xml";
constexpr const char* kNoSoundCardMessage = "CRITICAL PROBLEM: No sound card has been detected!";
constexpr const char* kNoSoundCardButtons = "RETRY, CANCEL";
constexpr const char* kRetryAnswer = "RETRY";
constexpr int kExitNoSoundCard = 1;

} // namespace

std::string CTunerApp::ShowMessageBox(const std::string& message, const std::string& buttonList)
{
    TiXmlElement* root = LoadXMLFileOrThrow(kMessageBoxDocument, nullptr, false);
    return Orv::MessageBoxA::Ask(root, nullptr, message, buttonList);
}

bool CTunerApp::WaitForSoundCard()
{
    // Each pass checks the mixer again, so RETRY with still no card asks the same question once
    // more.
    while (!IsMixerPresent()) {
        std::string answer;
        try {
            answer = ShowMessageBox(kNoSoundCardMessage, kNoSoundCardButtons);
        } catch (const XMLLoadSaveException&) {
            // Without its box the question cannot be asked; say it where a user may still see it.
            std::cerr << kNoSoundCardMessage << std::endl;
            // False here makes InitInstance set exit status 1 without building the window.
            return false;
        }
        if (answer != kRetryAnswer)
            return false;
    }
    return true;
}

bool CTunerApp::InitInstance()
{
    // The framework is started before any XML is loaded; a faulty document makes
    // LoadXMLFileOrThrow throw, and the exception leaves InitInstance.
    DllOrvInitInstance();
    // The settings file is named after "quoril Tuner" by the profile itself (DefaultProfilePath).
    TiXmlElement* root = LoadXMLFileOrThrow(kApplicationDocument, nullptr, false);
    AppConfigInstance();

    if (!WaitForSoundCard()) {
        m_exitCode = kExitNoSoundCard;
        return false;
    }

    // The window is a local: DoModal blocks until it is closed, and it is destroyed when
    // InitInstance returns.
    Orv::AppWindow window(GetChild(root, kApplicationWindow));
    if (OrvWnd* host = window.GetHostWindow())
        host->MakeMainWindow();
    window.CenterOnScreen();
    window.DoModal(nullptr);
    window.SetVisible(false);
    // False even after a normal run, as the header states; m_exitCode stays 0 in that case.
    return false;
}
