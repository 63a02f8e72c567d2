#include "app/AppRegistration.h"
#include "app/FaultyDocumentLog.h"
#include "app/ProgramFolders.h"
#include "app/TunerApp.h"
#include "framework/xml/LogMessage.h"
#include "framework/OrvInit.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "framework/xml/XMLLoadSave.h"
#include "platform/EventLoop.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

namespace {

constexpr int kExitFailure = 1;
constexpr const char* kDisplayLost = "tuner: the connection to the display was lost; the settings are saved";

} // namespace

int main()
{
    // The application's names first: the first registration of a name wins.
    RegisterApplicationClasses();
    RegisterFrameworkClasses();
    UseProgramFolders(ProgramFolder());
    StartOrvOrExit();
    // An error in one handler must not end the program: it is logged and the loop goes on.
    SetEventLoopErrorHandler([](const std::exception& e) { LogMessage(std::string("Error: ") + e.what()); });

    FaultyDocumentLog faulty;
    try {
        CTunerApp app;
        app.InitInstance();
        // The loops ended and the window, with the settings it keeps, has gone the ordinary way.
        if (IsDisplayLost()) {
            std::cerr << kDisplayLost << std::endl;
            return kExitFailure;
        }
        return app.GetExitCode();
    } catch (const XMLLoadSave::XMLLoadSaveException&) {
        if (IsDisplayLost()) {
            std::cerr << kDisplayLost << std::endl;
            return kExitFailure;
        }
        const std::string document = faulty.GetDocument().empty() ? "a document" : faulty.GetDocument();
        std::cerr << "tuner: cannot start: " << document
                  << " is missing or faulty (QUORIL_LOG=1 shows the details)" << std::endl;
    } catch (const std::exception& e) {
        if (IsDisplayLost())
            std::cerr << kDisplayLost << std::endl;
        else
            std::cerr << "tuner: cannot start: " << e.what() << std::endl;
    }
    return kExitFailure;
}
