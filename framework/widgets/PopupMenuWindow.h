#pragma once

#include "framework/Window.h"
#include "framework/xml/XMLLoadSave.h"

#include <boost/weak_ptr.hpp>

class TiXmlElement;

namespace Orv {

// A menu in a window of its own, over the other windows: always of window type Popup, hidden until
// opened, closed again by a click on it, by leaving its window or by a second toggle; the right
// button only hides it. A menu opened from an item of another menu is that menu's sub-menu: the two
// know each other until either closes or dies, and closing a menu closes its open sub-menus. The
// menu takes the keyboard when it opens, unless it is kept open (a tooltip). GUI thread only.
class PopupMenuWindow : public XMLLoadSave::AttributeAdjustor, public Window {
public:
    // Throws XMLLoadSave::XMLLoadSaveException when the window does not end up a popup.
    explicit PopupMenuWindow(TiXmlElement* element);
    ~PopupMenuWindow() override;

    bool SetPosition(int x, int y) override;  // also the place TogglePopup opens at
    bool ClickNeedsPress() override { return false; }

    void SlotPopup(Signal::Base* signal, GuiObject* object);          // TogglePopup
    void SlotPopupAtCursor(Signal::Base* signal, GuiObject* object);  // opens at the pointer
    // Open: closes; hidden: opens at the popup position.
    virtual void TogglePopup();
    // Opens at (x, y) (relative to the application window) without moving the popup position.
    virtual void PopupAt(int x, int y);
    void SetKeepOpen(bool keepOpen) { m_keepOpen = keepOpen; }

    void ClosePopup();
    void SetParentPopup(PopupMenuWindow* parent);
    // Closes the sub-menu open before, when it is another one.
    void SetOpenSubMenu(PopupMenuWindow* subMenu);
    PopupMenuWindow* GetParentPopup() const;  // null when none or once it died
    PopupMenuWindow* GetOpenSubMenu() const;

private:
    // A menu known to another; null once it died.
    class Link {
    public:
        PopupMenuWindow* Get() const { return m_life.expired() ? nullptr : m_menu; }
        void Set(PopupMenuWindow* menu);

    private:
        PopupMenuWindow* m_menu = nullptr;  // not owned
        boost::weak_ptr<void> m_life;
    };

    // Shows the window where it stands and takes the keyboard unless kept open.
    void Open();
    void CloseSubMenu();
    // Forgets the parent and makes the parent forget this menu.
    void LeaveParentPopup();
    void OnPopupWindowActivated(Signal::Base* signal, GuiObject* object);
    void OnRightButtonUp(Signal::Base* signal, GuiObject* object);
    void OnActivate(Signal::Base* signal, GuiObject* object);

    int m_popupX = 0;
    int m_popupY = 0;
    bool m_keepOpen = false;
    Link m_openSubMenu;
    Link m_parentPopup;
};

} // namespace Orv
