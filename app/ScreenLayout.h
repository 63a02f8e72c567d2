#pragma once

#include "framework/GlobalObjectFactory.h"
#include "framework/GridLayout.h"
#include "framework/Signals.h"

#include <string>
#include <vector>

class ProfileSettings;
class TiXmlElement;
enum class AboutWindowPlace;

// What every screen of the application window does alike: the window's close and minimise buttons,
// the screen switch (the screen's own sounds stop first; the document's connections hide it and
// show the next), the help button's about window, the "VolumeInput" and "VolumeOutput" sliders
// that move the mixer and follow its notices without writing them back, the displays redrawn on
// each update, and the user's choices, restored once and saved when the screen goes.
//
// A screen derives from it, says how its sounds stop and what it saves and restores, and registers
// the shared slots under its own type name with RegisterScreenSlots. GUI thread only.
class ScreenLayout : public Orv::GridLayout {
public:
    // Slots connected from the screen's XML under "<type>::<slot>".
    void CloseClickedSlot(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    void MinimiseClickedSlot(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    void SwitchClickedSlot(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    // The about window from the "AboutWindow" child of the element given at construction, read
    // afresh for every click.
    void HelpActiveSlot(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    // Shown: the sliders catch up with the mixer and the animation restarts. Hidden: a focused
    // object of this screen gives the keyboard up.
    void VisibilityChangeSlot(Orv::Signal::Base* signal, Orv::GuiObject* sender);

    bool Resize(int width, int height) override;

    // Moves both sliders to the mixer's volumes without writing them back.
    void RefreshVolumes();

    // Writes the screen's choices to the profile. When one does not reach the file, standard error
    // says once which file and why, with any byte a terminal would act on written as \xNN; the file
    // is then left as it was.
    void SaveSettings();
    virtual void RestoreSettings() = 0;
    // Every sound of the screen stopped and its switches up: the other screen takes over.
    virtual void StopAudio() = 0;
    // The output stopped as the window closes: by default at once.
    virtual void StopOutput();

    // The displays of the screen that each update redraws, in that order: those of the names given
    // at construction that the screen has.
    const std::vector<Orv::GuiObject*>& GetRedrawnDisplays();

protected:
    // displays: the names of the displays to redraw, in order. about: which element holds the
    // screen's "AboutWindow".
    ScreenLayout(TiXmlElement* element, std::vector<std::string> displays, AboutWindowPlace about);

    // For the screens' destructors: SaveSettings, unless the process's profile is gone already
    // (the process is ending without the window having closed).
    void SaveSettingsAtExit();
    // RestoreSettings on the first call only: the ready notice of a container may come again.
    void RestoreSettingsOnce();
    void RedrawDisplays();
    // Whether the last visibility notice showed the screen.
    bool IsShown() const { return m_shown; }

    // The screen's choices, each written to profile.
    virtual void WriteSettings(ProfileSettings& profile) = 0;

private:
    void OnInputVolumeMoved(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    void OnOutputVolumeMoved(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    void SetVolumeSlider(const char* name, int percent);

    AboutWindowPlace m_aboutPlace;
    std::vector<std::string> m_displayNames;
    std::vector<Orv::GuiObject*> m_displays;  // children of the screen, in redraw order
    bool m_displaysFound = false;
    bool m_volumeEcho = false;  // a slider moves because the mixer's volume changed
    bool m_settingsRestored = false;
    bool m_shown = true;
};

// Registers the slots every screen shares as "<typeName>::<slot>".
template <class Screen>
void RegisterScreenSlots(const std::string& typeName)
{
    namespace S = Orv::Signal;
    Orv::RegisterSlot<Screen, S::Activate>(typeName + "::CloseClickedSlot", &Screen::CloseClickedSlot);
    Orv::RegisterSlot<Screen, S::Activate>(typeName + "::MinimiseClickedSlot", &Screen::MinimiseClickedSlot);
    Orv::RegisterSlot<Screen, S::Activate>(typeName + "::SwitchClickedSlot", &Screen::SwitchClickedSlot);
    Orv::RegisterSlot<Screen, S::Activate>(typeName + "::HelpActiveSlot", &Screen::HelpActiveSlot);
    Orv::RegisterSlot<Screen, S::ObjectVisibilityChange>(typeName + "::VisibilityChangeSlot",
                                                         &Screen::VisibilityChangeSlot);
}
