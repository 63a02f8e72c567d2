#include "app/AppRegistration.h"

#include "app/AboutWindow.h"
#include "app/AppMenuButton.h"
#include "app/ComboBox.h"
#include "app/MetronomeLayout.h"
#include "app/TunerLayout.h"
#include "framework/widgets/MessageBoxA.h"
#include "vis/VisRegistration.h"

// The order is the application's registration table. main runs it before the framework's
// registrations (the first registration of a name wins) and makes the application object only
// after all of them.
void RegisterApplicationClasses()
{
    RegisterAboutWindow();
    RegisterComboBox();
    Orv::RegisterMessageBox();
    RegisterMetronomeLayout();
    RegisterVisClasses();
    RegisterTunerLayout();
    RegisterComboMenuButton();
    RegisterFocusMenuButton();
    RegisterMenuButton();
}
