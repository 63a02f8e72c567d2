#include "app/AboutWindow.h"
#include "app/AppMenuButton.h"
#include "app/ComboBox.h"
#include "app/FaultyDocumentLog.h"
#include "app/MetronomeLayout.h"
#include "app/ProgramFolders.h"
#include "app/TunerApp.h"
#include "app/TunerLayout.h"
#include "framework/xml/LogMessage.h"
#include "framework/OrvInit.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "framework/widgets/MessageBoxA.h"
#include "framework/xml/XMLLoadSave.h"
#include "platform/EventLoop.h"
#include "vis/MetronomeVis.h"
#include "vis/ObjectSliderVis.h"
#include "vis/TuneVis.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

namespace {

constexpr int kExitFailure = 1;

// The application's own types first, then the framework's: the first registration of a name wins.
void RegisterEverything()
{
    RegisterAboutWindow();
    RegisterComboBox();
    Orv::RegisterMessageBox();
    RegisterMetronomeLayout();
    RegisterTuneVis();
    RegisterMetronomeVis();
    RegisterBeatLightVis();
    RegisterTunerLayout();
    RegisterComboMenuButton();
    RegisterFocusMenuButton();
    RegisterMenuButton();
    RegisterFrameworkClasses();
}

} // namespace

int main()
{
    RegisterEverything();
    UseProgramFolders(ProgramFolder());
    StartOrvOrExit();
    // An error in one handler must not end the program: it is logged and the loop goes on.
    SetEventLoopErrorHandler([](const std::exception& e) { LogMessage(std::string("Error: ") + e.what()); });

    FaultyDocumentLog faulty;
    try {
        CTunerApp app;
        app.InitInstance();
        return app.GetExitCode();
    } catch (const XMLLoadSave::XMLLoadSaveException&) {
        const std::string document = faulty.GetDocument().empty() ? "a document" : faulty.GetDocument();
        std::cerr << "tuner: cannot start: " << document
                  << " is missing or faulty (QUORIL_LOG=1 shows the details)" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "tuner: cannot start: " << e.what() << std::endl;
    }
    return kExitFailure;
}
