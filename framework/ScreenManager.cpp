#include "framework/ScreenManager.h"

#include "framework/GuiObject.h"
#include "framework/Signals.h"
#include "platform/Singletons.h"

Orv::_ScreenManager& DllScreenCollectorInstance()
{
    return Singleton<Orv::_ScreenManager>::Instance();
}

namespace Orv {

ScreenManager::ScreenManager()
{
    DllScreenCollectorInstance().Managers().push_back(this);
}

ScreenManager::~ScreenManager()
{
    try {
        DllScreenCollectorInstance().Managers().remove(this);
    } catch (const std::logic_error&) {
        // The collection died at exit before this manager: nothing left to leave.
    }
}

void ScreenManager::Invalidate(const Rect& rect)
{
    if (rect.width < 1 || rect.height < 1)
        return;
    m_dirty.push_back(rect);
    m_needsRedraw = true;
}

void ScreenManager::SetFocusedObject(GuiObject* object)
{
    if (object == m_focused)
        return;
    GuiObject* previous = m_focused;
    m_focused = object;
    if (previous) {
        Signal::FocusChange lost(1);
        previous->Emit(lost);
    }
    if (m_focused) {
        Signal::FocusChange gained(0);
        m_focused->Emit(gained);
    }
}

void ScreenManager::AddScreenSpec(const std::string& name, bool destroyOnDeactivate, const std::string& objectName,
                                  const std::string& fileName)
{
    ScreenEntry& entry = m_screens[name];
    entry = ScreenEntry{name, nullptr, destroyOnDeactivate, false};
    m_specs[name] = ScreenSpec{objectName, fileName};
}

void ScreenManager::ActivateScreen(const std::string& name, bool addToBackStack)
{
    if (m_current && m_current->name == name)
        return;
    if (addToBackStack)
        m_backStack.push_back(name);
    m_current = name.empty() ? nullptr : &m_screens[name];
}

void ScreenManager::ActivateScreenSlot(std::string name, bool addToBackStack)
{
    ActivateScreen(name, addToBackStack);
}

bool ScreenManager::GetCurrentScreenName(std::string& out) const
{
    if (!m_current)
        return false;
    out = m_current->name;
    return true;
}

} // namespace Orv
