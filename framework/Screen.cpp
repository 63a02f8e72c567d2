/*
 * Connects a screen to the signals it handles when it is constructed, and forwards back-stack
 * requests from its XML to the screen manager of the host window that shows it. A resize takes the
 * new client size, lays out and redraws. An activation restarts the animation and moves the
 * selection to the first tab stop.
 */
#include "framework/Screen.h"

#include "framework/ScreenManager.h"
#include "framework/Signals.h"

namespace Orv {

Screen::Screen(TiXmlElement* element) : GridLayout(element, true)
{
    ConnectXMLLoader(element, this, &Screen::LoadFromXML);
    ConnectSignal<Signal::WindowSized>(this, &Screen::OnWindowSized, this, nullptr);
    ConnectSignal<Signal::ScreenActivation>(this, &Screen::OnScreenActivation, this, nullptr);
    ConnectSignal<SignalScreenBack>(this, &Screen::SlotScreenBack, this, nullptr);
    SetForceSelected(true);
}

Screen::~Screen() = default;

bool Screen::LoadFromXML(TiXmlElement*)
{
    return true;
}

void Screen::SlotResetBackStack(Signal::Base*, GuiObject*)
{
    GetHostWnd()->ResetBackStack();
}

void Screen::SlotScreenBack(Signal::Base*, GuiObject*)
{
    GetHostWnd()->ScreenBack();
}

void Screen::OnWindowSized(Signal::Base* signal, GuiObject*)
{
    auto* sized = static_cast<Signal::WindowSized*>(signal);
    Resize(sized->width, sized->height);
    // Layout runs after Resize, so children are placed against the new size before the redraw is
    // asked for.
    Layout();
    Redraw();
}

void Screen::OnScreenActivation(Signal::Base* signal, GuiObject*)
{
    if (!static_cast<Signal::ScreenActivation*>(signal)->active)
        return;
    RestartAnimation();
    // When no tab stop is found, nothing is selected and no redraw is asked for.
    if (GuiObject* first = FindTabStop(0, 0, nullptr)) {
        first->SelectByKey();
        Redraw();
    }
}

} // namespace Orv
