#pragma once

#include "framework/widgets/ImageButton.h"

#include <cstdint>
#include <memory>

class TiXmlElement;

namespace Orv {

class PopupMenuWindow;

// An image button that owns a popup menu. A press opens the menu below the button, a second press
// closes it. A sub-menu button (inside another menu) opens its menu beside itself, also once the
// pointer has rested on it for more than a quarter of a second. Hover time comes from NowMs().
// GUI thread only.
class MenuButton : public ImageButton {
public:
    // Besides the looks: "Menu" or, read only without it, "SubMenu": the document whose root
    // element declares the menu. A document that does not load throws.
    explicit MenuButton(TiXmlElement* element);
    ~MenuButton() override;

    // Opens the menu, or closes it when it is open.
    void OpenMenu();
    PopupMenuWindow* GetMenu() const { return m_menu.get(); }  // null without one
    bool IsSubMenuButton() const { return m_subMenu; }

private:
    bool LoadFromXML(TiXmlElement* element);
    // Named apart from GuiObject's own press handler, which must keep running.
    void OnMenuButtonDown(Signal::Base* signal, GuiObject* sender);
    void OnSelectStart(Signal::Base* signal, GuiObject* sender);
    void OnTimer(Signal::Base* signal, GuiObject* sender);

    bool m_subMenu = false;
    std::unique_ptr<PopupMenuWindow> m_menu;
    std::int64_t m_hoverStartMs;  // NowMs() when the button last became or stayed selected
};

} // namespace Orv
