/*
 * Builds a two-state button whose "Up" and "Down" objects come from the global object factory and
 * become its children; ShowState keeps one of them visible according to m_state. The button's own
 * Activate signal runs OnActivate, which toggles and redraws, and every state change first saves
 * the old state in m_previousState. Resizing passes the button's size on to both state objects.
 */
#include "framework/widgets/ToggleButton.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/Signals.h"

#include <tinyxml.h>

namespace Orv {

namespace {

constexpr int kNotSelectable = 1;
constexpr int kNotSizeFixed = 0;

} // namespace

ToggleButton::ToggleButton(TiXmlElement* element) : GuiObject(element, kNotSelectable, kNotSizeFixed)
{
    ConnectXMLLoader(element, this, &ToggleButton::LoadFromXML);
    ConnectSignal<Signal::Activate>(this, &ToggleButton::OnActivate, this, nullptr);
}

ToggleButton::~ToggleButton()
{
    m_down.reset();
    m_up.reset();
}

bool ToggleButton::Resize(int width, int height)
{
    // Children take the button's current size whether or not the base accepted the new one.
    const bool resized = GuiObject::Resize(width, height);
    if (m_up)
        m_up->Resize(GetWidth(), GetHeight());
    if (m_down)
        m_down->Resize(GetWidth(), GetHeight());
    return resized;
}

void ToggleButton::SetState(int value)
{
    m_previousState = m_state;
    m_state = value;
    ShowState();
}

void ToggleButton::Toggle()
{
    m_previousState = m_state;
    // Any state but kUp becomes kUp, so after SetState(5) a toggle gives kUp.
    m_state = m_state == kUp ? kDown : kUp;
    ShowState();
}

void ToggleButton::SlotToggle(Signal::Base*, GuiObject*)
{
    Toggle();
}

void ToggleButton::OnActivate(Signal::Base*, GuiObject*)
{
    Toggle();
    Redraw();
}

void ToggleButton::ShowState()
{
    if (!m_up || !m_down)
        return;
    if (m_state == kUp) {
        m_up->SetVisible(true);
        m_down->SetVisible(false);
    } else {
        m_up->SetVisible(false);
        m_down->SetVisible(true);
    }
}

boost::shared_ptr<GuiObject> ToggleButton::CreateStateObject(TiXmlElement* element, const char* tag)
{
    if (!HasChild(element, tag))
        return {};
    TiXmlNode* first = GetChild(element, tag)->FirstChild();
    // A first child that is text or a comment rather than an element yields nothing.
    if (!first || !first->ToElement())
        return {};
    return DllGlobalObjectFactoryInstance().CreateObjectFromElement(ResolveElement(first->ToElement()));
}

bool ToggleButton::LoadFromXML(TiXmlElement* element)
{
    SetNotSelectable(0);
    bool created = true;
    // Later runs of the loader only reapply ShowState; the objects and "ButtonState" are read
    // once.
    if (!m_loaded) {
        boost::shared_ptr<GuiObject> up = CreateStateObject(element, "Up");
        boost::shared_ptr<GuiObject> down = CreateStateObject(element, "Down");
        // Both are needed: when only one is made, it is dropped and the loader reports failure.
        if (up && down) {
            m_up = up;
            m_down = down;
            AddChild(m_up.get(), true);
            AddChild(m_down.get(), true);
        } else {
            created = false;
        }
        int buttonState = 0;
        if (GetAttribute(buttonState, element, "ButtonState", false)) {
            // "ButtonState" counts the other way round: 0 starts the button down.
            m_state = buttonState == 0 ? kDown : kUp;
            m_previousState = m_state;
        }
        m_loaded = true;
    }
    ShowState();
    return created;
}

} // namespace Orv
