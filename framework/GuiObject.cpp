#include "framework/GuiObject.h"

#include "framework/GdiplusGfxLayer.h"
#include "framework/GlobalObjectFactory.h"
#include "framework/OrvWnd.h"
#include "framework/ScreenManager.h"
#include "framework/Signals.h"
#include "framework/Window.h"
#include "framework/xml/XmlDocument.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <climits>
#include <optional>
#include <stdexcept>

namespace Orv {

namespace {

constexpr const char* kToolTipDocument = "XML/Main/ToolTip.xml";
constexpr int kToolTipGap = 2;  // pixels between the tooltip's bottom edge and the object

// The factory dies at exit, possibly before objects that still want to leave it.
GlobalObjectFactory_* LiveFactory()
{
    try {
        return &DllGlobalObjectFactoryInstance();
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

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

bool Overlap(const Rect& a, const Rect& b)
{
    const int left = std::max(a.x, b.x);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int top = std::max(a.y, b.y);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    return right > left && bottom > top;
}

int ExtentRight(GuiObject* object, bool vertical)
{
    int right = vertical ? object->GetY() + object->GetHeight() : object->GetX() + object->GetWidth();
    if (object->HasOwnWindow())
        right = vertical ? object->GetHeight() : object->GetWidth();
    for (GuiObject* child : object->GetChildren())
        right = std::max(right, ExtentRight(child, vertical));
    return right;
}

} // namespace

GuiObject::GuiObject(int notSelectable, int sizeFixed)
    : m_sizeFixed(sizeFixed), m_notSelectable(notSelectable), m_id(static_cast<int>(DllIdFactoryInstance().NextId())),
      m_lifeToken(boost::make_shared<char>())
{
}

GuiObject::GuiObject(TiXmlElement* element, int notSelectable, int sizeFixed) : GuiObject(notSelectable, sizeFixed)
{
    m_element = element;
    ConnectXMLLoader(element, this, &GuiObject::LoadFromXML);
}

GuiObject::~GuiObject()
{
    m_lifeToken.reset();
    // Handlers must not run for, nor parents reach, an object that is gone.
    if (GuiObject* parent = GetParent())
        parent->ForgetChild(this);
    if (!m_globalName.empty())
        if (GlobalObjectFactory_* factory = LiveFactory())
            factory->UnregisterGlobalObject(m_globalName, this);
}

void GuiObject::ForgetChild(GuiObject* child)
{
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
    // A stop left behind would be asked to take the selection by the next arrow key.
    m_tabStops.erase(std::remove_if(m_tabStops.begin(), m_tabStops.end(),
                                    [child](const TabStop& stop) { return stop.object == child; }),
                     m_tabStops.end());
}

int GuiObject::OwnX()
{
    return m_hasOwnWindow ? 0 : GetX();
}

int GuiObject::OwnY()
{
    return m_hasOwnWindow ? 0 : GetY();
}

// ---- identity and tree -------------------------------------------------------------------------

const std::string& GuiObject::GetName()
{
    return m_name;
}

void GuiObject::SetName(const std::string& name)
{
    m_name = name;
}

int GuiObject::GetId()
{
    return m_id;
}

bool GuiObject::AddChild(GuiObject* child, bool layoutNow)
{
    child->m_parent = this;
    child->m_parentLife = m_lifeToken;
    child->m_active = IsActive();
    if (child->HasOwnWindow()) {
        // A child window is never walked from here; its connections are made now instead.
        Signal::ConnectXMLSlots connect;
        child->Broadcast(connect);
        Signal::ObjectReady ready;
        child->Broadcast(ready);
        return true;
    }
    m_children.push_back(child);
    if (layoutNow)
        Layout();
    return true;
}

void GuiObject::ClearChildren()
{
    std::vector<GuiObject*>().swap(m_children);
}

bool GuiObject::RemoveChild(GuiObject* child, bool layoutNow)
{
    const auto removed = std::remove(m_children.begin(), m_children.end(), child);
    const bool found = removed != m_children.end();
    m_children.erase(removed, m_children.end());
    if (found && layoutNow)
        Layout();
    return found;
}

GuiObject* GuiObject::GetWindow()
{
    GuiObject* object = this;
    while (!object->HasOwnWindow() && object->GetParent())
        object = object->GetParent();
    return object;
}

ScreenManager* GuiObject::GetHostWnd()
{
    ScreenManager* manager = GetWindow()->m_screenManager;
    if (!manager)
        throw ScreenManagerNotReady();
    return manager;
}

GuiObject* GuiObject::GetHostWindowObject()
{
    GuiObject* window = GetWindow();
    if (window->HasOwnWindow())
        return window;
    try {
        GuiObject* root = GetHostWnd()->GetRootObject();
        return root && root->HasOwnWindow() ? root : nullptr;
    } catch (const ScreenManagerNotReady&) {
        return nullptr;
    }
}

// ---- geometry ----------------------------------------------------------------------------------

void GuiObject::AddOffsetX(int& x)
{
    x += OwnX();
    GuiObject* parent = GetParent();
    if (!m_hasOwnWindow && parent)
        parent->AddOffsetX(x);
}

void GuiObject::AddOffsetY(int& y)
{
    y += OwnY();
    GuiObject* parent = GetParent();
    if (!m_hasOwnWindow && parent)
        parent->AddOffsetY(y);
}

int GuiObject::GetX()
{
    return m_x;
}

int GuiObject::GetY()
{
    return m_y;
}

void GuiObject::SetX(int x)
{
    m_x = x;
}

void GuiObject::SetY(int y)
{
    m_y = y;
}

int GuiObject::GetWidth()
{
    return m_width;
}

int GuiObject::GetHeight()
{
    return m_height;
}

void GuiObject::SetWidth(int width)
{
    m_width = width;
}

void GuiObject::SetHeight(int height)
{
    m_height = height;
}

Rect& GuiObject::GetRect(Rect& rect)
{
    rect = {m_x, m_y, m_width, m_height};
    return rect;
}

int GuiObject::GetRight()
{
    return (m_hasOwnWindow ? 0 : GetX()) + m_width - 1;
}

int GuiObject::GetBottom()
{
    return m_y + m_height - 1;
}

int GuiObject::GetAbsoluteX()
{
    int x = OwnX();
    GuiObject* parent = GetParent();
    if (!m_hasOwnWindow && parent)
        parent->AddOffsetX(x);
    return x;
}

int GuiObject::GetAbsoluteY()
{
    int y = OwnY();
    GuiObject* parent = GetParent();
    if (!m_hasOwnWindow && parent)
        parent->AddOffsetY(y);
    return y;
}

Rect& GuiObject::GetLayoutRect(Rect& rect)
{
    return GetRect(rect);
}

int GuiObject::GetExtentWidth()
{
    if (m_children.empty())
        return 0;
    const int right = ExtentRight(this, false);
    int left = right;
    for (GuiObject* child : m_children)
        left = std::min(left, child->HasOwnWindow() ? 0 : child->GetX());
    return right - left;
}

int GuiObject::GetContentWidth()
{
    return ExtentRight(this, false);
}

int GuiObject::GetContentHeight()
{
    return ExtentRight(this, true);
}

int GuiObject::GetExtentHeight()
{
    if (m_children.empty())
        return 0;
    const int bottom = ExtentRight(this, true);
    int top = bottom;
    for (GuiObject* child : m_children)
        top = std::min(top, child->HasOwnWindow() ? 0 : child->GetY());
    return bottom - top;
}

int GuiObject::GetMaxChildWidth()
{
    int widest = 0;
    for (GuiObject* child : m_children)
        widest = std::max(widest, child->GetWidth());
    return widest;
}

int GuiObject::GetMaxChildHeight()
{
    int tallest = 0;
    for (GuiObject* child : m_children)
        tallest = std::max(tallest, child->GetHeight());
    return tallest;
}

void GuiObject::FitToContent()
{
    for (GuiObject* child : m_children)
        child->FitToContent();
}

bool GuiObject::SetPosition(int x, int y)
{
    SetX(x);
    SetY(y);
    return true;
}

bool GuiObject::Resize(int width, int height)
{
    if (m_sizeFixed)
        return false;
    m_width = width;
    m_height = height;
    m_autoSized = false;
    return true;
}

void GuiObject::SetSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

bool GuiObject::Contains(int x, int y)
{
    GuiObject* parent = GetParent();
    if (!m_hasOwnWindow && parent) {
        x -= parent->GetAbsoluteX();
        y -= parent->GetAbsoluteY();
    }
    const int left = OwnX();
    const int top = OwnY();
    return left <= x && x < left + m_width && top <= y && y < top + m_height;
}

void GuiObject::Layout()
{
    for (GuiObject* child : m_children)
        child->Layout();
}

Rect& GuiObject::GetLocalRect(Rect& rect)
{
    rect = {OwnX(), OwnY(), m_width, m_height};
    return rect;
}

Rect& GuiObject::GetAbsoluteRect(Rect& rect)
{
    GetLocalRect(rect);
    GuiObject* parent = GetParent();
    if (!m_hasOwnWindow && parent) {
        parent->AddOffsetX(rect.x);
        parent->AddOffsetY(rect.y);
    }
    return rect;
}

void GuiObject::ToLocal(Point& point)
{
    GuiObject* parent = GetParent();
    if (!parent)
        return;
    point.x -= parent->GetAbsoluteX() + GetX();
    point.y -= parent->GetAbsoluteY() + GetY();
}

// ---- state flags -------------------------------------------------------------------------------

bool GuiObject::IsSelected()
{
    return (m_visible && m_selected) || m_forceSelected;
}

bool GuiObject::IsPressed()
{
    return m_pressed;
}

void GuiObject::SetPressed(bool pressed)
{
    m_pressed = pressed;
}

bool GuiObject::IsPressedOnChild()
{
    if (!m_pressed)
        return false;
    return std::any_of(m_children.begin(), m_children.end(), [](GuiObject* c) { return c->IsPressed(); });
}

bool GuiObject::ClickNeedsPress()
{
    if (m_hasOwnWindow || !GetParent())
        return true;
    return GetWindow()->ClickNeedsPress();
}

void GuiObject::SetForceSelected(bool forceSelected)
{
    m_forceSelected = forceSelected;
}

int GuiObject::IsNotSelectable()
{
    return m_notSelectable;
}

int GuiObject::IsSizeFixed()
{
    return m_sizeFixed;
}

void GuiObject::SetSizeFixed(int sizeFixed)
{
    m_sizeFixed = sizeFixed;
}

void GuiObject::SetNotSelectable(int notSelectable)
{
    m_notSelectable = notSelectable;
}

bool GuiObject::IsVisible()
{
    return m_visible;
}

bool GuiObject::IsVisibleInTree()
{
    if (!m_visible)
        return false;
    GuiObject* parent = GetParent();
    return !parent || parent->IsVisibleInTree();
}

bool GuiObject::IsActive()
{
    return m_active;
}

bool GuiObject::HasOwnWindow()
{
    return m_hasOwnWindow;
}

// ---- rendering ---------------------------------------------------------------------------------

bool GuiObject::Draw(GdiplusGfxLayer&)
{
    return true;
}

bool GuiObject::Render(GdiplusGfxLayer& g)
{
    if (!m_visible)
        return true;
    // A NaN alpha counts as opaque, like any value of 1 or more.
    const bool opaque = !(m_alpha < 1.0f);
    if (!opaque && m_alpha <= 0.0f)
        return true;
    std::optional<GdiplusGfxLayer::AlphaScope> alpha;
    if (!opaque)
        alpha.emplace(g, m_alpha);
    if (!m_drawOnTop)
        Draw(g);
    {
        GdiplusGfxLayer::TranslateScope translate(g, static_cast<float>(OwnX()), static_cast<float>(OwnY()), 1.0f,
                                                  1.0f, 0.0f, 0);
        for (GuiObject* child : m_children)
            if (IsChildInView(child))
                child->Render(g);
    }
    if (m_drawOnTop)
        Draw(g);
    return true;
}

bool GuiObject::IsChildInView(GuiObject* child)
{
    if (!child->IsVisible())
        return false;
    Rect view;
    GetWindow()->GetLocalRect(view);
    const Rect childRect{child->GetAbsoluteX(), child->GetAbsoluteY(), child->GetWidth(), child->GetHeight()};
    return Overlap(view, childRect);
}

void GuiObject::Redraw()
{
    GuiObject* window = GetWindow();
    if (!window || !window->m_screenManager)
        return;  // not in a hosted window yet: nothing to repaint
    Rect rect;
    window->m_screenManager->Invalidate(GetAbsoluteRect(rect));
}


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
    return typeId == Signal::GetId<Signal::LeftButtonDown>() || typeId == Signal::GetId<Signal::WindowActivated>() ||
           typeId == Signal::GetId<Signal::LeftButtonUp>() || typeId == Signal::GetId<Signal::SelectNextObject>() ||
           typeId == Signal::GetId<Signal::ConnectXMLSlots>() || typeId == Signal::GetId<Signal::ShowToolTip>() ||
           typeId == Signal::GetId<Signal::Show>() || typeId == Signal::GetId<Signal::Hide>();
}

bool GuiObject::DispatchSignal(Signal::Base& signal, bool toChildren)
{
    if (toChildren && WantsSignalForChildren(signal)) {
        // A handler run during the walk may change the children; walk the list as it was.
        const std::vector<GuiObject*> children = m_children;
        for (GuiObject* child : children)
            child->DispatchSignal(signal, true);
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
    if (typeId == Signal::GetId<Signal::SelectObject>())
        OnSelectObject(&signal, object);
    else if (typeId == Signal::GetId<Signal::LeftButtonDown>())
        OnLeftButtonDown(&signal, object);
    else if (typeId == Signal::GetId<Signal::WindowActivated>())
        OnWindowActivated(&signal, object);
    else if (typeId == Signal::GetId<Signal::LeftButtonUp>())
        OnLeftButtonUp(&signal, object);
    else if (typeId == Signal::GetId<Signal::SelectNextObject>())
        OnSelectNextObject(&signal, object);
    else if (typeId == Signal::GetId<Signal::ConnectXMLSlots>())
        ConnectXMLSlots(&signal, object);
    else if (typeId == Signal::GetId<Signal::ShowToolTip>())
        OnShowToolTip(&signal, object);
    else if (typeId == Signal::GetId<Signal::Show>())
        SlotShow(&signal, object);
    else if (typeId == Signal::GetId<Signal::Hide>())
        SlotHide(&signal, object);
    else
        return false;
    return true;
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
    if (first)
        (*first)(&signal, object);
    if (second)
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
                                                   GuiObject* slotObject)
{
    boost::shared_ptr<SlotSignal>& connected = m_handlers[signalId][sender];
    if (!connected)
        connected = boost::make_shared<SlotSignal>();
    SlotSignal::slot_type tracked(slot);
    if (slotObject)
        tracked.track(slotObject->GetLifeToken());
    return connected->connect(tracked);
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
        if (m_handlers.count(Signal::GetId<Signal::Activate>())) {
            Signal::Activate activate;
            InvokeHandlers(activate, activate.GetTypeId(), signal->GetSender(), this);
        }
        if (m_handlers.count(Signal::GetId<Signal::MouseClick>())) {
            Signal::MouseClick click(point->x, point->y);
            InvokeHandlers(click, click.GetTypeId(), signal->GetSender(), this);
        }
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

// ---- selection and keyboard navigation ---------------------------------------------------------

bool GuiObject::Select(Signal::SelectObject* signal)
{
    if (!m_visible || m_notSelectable || IsSelected())
        return false;
    if (signal)
        signal->selectedIds.push_back(m_id);
    if (m_handlers.count(Signal::GetId<Signal::ObjectSelected>())) {
        Signal::ObjectSelected selected;
        InvokeHandlers(selected, selected.GetTypeId(), signal ? signal->GetSender() : nullptr, this);
    }
    m_selected = true;
    return true;
}

bool GuiObject::Deselect()
{
    if (!IsSelected()) {
        m_selected = false;
        return false;
    }
    if (m_handlers.count(Signal::GetId<Signal::ObjectDeselected>())) {
        Signal::ObjectDeselected deselected;
        InvokeHandlers(deselected, deselected.GetTypeId(), nullptr, this);
    }
    m_selected = false;
    return true;
}

bool GuiObject::SetSelected(bool selected)
{
    if (selected && !IsSelected())
        return Select(nullptr);
    if (!selected && IsSelected())
        return Deselect();
    return true;
}

bool GuiObject::SetSelectedRecorded(Signal::SelectObject& signal, bool selected)
{
    const bool before = IsSelected();
    const bool result = SetSelected(selected);
    if (result && !before && IsSelected())
        signal.selectedIds.push_back(m_id);
    return result;
}

void GuiObject::GrabSelection()
{
    Signal::SelectObject signal(GetAbsoluteX(), GetAbsoluteY(), this);
    signal.SetSender(this);
    GuiObject* window = GetWindow();
    window->DispatchSignal(signal, true);
    DeliverToConnected(signal, nullptr);
    // The deselecting pass must not deliver the selecting pass's targets a second time.
    signal.ClearTargets();
    signal.select = false;
    signal.SetSender(this);
    window->DispatchSignal(signal, true);
    DeliverToConnected(signal, nullptr);
}

int GuiObject::OnSelectObject(Signal::Base* signal, GuiObject*)
{
    auto* select = static_cast<Signal::SelectObject*>(signal);
    if (select->select) {
        if (!IsSelected() && m_visible && Contains(select->x, select->y) && Select(select))
            Redraw();
        return 0;
    }
    const auto& ids = select->selectedIds;
    const bool selectedNow = std::find(ids.begin(), ids.end(), m_id) != ids.end();
    if (IsSelected() && !selectedNow && m_visible && !Contains(select->x, select->y) && Deselect())
        Redraw();
    return 0;
}

void GuiObject::ClearSelectionTree()
{
    m_selected = false;
    for (GuiObject* child : m_children)
        child->ClearSelectionTree();
}

bool GuiObject::HasSelectedDescendant()
{
    return std::any_of(m_children.begin(), m_children.end(),
                       [](GuiObject* c) { return c->IsSelected() || c->HasSelectedDescendant(); });
}

void GuiObject::SelectByKey()
{
    GrabSelection();
}

bool GuiObject::AcceptsNavigationKey(int)
{
    return true;
}

bool GuiObject::AddTabStop(GuiObject* object, int tabX, int tabY)
{
    // A stop that is itself selected holds the selection too, so only the first stop takes it.
    const bool holdsSelection = std::any_of(m_tabStops.begin(), m_tabStops.end(), [](const TabStop& stop) {
        return stop.object->IsVisible() && (stop.object->IsSelected() || stop.object->HasSelectedDescendant());
    });
    if (!holdsSelection && object->IsVisible())
        object->GrabSelection();
    m_tabStops.push_back({tabX, tabY, object});
    return true;
}

bool GuiObject::LoadTabCoords(GuiObject* child, TiXmlElement* element)
{
    int x = 0;
    int y = 0;
    const bool hasX = GetAttribute(x, element, "TabCoordX", false);
    const bool hasY = GetAttribute(y, element, "TabCoordY", false);
    if (hasX && hasY)
        return AddTabStop(child, x, y);
    return false;
}

Point GuiObject::StepTabCoord(int x, int y, int direction)
{
    switch (direction) {
    case Signal::SelectNextObject::Left:
        return {x - 1 < 0 ? 0 : x - 1, y};
    case Signal::SelectNextObject::Right:
        return {x + 1, y};
    case Signal::SelectNextObject::Up:
        return {x, y - 1 < 0 ? 0 : y - 1};
    case Signal::SelectNextObject::Down:
        return {x, y + 1};
    default:
        return {x, y};
    }
}

GuiObject* GuiObject::FindTabStop(int x, int y, GuiObject* exclude)
{
    int maxX = 0;
    int minX = INT_MAX;
    int maxY = 0;
    int minY = INT_MAX;
    GuiObject* exact = nullptr;
    for (const TabStop& stop : m_tabStops) {
        maxX = std::max(maxX, stop.tabX);
        minX = std::min(minX, stop.tabX);
        maxY = std::max(maxY, stop.tabY);
        minY = std::min(minY, stop.tabY);
        if (!exact && stop.tabX == x && stop.tabY == y && stop.object->IsVisible())
            exact = stop.object;
    }
    if (exact)
        return exact;
    if (x < minX || x > maxX || y < minY || y > maxY)
        return nullptr;
    // Every clause applies: never a hidden stop, never the one we are leaving.
    for (const TabStop& stop : m_tabStops)
        if (stop.object != exclude && stop.object->IsVisible() && (stop.tabX == x || stop.tabY == y))
            return stop.object;
    return nullptr;
}

int GuiObject::OnSelectNextObject(Signal::Base* signal, GuiObject*)
{
    auto* next = static_cast<Signal::SelectNextObject*>(signal);
    if (next->result != 0)
        return 0;
    if (!HasSelectedDescendant()) {
        for (const TabStop& stop : m_tabStops) {
            if (!stop.object->AcceptsNavigationKey(next->direction))
                continue;
            const Point step = StepTabCoord(stop.tabX, stop.tabY, next->direction);
            if (GuiObject* found = FindTabStop(step.x, step.y, stop.object)) {
                found->SelectByKey();
                break;
            }
        }
    } else {
        const auto current = std::find_if(m_tabStops.begin(), m_tabStops.end(), [](const TabStop& stop) {
            return stop.object->IsSelected() || stop.object->HasSelectedDescendant();
        });
        if (current != m_tabStops.end() && current->object->AcceptsNavigationKey(next->direction)) {
            const Point step = StepTabCoord(current->tabX, current->tabY, next->direction);
            if (GuiObject* found = FindTabStop(step.x, step.y, current->object))
                found->SelectByKey();
        }
    }
    Redraw();
    return 0;
}

bool GuiObject::FindSelectedChild(std::vector<GuiObject*>::iterator& position)
{
    position = std::find_if(m_children.begin(), m_children.end(), [](GuiObject* c) { return c->IsSelected(); });
    return position != m_children.end();
}

bool GuiObject::IsFirstChild(std::vector<GuiObject*>::iterator position)
{
    return position == m_children.begin();
}

// ---- tooltips ----------------------------------------------------------------------------------

bool GuiObject::ShowToolTip(bool show, const Point& point)
{
    if (!show) {
        if (m_toolTip)
            m_toolTip->SetVisible(false);
        return false;
    }
    if (!IsActive() || m_toolTipText.empty())
        return false;
    if (!m_toolTip)
        CreateToolTip(m_toolTipText);
    if (!m_toolTip)
        return false;
    m_toolTip->SetPosition(point.x, OwnY() - m_toolTip->GetHeight() - kToolTipGap);
    m_toolTip->SetVisible(true);
    // Showing the tooltip's own window may take the keyboard focus; it belongs to the host window.
    auto* hostWindow = dynamic_cast<Window*>(GetHostWindowObject());
    if (OrvWnd* host = hostWindow ? hostWindow->GetHostWindow() : nullptr)
        host->SetFocus();
    return true;
}

void GuiObject::CreateToolTip(const std::string& text)
{
    TiXmlElement* root = LoadXMLFileOrThrow(kToolTipDocument, m_element, false);
    SetXmlAttribute(root, "Text", text, true);
    m_toolTip = DllGlobalObjectFactoryInstance().CreateObjectFromElement(root);
}

int GuiObject::OnShowToolTip(Signal::Base* signal, GuiObject*)
{
    auto* tip = static_cast<Signal::ShowToolTip*>(signal);
    if (!IsVisibleInTree() || tip->claimedBy)
        return 0;
    if (ShowToolTip(IsVisible() && Contains(tip->x, tip->y), Point{tip->x, tip->y}))
        tip->claimedBy = this;
    return 0;
}

void GuiObject::LeaveParent()
{
    if (GuiObject* parent = GetParent())
        parent->RemoveChild(this, false);
}

// ---- loading from XML --------------------------------------------------------------------------

bool GuiObject::LoadFromXML(TiXmlElement* element)
{
    if (!element)
        return true;
    std::string globalName;
    if (GetAttribute(globalName, element, "GlobalName", false)) {
        DllGlobalObjectFactoryInstance().RegisterGlobalObject(globalName, this);
        m_globalName = globalName;
    }
    std::string name;
    if (GetAttribute(name, element, "Name", false))
        SetName(name);
    float alpha = 1.0f;
    if (GetAttribute(alpha, element, "Alpha", false))
        m_alpha = alpha;
    if (const TiXmlDocument* document = element->GetDocument())
        m_screenManager = ::GetHostScreenManager(document);
    std::string toolTip;
    if (GetAttribute(toolTip, element, "ToolTip", false)) {
        m_toolTipText = toolTip;
        m_toolTip.reset();
    }
    return true;
}

} // namespace Orv
