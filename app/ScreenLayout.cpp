#include "app/ScreenLayout.h"

#include "app/AboutWindow.h"
#include "audio/AudioIO.h"
#include "framework/ScreenManager.h"
#include "framework/Window.h"
#include "framework/widgets/ObjectSlider.h"
#include "model/ProfileSettings.h"
#include "platform/PrintableText.h"

#include <boost/weak_ptr.hpp>

#include <iostream>
#include <utility>

namespace {

// Both screens save into the same file when the window closes: one failure is said once. The
// reason may quote a line of a damaged file, whose bytes must not reach the terminal as they are.
void ReportUnsavedSettings(const std::string& path, const std::string& reason)
{
    static std::string s_reported;
    std::string message =
        "tuner: the settings could not be saved to " + PrintableText(path) + ": " + PrintableText(reason);
    if (message == s_reported)
        return;
    std::cerr << message << std::endl;
    s_reported = std::move(message);
}

} // namespace

ScreenLayout::ScreenLayout(TiXmlElement* element, std::vector<std::string> displays, AboutWindowPlace about)
    : Orv::GridLayout(element, true)
    , m_aboutPlace(about)
    , m_displayNames(std::move(displays))
{
    SetNotSelectable(false);
    // The mixer keeps its listeners for good; the screen may go first.
    const boost::weak_ptr<void> life = GetLifeToken();
    AudioIO& audio = AudioIOInstance();
    audio.AddVolumeListener([this, life] {
        if (!life.expired())
            RefreshVolumes();
    });
    if (auto* slider = GetXMLObject<Orv::ObjectSlider>("VolumeInput"))
        Orv::ConnectSignal<Orv::Signal::ObjectSliderSignal>(slider, &ScreenLayout::OnInputVolumeMoved, this, nullptr);
    if (auto* slider = GetXMLObject<Orv::ObjectSlider>("VolumeOutput"))
        Orv::ConnectSignal<Orv::Signal::ObjectSliderSignal>(slider, &ScreenLayout::OnOutputVolumeMoved, this, nullptr);
    // The sliders only show the mixer's volumes here: writing them back would change nothing.
    RefreshVolumes();
}

bool ScreenLayout::Resize(int width, int height)
{
    Orv::GridLayout::Resize(width, height);
    Layout();
    return true;
}

// ---- window and screen -----------------------------------------------------------------------

void ScreenLayout::CloseClickedSlot(Orv::Signal::Base*, Orv::GuiObject*)
{
    StopOutput();
    if (auto* window = dynamic_cast<Orv::Window*>(GetHostWindowObject()))
        window->Close();
}

void ScreenLayout::StopOutput()
{
    WaveOut& output = AudioIOInstance().GetOutputStream();
    if (output.IsActive() == 1)
        output.Stop();
}

void ScreenLayout::MinimiseClickedSlot(Orv::Signal::Base*, Orv::GuiObject*)
{
    if (auto* window = dynamic_cast<Orv::Window*>(GetHostWindowObject()))
        window->Minimize();
}

void ScreenLayout::SwitchClickedSlot(Orv::Signal::Base*, Orv::GuiObject*)
{
    StopAudio();
}

void ScreenLayout::HelpActiveSlot(Orv::Signal::Base*, Orv::GuiObject*)
{
    RunAboutWindow(this, m_aboutPlace);
}

void ScreenLayout::VisibilityChangeSlot(Orv::Signal::Base* signal, Orv::GuiObject*)
{
    auto* change = dynamic_cast<Orv::Signal::ObjectVisibilityChange*>(signal);
    if (change == nullptr)
        return;
    m_shown = change->visible;
    if (m_shown) {
        RefreshVolumes();
        RestartAnimation();
        return;
    }
    // A focused edit box of a hidden screen would go on taking the keys.
    try {
        Orv::ScreenManager* manager = GetHostWnd();
        for (Orv::GuiObject* focused = manager->GetFocusedObject(); focused; focused = focused->GetParent())
            if (focused == this) {
                manager->SetFocusedObject(nullptr);
                break;
            }
    } catch (const Orv::ScreenManagerNotReady&) {
    }
}

// ---- volumes ---------------------------------------------------------------------------------

void ScreenLayout::OnInputVolumeMoved(Orv::Signal::Base* signal, Orv::GuiObject*)
{
    if (!m_volumeEcho)
        AudioIOInstance().SetInputVolume(static_cast<Orv::Signal::ObjectSliderSignal*>(signal)->value);
}

void ScreenLayout::OnOutputVolumeMoved(Orv::Signal::Base* signal, Orv::GuiObject*)
{
    if (!m_volumeEcho)
        AudioIOInstance().SetOutputVolume(static_cast<Orv::Signal::ObjectSliderSignal*>(signal)->value);
}

void ScreenLayout::SetVolumeSlider(const char* name, int percent)
{
    auto* slider = GetXMLObject<Orv::ObjectSlider>(name);
    if (slider == nullptr)
        return;
    // Raised only around the move: a slider already at that value emits nothing, and a flag left
    // up would swallow the user's next move.
    m_volumeEcho = true;
    slider->SetPosition(percent);
    m_volumeEcho = false;
}

void ScreenLayout::RefreshVolumes()
{
    AudioIO& audio = AudioIOInstance();
    SetVolumeSlider("VolumeInput", audio.GetInputVolume());
    SetVolumeSlider("VolumeOutput", audio.GetOutputVolume());
}

// ---- displays --------------------------------------------------------------------------------

const std::vector<Orv::GuiObject*>& ScreenLayout::GetRedrawnDisplays()
{
    if (!m_displaysFound) {
        // Looked up once: a display the screen lacks is logged once, not on every pass.
        for (const std::string& name : m_displayNames)
            if (Orv::GuiObject* display = GetXMLObject<Orv::GuiObject>(name))
                m_displays.push_back(display);
        m_displaysFound = true;
    }
    return m_displays;
}

void ScreenLayout::RedrawDisplays()
{
    // A display that would draw the same picture again costs no repaint: a tuner left open in a
    // quiet room holds its reading, and its displays stand still.
    for (Orv::GuiObject* display : GetRedrawnDisplays())
        if (display->HasNewPicture())
            display->Redraw();
}

// ---- settings --------------------------------------------------------------------------------

void ScreenLayout::SaveSettings()
{
    ProfileSettings& profile = ProfileSettingsInstance();
    const unsigned failedBefore = profile.GetFailedWrites();
    // One rewrite for the whole screen: written key by key, a save at close waited for the lock of
    // another instance once per key.
    struct Batch {
        ProfileSettings& profile;
        explicit Batch(ProfileSettings& settings) : profile(settings) { profile.BeginBatch(); }
        ~Batch() { profile.CommitBatch(); }  // a screen that throws midway still saves what it gave
    };
    {
        const Batch batch(profile);
        WriteSettings(profile);
    }
    if (profile.GetFailedWrites() != failedBefore)
        ReportUnsavedSettings(profile.GetPath(), profile.GetWriteError());
}

void ScreenLayout::SaveSettingsAtExit()
{
    try {
        SaveSettings();
    } catch (const std::exception&) {
        // The profile is gone already: nothing is left to save to.
    }
}

void ScreenLayout::RestoreSettingsOnce()
{
    if (m_settingsRestored)
        return;
    RestoreSettings();
    m_settingsRestored = true;
}
