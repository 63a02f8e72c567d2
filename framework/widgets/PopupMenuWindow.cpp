#include "framework/widgets/PopupMenuWindow.h"

#include "framework/OrvWnd.h"
#include "framework/ScreenManager.h"
#include "framework/Signals.h"

#include <boost/make_shared.hpp>

#include <cstdint>

namespace Orv {

namespace {

// The arrow keys as the host window passes navigation keys: the virtual-key code with bit 31 set.
constexpr std::uint32_t kUpArrowKey = 0x80000026;
constexpr std::uint32_t kDownArrowKey = 0x80000028;

} // namespace

void PopupMenuWindow::Link::Set(PopupMenuWindow* menu)
{
    m_menu = menu;
    m_life = menu ? menu->GetLifeToken() : boost::weak_ptr<void>();
}

PopupMenuWindow::PopupMenuWindow(TiXmlElement* element)
    : ::XMLLoadSave::AttributeAdjustor(element, "Type", "Popup"), Window(element)
{
    if (GetType() != Popup)
        ReportXMLError(element, "Trying to create PopupMenu with window of type != Popup");
    SetNotSelectable(0);
    ConnectSignal<Signal::WindowActivated>(this, &PopupMenuWindow::OnPopupWindowActivated, this, nullptr);
    ConnectSignal<Signal::RightButtonUp>(this, &PopupMenuWindow::OnRightButtonUp, this, nullptr);
    ConnectSignal<Signal::Activate>(this, &PopupMenuWindow::OnActivate, this, nullptr);
    ScreenManager* manager = GetHostWnd();
    manager->ConnectKeyToSignal(Signal::KeyPress(kUpArrowKey),
                                boost::make_shared<Signal::SelectNextObject>(Signal::SelectNextObject::Up));
    manager->ConnectKeyToSignal(Signal::KeyPress(kDownArrowKey),
                                boost::make_shared<Signal::SelectNextObject>(Signal::SelectNextObject::Down));
    SetVisible(false);
}

PopupMenuWindow::~PopupMenuWindow()
{
    // The other menu of a link must not reach this one once it is gone.
    if (PopupMenuWindow* subMenu = m_openSubMenu.Get())
        subMenu->m_parentPopup.Set(nullptr);
    LeaveParentPopup();
}

bool PopupMenuWindow::SetPosition(int x, int y)
{
    m_popupX = x;
    m_popupY = y;
    return Window::SetPosition(x, y);
}

void PopupMenuWindow::SlotPopup(Signal::Base*, GuiObject*)
{
    TogglePopup();
}

void PopupMenuWindow::SlotPopupAtCursor(Signal::Base*, GuiObject*)
{
    // Without a parent in a window that has a host there is no pointer to open at.
    GuiObject* parent = GetParent();
    if (!parent)
        return;
    try {
        auto* root = dynamic_cast<Window*>(parent->GetHostWnd()->GetRootObject());
        if (!root)
            return;
        int x = 0;
        int y = 0;
        root->GetCursorOffset(x, y);
        PopupAt(x, y);
    } catch (const ScreenManagerNotReady&) {
    }
}

void PopupMenuWindow::TogglePopup()
{
    if (IsVisible()) {
        ClosePopup();
        return;
    }
    Window::SetPosition(m_popupX, m_popupY);
    Open();
}

void PopupMenuWindow::PopupAt(int x, int y)
{
    Window::SetPosition(x, y);
    OnWindowSized(nullptr, this);
    Open();
}

void PopupMenuWindow::Open()
{
    SetVisible(true);
    RestartAnimation();
    // A shown menu is the active window, as on the desktop the program was made for: leaving it
    // for another window is what closes it.
    if (!m_keepOpen)
        if (OrvWnd* host = GetHostWindow())
            host->SetFocus();
}

void PopupMenuWindow::ClosePopup()
{
    CloseSubMenu();
    if (PopupMenuWindow* parent = m_parentPopup.Get()) {
        LeaveParentPopup();
        // The user has left the whole chain of menus.
        if (!parent->IsActive())
            parent->ClosePopup();
    }
    SetVisible(false);
    ClearSelectionTree();
}

void PopupMenuWindow::CloseSubMenu()
{
    PopupMenuWindow* subMenu = m_openSubMenu.Get();
    if (!subMenu)
        return;
    m_openSubMenu.Set(nullptr);
    // Forgotten first, so that closing it does not come back to this menu.
    subMenu->m_parentPopup.Set(nullptr);
    subMenu->ClosePopup();
}

void PopupMenuWindow::LeaveParentPopup()
{
    PopupMenuWindow* parent = m_parentPopup.Get();
    m_parentPopup.Set(nullptr);
    if (parent && parent->m_openSubMenu.Get() == this)
        parent->m_openSubMenu.Set(nullptr);
}

void PopupMenuWindow::SetParentPopup(PopupMenuWindow* parent)
{
    m_parentPopup.Set(parent);
}

void PopupMenuWindow::SetOpenSubMenu(PopupMenuWindow* subMenu)
{
    if (m_openSubMenu.Get() != subMenu)
        CloseSubMenu();
    m_openSubMenu.Set(subMenu);
}

PopupMenuWindow* PopupMenuWindow::GetParentPopup() const
{
    return m_parentPopup.Get();
}

PopupMenuWindow* PopupMenuWindow::GetOpenSubMenu() const
{
    return m_openSubMenu.Get();
}

void PopupMenuWindow::OnPopupWindowActivated(Signal::Base* signal, GuiObject*)
{
    const bool deactivated = static_cast<Signal::WindowActivated*>(signal)->deactivated != 0;
    if (deactivated && !m_openSubMenu.Get() && !m_keepOpen && IsVisible())
        ClosePopup();
}

void PopupMenuWindow::OnRightButtonUp(Signal::Base*, GuiObject*)
{
    // Only hidden: the selection stays. Its sub-menus go with it and no link outlives the menu.
    CloseSubMenu();
    LeaveParentPopup();
    SetVisible(false);
}

void PopupMenuWindow::OnActivate(Signal::Base*, GuiObject*)
{
    if (!m_openSubMenu.Get())
        ClosePopup();
}

} // namespace Orv
