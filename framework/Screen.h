#pragma once

#include "framework/GridLayout.h"

class TiXmlElement;

namespace Orv {

// One page of a window's interface: a grid layout that a screen manager builds from XML by name,
// activates, deactivates and goes back from. It takes the host's size whenever the host is
// resized, and on each activation restarts its animations and selects its first tab stop.
// Owned by the object factory. GUI thread only.
class Screen : public GridLayout {
public:
    // The Screen's own back signal. Nothing in the program sends it; XML goes back through
    // "Connect" elements to SlotScreenBack.
    class SignalScreenBack : public Signal::Base {
    public:
        SignalScreenBack() : Base(Signal::GetId<SignalScreenBack>(), false) {}
        const char* GetName() const override { return "Screen::SignalScreenBack"; }
    };

    // Builds the objects the element lists; a null element makes an empty screen.
    explicit Screen(TiXmlElement* element);
    ~Screen() override;

    // Both ignore their arguments and act on the screen manager of the host that shows the screen
    // (ScreenManagerNotReady when there is none): keep only the newest back-stack name; go back.
    virtual void SlotResetBackStack(Signal::Base* signal, GuiObject* object);
    virtual void SlotScreenBack(Signal::Base* signal, GuiObject* object);
    // Takes the WindowSized payload as the screen's size, lays out and asks for a redraw.
    virtual void OnWindowSized(Signal::Base* signal, GuiObject* object);
    // On activation: restarts the animations and selects the tab stop at (0, 0) when there is one.
    virtual void OnScreenActivation(Signal::Base* signal, GuiObject* object);

private:
    bool LoadFromXML(TiXmlElement* element);
};

} // namespace Orv
