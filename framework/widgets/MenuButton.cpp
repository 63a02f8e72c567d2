/*
 * An image button that loads a popup menu from the document named by "Menu" or "SubMenu" and opens
 * it when pressed. A sub-menu button also opens it once the pointer has rested on it long enough.
 * LoadFromXML connects the press handler only when the first menu appears, and the timer and
 * selection handlers only when the button first becomes a sub-menu button. OnSelectStart restarts
 * the hover clock while the button is selected, and OnTimer compares against it. OpenMenu sizes
 * and lays out the menu, places it, then toggles it.
 */
#include "framework/widgets/MenuButton.h"

#include "framework/Signals.h"
#include "framework/widgets/PopupMenuWindow.h"
#include "platform/Clock.h"

#include <tinyxml.h>

#include <string>

namespace Orv {

namespace {

// How long the pointer rests on a sub-menu button before its menu opens; strictly longer counts.
constexpr std::int64_t kHoverOpenMs = 250;

} // namespace

MenuButton::MenuButton(TiXmlElement* element) : ImageButton(element), m_hoverStartMs(NowMs())
{
    SetKeepSelectionOnDeactivate(true);
    ConnectXMLLoader(element, this, &MenuButton::LoadFromXML);
}

MenuButton::~MenuButton() = default;

bool MenuButton::LoadFromXML(TiXmlElement* element)
{
    // A second run replaces the menu; handlers connected twice would open and close it at once.
    const bool hadMenu = m_menu != nullptr;
    const bool wasSubMenu = m_subMenu;
    std::string path;
    // "SubMenu" is read only when "Menu" is not; a "Menu" attribute leaves m_subMenu as an earlier
    // run set it.
    if (!GetAttribute(path, element, "Menu", false) && GetAttribute(path, element, "SubMenu", false))
        m_subMenu = true;
    if (!path.empty()) {
        TiXmlElement* root = LoadXMLFileOrThrow(path, element, false);
        // Assigning the unique_ptr destroys any menu made by an earlier run.
        m_menu = std::make_unique<PopupMenuWindow>(root);
        AddChild(m_menu.get(), true);
        if (!hadMenu)
            ConnectSignal<Signal::LeftButtonDown>(this, &MenuButton::OnMenuButtonDown, this, nullptr);
    }
    if (m_subMenu && !wasSubMenu) {
        ConnectSignal<Signal::Timer>(this, &MenuButton::OnTimer, this, nullptr);
        ConnectSignal<Signal::SelectObject>(this, &MenuButton::OnSelectStart, this, nullptr);
    }
    Resize(GetContentWidth(), GetContentHeight());
    return true;
}

void MenuButton::OnMenuButtonDown(Signal::Base*, GuiObject*)
{
    OpenMenu();
}

void MenuButton::OnSelectStart(Signal::Base*, GuiObject*)
{
    if (IsSelected())
        m_hoverStartMs = NowMs();
}

void MenuButton::OnTimer(Signal::Base*, GuiObject*)
{
    if (!IsSelected() || !m_menu)
        return;
    // With the hover starting at 1000 ms, a tick at 1250 does not open (250 is not above 250), but
    // one at 1251 does; the visibility check keeps later ticks from toggling an open menu shut.
    if (NowMs() - m_hoverStartMs > kHoverOpenMs && !m_menu->IsVisible())
        OpenMenu();
}

void MenuButton::OpenMenu()
{
    if (!m_menu)
        return;
    m_menu->Resize(m_menu->GetContentWidth(), m_menu->GetContentHeight());
    m_menu->Layout();
    if (m_subMenu) {
        // A sub-menu registers with the menu that hosts it as its parent and as that menu's open
        // sub-menu.
        GuiObject* host = GetHostWindowObject();
        if (auto* hostMenu = dynamic_cast<PopupMenuWindow*>(host)) {
            m_menu->SetParentPopup(hostMenu);
            hostMenu->SetOpenSubMenu(m_menu.get());
        }
        const int hostX = host ? host->GetX() : 0;
        const int hostY = host ? host->GetY() : 0;
        // Placed at the button's right edge, offset by the host window's position; without a host
        // the offset is 0.
        m_menu->SetPosition(hostX + GetAbsoluteX() + GetWidth(), hostY + GetAbsoluteY());
    } else {
        m_menu->SetPosition(GetAbsoluteX(), GetAbsoluteY() + GetHeight());
    }
    // Toggling is what lets a second press on the button close an open menu.
    m_menu->TogglePopup();
}

} // namespace Orv
