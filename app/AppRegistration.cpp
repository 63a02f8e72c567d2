#include "app/AppRegistration.h"

#include "app/AboutWindow.h"
#include "app/AppMenuButton.h"
#include "app/ComboBox.h"
#include "app/MetronomeLayout.h"
#include "app/TunerLayout.h"
#include "framework/widgets/MessageBoxA.h"
#include "vis/VisRegistration.h"

// The order is the application's registration table; the application object is made by the
// caller right after the displays, which this sequence leaves to main.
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
