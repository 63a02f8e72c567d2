#pragma once

#include "framework/GridLayout.h"
#include "framework/Signal.h"

#include <string>
#include <vector>

class TiXmlElement;

namespace Orv {
class Text;
}

// The start-animation signal of one menu button class: no payload, named by Owner.
template <class Owner>
class StartAnimationSignal : public Orv::Signal::Base {
public:
    StartAnimationSignal() : Base(Orv::Signal::GetId<StartAnimationSignal>(), false) {}
    const char* GetName() const override { return Owner::kStartAnimationSignalName; }
};

// A labelled button of the screens: its XML provides a clickable "Button" and a label
// "ButtonText", an Orv::ImageButton whose three looks are Orv::Text labels. The two are selected
// together with the menu button; the label starts as the button's own name; the class's own
// start-animation signal restarts the button's XML animations. GUI thread only.
class AppMenuButton : public Orv::GridLayout {
public:
    ~AppMenuButton() override;

    // All three looks of the label.
    void SetButtonText(const std::string& text);
    std::string GetButtonText();  // "" when the label is missing

    int OnSelectObject(Orv::Signal::Base* signal, Orv::GuiObject* object) override;
    void OnStartAnimation(Orv::Signal::Base* signal, Orv::GuiObject* object);

protected:
    // startAnimationId: the type id of the class's own start-animation signal. labelsByWidth sizes
    // the labels' fonts against a width instead of a height.
    AppMenuButton(TiXmlElement* element, unsigned startAnimationId, bool labelsByWidth);

    // The looks of "ButtonText" that are labels: pressed, normal, selected.
    std::vector<Orv::Text*> Labels();
};

// Shows the current choice of a combo box; its labels size their fonts against a width.
class ComboMenuButton : public AppMenuButton {
public:
    static constexpr const char* kStartAnimationSignalName = "ComboMenuButton::SignalStartAnimation";
    using SignalStartAnimation = StartAnimationSignal<ComboMenuButton>;
    explicit ComboMenuButton(TiXmlElement* element);
};

// A button of a focus container: its labels' fonts follow its height in its window.
class FocusMenuButton : public AppMenuButton {
public:
    static constexpr const char* kStartAnimationSignalName = "FocusMenuButton::SignalStartAnimation";
    using SignalStartAnimation = StartAnimationSignal<FocusMenuButton>;
    explicit FocusMenuButton(TiXmlElement* element);

    // Refused (false, nothing changed) without a host window; else the label fonts become
    // 30 x height / the host's height.
    bool Resize(int width, int height) override;
};

class MenuButton : public AppMenuButton {
public:
    static constexpr const char* kStartAnimationSignalName = "MenuButton::SignalStartAnimation";
    using SignalStartAnimation = StartAnimationSignal<MenuButton>;
    explicit MenuButton(TiXmlElement* element);
};

// Each registers its start-animation signal, then its type (no default document).
void RegisterComboMenuButton();
void RegisterFocusMenuButton();
void RegisterMenuButton();
