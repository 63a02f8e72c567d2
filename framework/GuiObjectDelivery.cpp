#include "framework/GuiObject.h"

#include "framework/ScreenManager.h"
#include "framework/Signals.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <vector>

namespace Orv {

namespace {

// Lowers a flag on every way out, exceptions included.
class FlagScope {
public:
    FlagScope(bool& flag, bool value) : m_flag(flag), m_old(flag) { m_flag = value; }
    ~FlagScope() { m_flag = m_old; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

// The signals GuiObject handles itself, in the order they are looked up; ids are read at lookup,
// since a signal type gets its id when first asked. A route that collects makes DispatchSignal
// collect the object with nothing connected; SelectObject does not: with nothing connected the
// walk handles it at once.
struct BuiltInRoute {
    unsigned (*typeId)();
    bool collects;
    void (*run)(GuiObject& self, Signal::Base& signal, GuiObject* object);
};

const BuiltInRoute kBuiltInRoutes[] = {
    {&Signal::GetId<Signal::SelectObject>, false,
     [](GuiObject& self, Signal::Base& signal, GuiObject* object) { self.OnSelectObject(&signal, object); }},
    {&Signal::GetId<Signal::LeftButtonDown>, true,
     [](GuiObject& self, Signal::Base& signal, GuiObject* object) { self.OnLeftButtonDown(&signal, object); }},
    {&Signal::GetId<Signal::WindowActivated>, true,
     [](GuiObject& self, Signal::Base& signal, GuiObject* object) { self.OnWindowActivated(&signal, object); }},
    {&Signal::GetId<Signal::LeftButtonUp>, true,
     [](GuiObject& self, Signal::Base& signal, GuiObject* object) { self.OnLeftButtonUp(&signal, object); }},
    {&Signal::GetId<Signal::SelectNextObject>, true,
     [](GuiObject& self, Signal::Base& signal, GuiObject* object) { self.OnSelectNextObject(&signal, object); }},
    {&Signal::GetId<Signal::ConnectXMLSlots>, true,
     [](GuiObject& self, Signal::Base& signal, GuiObject* object) { self.ConnectXMLSlots(&signal, object); }},
    {&Signal::GetId<Signal::ShowToolTip>, true,
     [](GuiObject& self, Signal::Base& signal, GuiObject* object) { self.OnShowToolTip(&signal, object); }},
    {&Signal::GetId<Signal::Show>, true,
     [](GuiObject& self, Signal::Base& signal, GuiObject* object) { self.SlotShow(&signal, object); }},
    {&Signal::GetId<Signal::Hide>, true,
     [](GuiObject& self, Signal::Base& signal, GuiObject* object) { self.SlotHide(&signal, object); }},
};

} // namespace

// ---- signal delivery ---------------------------------------------------------------------------
//
// Phase 1 (DispatchSignal) collects into the signal's target list, children before parents, every
// object that wants the signal and has handlers or a built-in route for its type. Phase 2
// (DeliverToConnected) runs, per collected object, the built-in handler, then the slots connected
// for any sender, then those connected for the signal's sender.

bool GuiObject::WantsSignalForChildren(Signal::Base& signal)
{
    if (signal.IsBroadcast())
        return true;
    if (!m_visible)
        return false;
    if (HasSelectedDescendant())
        return true;
    if (signal.IsPositional()) {
        auto& positional = static_cast<Signal::Positional&>(signal);
        return Contains(positional.x, positional.y);
    }
    return false;
}

bool GuiObject::WantsSignal(Signal::Base& signal)
{
    if (signal.IsBroadcast() || m_emitting)
        return true;
    if (m_visible && IsSelected())
        return true;
    if (signal.IsPositional()) {
        auto& positional = static_cast<Signal::Positional&>(signal);
        return Contains(positional.x, positional.y);
    }
    return false;
}

bool GuiObject::HasBuiltInRoute(unsigned typeId)
{
    for (const BuiltInRoute& route : kBuiltInRoutes) {
        if (route.collects && route.typeId() == typeId)
            return true;
    }
    return false;
}

bool GuiObject::DispatchSignal(Signal::Base& signal, bool toChildren)
{
    if (toChildren && WantsSignalForChildren(signal)) {
        if (signal.GetTypeId() == Signal::GetId<Signal::SelectObject>()) {
            // Its handler runs during the walk and may change the children: walk them as they were.
            const std::vector<GuiObject*> children = m_children;
            for (GuiObject* child : children)
                child->DispatchSignal(signal, true);
        } else {
            // Nothing else runs code that changes the tree before delivery; every timer tick walks here.
            for (GuiObject* child : m_children)
                child->DispatchSignal(signal, true);
        }
    }
    if (!WantsSignal(signal))
        return true;
    const unsigned typeId = signal.GetTypeId();
    const bool connected = m_handlers.count(typeId) != 0;
    if (connected || HasBuiltInRoute(typeId)) {
        if (signal.IsPositional()) {
            auto& positional = static_cast<Signal::Positional&>(signal);
            signal.GetTargets().push_back({this, positional.localX, positional.localY});
            positional.localX = 0;
            positional.localY = 0;
        } else {
            signal.GetTargets().push_back({this, 0, 0});
        }
    } else if (typeId == Signal::GetId<Signal::SelectObject>()) {
        OnSelectObject(&signal, this);
    }
    return true;
}

bool GuiObject::RunBuiltInHandler(Signal::Base& signal, GuiObject* object)
{
    const unsigned typeId = signal.GetTypeId();
    for (const BuiltInRoute& route : kBuiltInRoutes) {
        if (route.typeId() == typeId) {
            route.run(*this, signal, object);
            return true;
        }
    }
    return false;
}

void GuiObject::InvokeHandlers(Signal::Base& signal, unsigned typeId, GuiObject* sender, GuiObject* object)
{
    const auto byType = m_handlers.find(typeId);
    if (byType == m_handlers.end())
        return;
    // Keep the slot signals alive while they run: a slot may disconnect or reconnect.
    const auto anySender = byType->second.find(nullptr);
    boost::shared_ptr<SlotSignal> first = anySender != byType->second.end() ? anySender->second : nullptr;
    boost::shared_ptr<SlotSignal> second;
    if (sender) {
        const auto bySender = byType->second.find(sender);
        if (bySender != byType->second.end())
            second = bySender->second;
    }
    // A slot may destroy this object: the rest are its handlers and must not run.
    const boost::weak_ptr<void> life = m_lifeToken;
    if (first)
        (*first)(&signal, object);
    if (second && !life.expired())
        (*second)(&signal, object);
}

void GuiObject::DeliverToConnected(Signal::Base& signal, GuiObject* target)
{
    const std::size_t end = signal.GetTargets().size();
    // A handler may destroy an object collected after its own.
    std::vector<boost::weak_ptr<void>> lives;
    lives.reserve(end);
    for (std::size_t i = 0; i < end; ++i)
        lives.push_back(signal.GetTargets()[i].object->GetLifeToken());
    for (std::size_t i = 0; i < end; ++i) {
        if (lives[i].expired())
            continue;
        const Signal::Target entry = signal.GetTargets()[i];
        GuiObject* object = target ? target : entry.object;
        Signal::Positional* positional =
            signal.IsPositional() ? static_cast<Signal::Positional*>(&signal) : nullptr;
        int savedX = 0;
        int savedY = 0;
        if (positional) {
            savedX = positional->x;
            savedY = positional->y;
            positional->localX = entry.x;
            positional->localY = entry.y;
            positional->x += entry.x;
            positional->y += entry.y;
        }
        entry.object->RunBuiltInHandler(signal, object);
        if (!lives[i].expired())
            entry.object->InvokeHandlers(signal, signal.GetTypeId(), signal.GetSender(), object);
        if (positional) {
            positional->x = savedX;
            positional->y = savedY;
        }
    }
}

void GuiObject::Emit(Signal::Base& signal)
{
    EmitTo(signal, nullptr);
}

void GuiObject::EmitTo(Signal::Base& signal, GuiObject* target)
{
    signal.SetSender(this);
    // Restored however the handlers leave.
    FlagScope emitting(m_emitting, true);
    DispatchSignal(signal, false);
    DeliverToConnected(signal, target);
}

void GuiObject::Broadcast(Signal::Base& signal)
{
    signal.SetSender(this);
    GetWindow()->DispatchSignal(signal, true);
    DeliverToConnected(signal, nullptr);
}

boost::signals2::connection GuiObject::ConnectSlot(unsigned signalId, GuiObject* sender, const SlotFunction& slot,
                                                   GuiObject* slotObject, bool atFront)
{
    if (!m_handlers.count(signalId))
        TreeChanged();
    boost::shared_ptr<SlotSignal>& connected = m_handlers[signalId][sender];
    if (!connected)
        connected = boost::make_shared<SlotSignal>();
    SlotSignal::slot_type tracked(slot);
    if (slotObject)
        tracked.track(slotObject->GetLifeToken());
    return connected->connect(tracked, atFront ? boost::signals2::at_front : boost::signals2::at_back);
}

void GuiObject::DropUnconnectedHandlers(unsigned signalId)
{
    const auto byType = m_handlers.find(signalId);
    if (byType == m_handlers.end())
        return;
    for (const auto& bySender : byType->second)
        if (bySender.second && !bySender.second->empty())
            return;
    // A delivery running now holds its own share of the signals it calls.
    m_handlers.erase(byType);
    TreeChanged();
}

int GuiObject::OnLeftButtonDown(Signal::Base* signal, GuiObject*)
{
    auto* point = static_cast<Signal::Positional*>(signal);
    if (m_takesFocus)
        GetHostWnd()->SetFocusedObject(this);
    m_pressPoint = {point->x - OwnX(), point->y - OwnY()};
    m_pressed = IsVisible() && Contains(point->x, point->y);
    Redraw();
    return 0;
}

int GuiObject::OnLeftButtonUp(Signal::Base* signal, GuiObject*)
{
    auto* point = static_cast<Signal::Positional*>(signal);
    if (!m_pressed && ClickNeedsPress()) {
        m_pressed = false;
        Redraw();
        return 0;
    }
    m_pressed = false;
    if (IsVisible() && Contains(point->x, point->y)) {
        // A click reaches only this object's own handlers, never the tree; Activate comes first.
        // An Activate slot may destroy this object, as a close button does with its dialog.
        const boost::weak_ptr<void> life = m_lifeToken;
        if (m_handlers.count(Signal::GetId<Signal::Activate>())) {
            Signal::Activate activate;
            InvokeHandlers(activate, activate.GetTypeId(), signal->GetSender(), this);
        }
        if (life.expired())
            return 0;
        if (m_handlers.count(Signal::GetId<Signal::MouseClick>())) {
            Signal::MouseClick click(point->x, point->y);
            InvokeHandlers(click, click.GetTypeId(), signal->GetSender(), this);
        }
        if (life.expired())
            return 0;
    }
    Redraw();
    return 0;
}

int GuiObject::OnWindowActivated(Signal::Base* signal, GuiObject*)
{
    const bool activated = static_cast<Signal::WindowActivated*>(signal)->deactivated == 0;
    m_active = activated;
    if (activated) {
        m_pressed = false;
        return 0;
    }
    if (!m_keepSelectionOnDeactivate)
        m_selected = false;
    ScreenManager* manager = GetHostWnd();
    manager->SetLeftButtonDown(false);
    manager->SetRightButtonDown(false);
    return 0;
}

void GuiObject::SetVisible(bool visible)
{
    m_visible = visible;
    Signal::ObjectVisibilityChange change(visible);
    Emit(change);
}

void GuiObject::SlotShow(Signal::Base*, GuiObject*)
{
    SetVisible(true);
    Redraw();
}

void GuiObject::SlotHide(Signal::Base*, GuiObject*)
{
    SetVisible(false);
    Redraw();
}

} // namespace Orv
