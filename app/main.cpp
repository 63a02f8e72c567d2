#include "app/AppRegistration.h"
#include "app/FaultyDocumentLog.h"
#include "app/ProgramFolders.h"
#include "app/TunerApp.h"
#include "framework/xml/LogMessage.h"
#include "framework/OrvInit.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "framework/xml/XMLLoadSave.h"
#include "platform/EventLoop.h"
#include "platform/HangUpSignal.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

namespace {

constexpr int kExitFailure = 1;

} // namespace

int main()
{
    TreatHangUpAsTerminate();
    // The application's names first: the first registration of a name wins.
    RegisterApplicationClasses();
    RegisterFrameworkClasses();
    UseProgramFolders(ProgramFolder());
    StartOrvOrExit();
    // An error in one handler must not end the program: it is logged and the loop goes on.
    SetEventLoopErrorHandler([](const std::exception& e) { LogMessage(std::string("Error: ") + e.what()); });

    FaultyDocumentLog faulty;
    int status = kExitFailure;
    std::string failure;
    try {
        CTunerApp app;
        app.InitInstance();
        status = app.GetExitCode();
    } catch (const XMLLoadSave::XMLLoadSaveException&) {
        const std::string document = faulty.GetDocument().empty() ? "a document" : faulty.GetDocument();
        failure = document + " is missing or faulty (QUORIL_LOG=1 shows the details)";
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty()) {
        std::cerr << "tuner: cannot start: " << failure << std::endl;
        return kExitFailure;
    }
    return status;
}
