/*
 * Implements the screens' labelled buttons. One base finds the Text looks inside the "ButtonText"
 * image button, keeps their text in step, mirrors its selection onto "Button" and "ButtonText",
 * and restarts its animations on the start-animation signal of its own class. Three thin kinds
 * differ only in that signal and in font sizing. FocusMenuButton sets its label fonts from its
 * height within the host window and shrinks them when the measured text would overrun its width.
 * Each Register function registers its kind's signal before its creator.
 */
#include "app/AppMenuButton.h"

#include "framework/GdiplusGfxLayer.h"
#include "framework/GlobalObjectFactory.h"
#include "framework/Signals.h"
#include "framework/widgets/ImageButton.h"
#include "framework/widgets/Text.h"

#include <tinyxml.h>

namespace {

// A focus menu button's label is this many points per window height of its own height.
constexpr double kFocusLabelScale = 44;
// ... and at most this share of the button's width, so a long name keeps clear of the edges
// instead of touching them or breaking in two.
constexpr double kFocusLabelWidthShare = 0.8;

// The label's nominal size (percent of the window's height) for a button of that size.
float FocusLabelSize(Orv::Text& label, int width, int height, int hostHeight)
{
    // Example: a button 60 px high in a 600 px window gives 44 × 60 / 600 = 4.4 percent of the
    // window's height.
    double size = kFocusLabelScale * height / hostHeight;
    const boost::shared_ptr<GdiplusGfxLayer::Font> font = label.GetFont();
    const std::string& text = label.GetText();
    // Without a font, with no text, or with no positive width, the nominal size is kept
    // unmeasured.
    if (font && !text.empty() && width > 0) {
        // A probe font at the nominal size in pixels (4.4 % of 600 = 26.4 px) measures how wide
        // the label would be drawn.
        const GdiplusGfxLayer::Font probe(font->GetFamily(), static_cast<float>(size * 0.01 * hostHeight),
                                          font->GetStyle(), GdiplusGfxLayer::Font::Pixels, nullptr);
        const int measured = probe.MeasureString(text).width;
        const double room = kFocusLabelWidthShare * width;
        // Linear shrink: a 300 px measure against 0.8 × 200 = 160 px of room multiplies the size
        // by 160 / 300.
        if (measured > room)
            size *= room / measured;
    }
    return static_cast<float>(size);
}

} // namespace

AppMenuButton::AppMenuButton(TiXmlElement* element, unsigned startAnimationId, bool labelsByWidth)
    : GridLayout(element, true)
{
    // The slot listens for the signal type id the subclass passes in, so each kind reacts only to
    // its own start-animation signal.
    ConnectSlot(startAnimationId, nullptr,
                [this](Orv::Signal::Base* signal, Orv::GuiObject* object) { OnStartAnimation(signal, object); }, this);
    if (labelsByWidth)
        for (Orv::Text* label : Labels())
            label->SetFontConversion(GdiplusGfxLayer::Font::PercentOfWidth);
    // The label starts as the element's own name, before any screen sets a choice on it.
    SetButtonText(GetName());
    SetNotSelectable(0);
}

AppMenuButton::~AppMenuButton() = default;

std::vector<Orv::Text*> AppMenuButton::Labels()
{
    std::vector<Orv::Text*> labels;
    auto* label = GetXMLObject<Orv::ImageButton>("ButtonText");
    // A missing "ButtonText" gives an empty list, so SetButtonText does nothing and GetButtonText
    // returns "".
    if (!label)
        return labels;
    // Looks that are not Text objects are skipped. The order is pressed, normal, selected, so
    // GetButtonText reads the first Text found.
    for (Orv::GuiObject* look : {label->GetPressedObject(), label->GetNormalObject(), label->GetSelectedObject()})
        if (auto* text = dynamic_cast<Orv::Text*>(look))
            labels.push_back(text);
    return labels;
}

void AppMenuButton::SetButtonText(const std::string& text)
{
    for (Orv::Text* label : Labels())
        label->SetText(text);
}

std::string AppMenuButton::GetButtonText()
{
    const std::vector<Orv::Text*> labels = Labels();
    return labels.empty() ? std::string() : labels.front()->GetText();
}

int AppMenuButton::OnSelectObject(Orv::Signal::Base* signal, Orv::GuiObject* object)
{
    // The base class handles the selection first, so IsSelected already reports the new state when
    // the parts copy it.
    const int result = GridLayout::OnSelectObject(signal, object);
    auto& select = *static_cast<Orv::Signal::SelectObject*>(signal);
    // Both parts follow the button's selection; a part missing from the XML is skipped.
    for (const char* name : {"Button", "ButtonText"})
        if (Orv::GuiObject* part = GetXMLObject<Orv::GuiObject>(name))
            part->SetSelectedRecorded(select, IsSelected());
    return result;
}

void AppMenuButton::OnStartAnimation(Orv::Signal::Base*, Orv::GuiObject*)
{
    RestartAnimation();
}

ComboMenuButton::ComboMenuButton(TiXmlElement* element)
    : AppMenuButton(element, Orv::Signal::GetId<SignalStartAnimation>(), true)
{
}

FocusMenuButton::FocusMenuButton(TiXmlElement* element)
    : AppMenuButton(element, Orv::Signal::GetId<SignalStartAnimation>(), false)
{
}

bool FocusMenuButton::Resize(int width, int height)
{
    GuiObject* host = GetHostWindowObject();
    // With no host window, nothing is resized and false is returned.
    if (!host)
        return false;
    Orv::Rect rect;
    const int hostHeight = host->GetRect(rect).height;
    // A zero host height would divide by zero in FocusLabelSize, so the fonts keep their size, but
    // the layout is still resized.
    if (hostHeight != 0)
        for (Orv::Text* label : Labels())
            if (label->GetFont())
                label->GetFont()->SetSize(FocusLabelSize(*label, width, height, hostHeight));
    return GridLayout::Resize(width, height);
}

MenuButton::MenuButton(TiXmlElement* element) : AppMenuButton(element, Orv::Signal::GetId<SignalStartAnimation>(), false)
{
}

namespace {

template <class T>
void RegisterAppMenuButton(const std::string& name)
{
    // The signal's name is registered before the class, so documents that name it can resolve it
    // when the type is built.
    Orv::RegisterSignal<typename T::SignalStartAnimation>(T::kStartAnimationSignalName);
    Orv::RegisterClass<T>(name, "", [](TiXmlElement* element) { return new T(element); });
}

} // namespace

void RegisterComboMenuButton()
{
    RegisterAppMenuButton<ComboMenuButton>("ComboMenuButton");
}

void RegisterFocusMenuButton()
{
    RegisterAppMenuButton<FocusMenuButton>("FocusMenuButton");
}

void RegisterMenuButton()
{
    RegisterAppMenuButton<MenuButton>("MenuButton");
}
