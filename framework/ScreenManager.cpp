/*
 * Turns each host input into one signal delivered under the GUI lock to the current screen, or to
 * the root window while no screen is current, and keeps the screens, back stack, focus and dirty
 * region that the drawing pass reads. Screens are built on demand from their spec's XML file
 * through the object factory, then sized, laid out and sent ConnectXMLSlots and ObjectReady.
 * Activation sends ScreenActivation(false) to the tree being left and ScreenActivation(true) to
 * the one shown. Screens marked destroyOnDeactivate are only flagged then, and are handed to the
 * factory at the start of the next OnTimer. Input routines return m_needsRedraw, which Invalidate
 * sets and Draw clears after presenting.
 */
#include "framework/ScreenManager.h"

#include "framework/GfxWindowBuffer.h"
#include "framework/GlobalObjectFactory.h"
#include "framework/GuiLock.h"
#include "framework/GuiObject.h"
#include "framework/SignalTrigger.h"
#include "framework/Signals.h"
#include "framework/xml/DocMap.h"
#include "framework/xml/XmlDocument.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/HostWindow.h"
#include "platform/Singletons.h"

// Every manager joins this collection when constructed and leaves it when destroyed; the Singleton
// template keeps one instance for the process.
Orv::_ScreenManager& DllScreenCollectorInstance()
{
    return Singleton<Orv::_ScreenManager>::Instance();
}

namespace Orv {

namespace {

// Both delivery phases over target and its subtree.
void Deliver(Signal::Base& signal, GuiObject* target)
{
    // DeliverTimer runs the same two steps, but caches the targets that the first step collects.
    target->DispatchSignal(signal, true);
    target->DeliverToConnected(signal, nullptr);
}

} // namespace

ScreenManager::ScreenManager(HostWindow* host) : m_host(host), m_startClock(NowMs())
{
    DllScreenCollectorInstance().Managers().push_back(this);
}

ScreenManager::~ScreenManager()
{
    // Documents stay loaded until exit: none may go on naming a manager that is gone.
    if (_DocMap::InstanceAlive())
        DllDocMapInstance().ForEachDocument([this](TiXmlDocument& document) {
            // Only documents of the program's XmlDocument type carry a host manager; other
            // TiXmlDocuments are skipped.
            auto* own = dynamic_cast<XmlDocument*>(&document);
            if (own && own->GetHostScreenManager() == this)
                own->SetHostScreenManager(nullptr);
        });
    try {
        DllScreenCollectorInstance().Managers().remove(this);
    } catch (const std::logic_error&) {
        // The collection died at exit before this manager: nothing left to leave.
    }
}

// ---- screens and the back stack ---------------------------------------------------------------

void ScreenManager::AddScreenSpec(std::string name, bool destroyOnDeactivate, const std::string& objectName,
                                  const std::string& fileName)
{
    // Entry creates the entry when it is missing, so a first declaration and a re-declaration both
    // take this path.
    ScreenEntry& entry = Entry(name);
    // Forgetting the shown screen here would leave the window with nothing to draw or send input to.
    const bool keepShown = &entry == m_current && entry.screen;
    GuiObject* shown = keepShown ? entry.screen : nullptr;
    // The whole entry is reset. A current, built screen keeps its object with respecified set, so
    // ActivateScreen drops it on leaving and the next activation builds from the new spec. Any
    // other entry starts unbuilt.
    entry = ScreenEntry{name, shown, destroyOnDeactivate, false, keepShown};
    // Replaces any earlier spec for the same name.
    m_specs[name] = ScreenSpec{objectName, fileName};
}

void ScreenManager::CreateScreen(std::string name)
{
    const auto spec = m_specs.find(name);
    // An undeclared name builds nothing; GetScreen then returns null.
    if (spec == m_specs.end())
        return;
    // Copied: building the screen may re-declare it.
    const ScreenSpec found = spec->second;
    TiXmlElement* element = LoadXMLFile(found.fileName, nullptr, false);
    // A file that yields no element builds nothing and leaves the entry unbuilt.
    if (!element)
        return;
    if (XmlDocument* document = XmlDocument::Of(element)) {
        // Recording this manager lets the destructor find the document and clear it again.
        document->SetHostScreenManager(this);
        // Popups on the screen find the window they belong to through its document.
        TiXmlElement* rootElement = m_root ? m_root->GetXmlElement() : nullptr;
        document->SetApplicationWindow(rootElement ? ::GetApplicationWindow(rootElement->GetDocument()) : nullptr);
    }
    GuiObject* screen = DllGlobalObjectFactoryInstance().CreateObject(found.objectName, name, m_root, element);
    if (!screen)
        return;
    // Sized from the last client size stored by SetClientSize, so a screen built after the host
    // was resized still fits it.
    screen->Resize(m_clientWidth, m_clientHeight);
    screen->Layout();
    // XML connections are made before ObjectReady is broadcast, so handlers of ObjectReady already
    // find them in place.
    Signal::ConnectXMLSlots connect;
    screen->Broadcast(connect);
    Signal::ObjectReady ready;
    screen->Broadcast(ready);
    // Recorded only after a successful build. A failed build leaves the entry unbuilt, so the next
    // GetScreen or ActivateScreen tries again.
    ScreenEntry& entry = Entry(name);
    entry.screen = screen;
    entry.respecified = false;
}

GuiObject* ScreenManager::GetScreen(const std::string& name)
{
    // An empty name stands for the root window, as it does in ActivateScreen.
    if (name.empty())
        return m_root;
    ScreenEntry& entry = Entry(name);
    if (!entry.screen)
        CreateScreen(name);
    GuiObject* screen = entry.screen;
    // A screen that is built but hidden also gives null.
    return screen && screen->IsVisible() ? screen : nullptr;
}

void ScreenManager::ActivateScreen(const std::string& name, bool addToBackStack)
{
    // Activating the current screen again does nothing, and its name is not pushed onto the back
    // stack.
    if (m_current && m_current->name == name)
        return;
    // One signal object serves both phases: sent with active false to the outgoing tree, then
    // cleared of targets and set to true for the incoming one.
    Signal::ScreenActivation activation(false);
    // Pushed before any screen changes, so a handler that reads GetBackStack during activation
    // already sees the new name.
    if (addToBackStack)
        m_backStack.push_back(name);

    if (m_current && m_current->screen) {
        Deliver(activation, m_current->screen);
        // The screen is only flagged here; DestroyPendingScreens hands it to the factory at the
        // next OnTimer.
        if (m_current->destroyOnDeactivate) {
            m_current->pendingDestroy = true;
            m_current = nullptr;
        } else if (m_current->respecified) {
            // The object pointer is dropped, so the next activation builds the screen from the new
            // spec.
            m_current->screen = nullptr;
            m_current->respecified = false;
        }
    } else if (m_root) {
        Deliver(activation, m_root);
    }

    activation.ClearTargets();
    activation.active = true;
    if (!name.empty()) {
        m_current = &Entry(name);
        // Shown again before the tick that would drop it: it must stay.
        m_current->pendingDestroy = false;
        if (!m_current->screen)
            CreateScreen(name);
        if (GuiObject* screen = m_current->screen) {
            // Sends the same value that OnFocusChange sends when the host gains focus, so the
            // incoming screen sees the window as activated.
            Signal::WindowActivated activated(0);
            screen->Broadcast(activated);
            Deliver(activation, screen);
        }
    } else {
        m_current = nullptr;
        if (m_root)
            Deliver(activation, m_root);
    }

    GuiObject* shown = GetCurrentScreen();
    if (shown && shown->IsVisible())
        shown->Redraw();
    // A full redraw makes Draw cover the whole buffer, so dirty rectangles gathered for the old
    // screen are dropped.
    m_fullRedraw = true;
    m_dirty.MakeEmpty();
}

void ScreenManager::ActivateScreenSlot(std::string name, bool addToBackStack)
{
    ActivateScreen(name, addToBackStack);
}

void ScreenManager::ScreenBack()
{
    // A single name is the screen being shown, so there is nothing to go back to. Example: [A, B,
    // C] pops C and activates B without pushing, leaving [A, B].
    if (m_backStack.size() < 2)
        return;
    m_backStack.pop_back();
    // Copied: activation may change the stack.
    const std::string previous = m_backStack.back();
    ActivateScreen(previous, false);
}

void ScreenManager::ResetBackStack()
{
    if (m_backStack.empty())
        return;
    // Example: [A, B, C] becomes [C].
    m_backStack.erase(m_backStack.begin(), m_backStack.end() - 1);
}

void ScreenManager::DestroyPendingScreens()
{
    for (auto& named : m_screens) {
        ScreenEntry& entry = named.second;
        if (!entry.pendingDestroy)
            continue;
        GuiObject* screen = entry.screen;
        // The entry's fields are reset before the object is handed back, so the entry no longer
        // names the removed object.
        entry.screen = nullptr;
        entry.pendingDestroy = false;
        entry.respecified = false;
        DllGlobalObjectFactoryInstance().RemoveObject(screen, m_root);
    }
}

ScreenManager::ScreenEntry& ScreenManager::Entry(const std::string& name)
{
    // An entry without its name would pass for the root window's, and the root could not come back.
    ScreenEntry& entry = m_screens[name];
    entry.name = name;
    return entry;
}

const ScreenManager::ScreenEntry* ScreenManager::FindScreenEntry(const std::string& name) const
{
    const auto found = m_screens.find(name);
    return found == m_screens.end() ? nullptr : &found->second;
}

GuiObject* ScreenManager::GetCurrentScreen()
{
    // When m_current names an unbuilt entry, this returns null rather than the root window.
    return m_current ? m_current->screen : m_root;
}

bool ScreenManager::GetCurrentScreenName(std::string& out) const
{
    if (!m_current)
        return false;
    out = m_current->name;
    return true;
}

void ScreenManager::AddOverlayObject(GuiObject* object)
{
    // The life token lets later passes tell a destroyed object from a live one without touching
    // it.
    m_overlay.push_back(Overlay{object, object->GetLifeToken()});
}

// ---- focus and size ----------------------------------------------------------------------------

void ScreenManager::SetFocusedObject(GuiObject* object)
{
    GuiObject* previous = GetFocusedObject();
    // The comparison goes through GetFocusedObject, so a focus object that has died counts as
    // none.
    if (object == previous)
        return;
    // The focus is updated before either signal is sent, so FocusChange handlers already see the
    // new focus.
    m_focused = object;
    m_focusedLife = object ? object->GetLifeToken() : boost::weak_ptr<void>();
    if (previous) {
        Signal::FocusChange lost(1);
        previous->Emit(lost);
    }
    // Looked up again rather than reusing object, because a handler of the lost signal may have
    // moved the focus or destroyed the object.
    if (GuiObject* focused = GetFocusedObject()) {
        Signal::FocusChange gained(0);
        focused->Emit(gained);
    }
}

GuiObject* ScreenManager::GetFocusedObject() const
{
    // The stored pointer is returned only while the object's life token has not expired.
    return m_focusedLife.expired() ? nullptr : m_focused;
}

void ScreenManager::SetClientSize(int width, int height)
{
    m_clientWidth = width;
    m_clientHeight = height;
}

// ---- input dispatch ----------------------------------------------------------------------------
//
// Every routine holds the GUI lock for its whole run (also when a handler throws), sends its
// signal only to a visible target and answers needsRedraw as the handlers left it.

GuiObject* ScreenManager::VisibleTarget()
{
    GuiObject* target = GetCurrentScreen();
    return target && target->IsVisible() ? target : nullptr;
}

void ScreenManager::SendToScreens(Signal::Base& signal, bool triggersOnly)
{
    // While the factory is clearing its objects, no signal is delivered.
    if (DllGlobalObjectFactoryInstance().IsClearing())
        return;
    // With no current entry the root window gets the signal; with a current but unbuilt entry, no
    // tree gets it.
    if (!m_current) {
        EmitToScreen(signal, m_root, triggersOnly);
    } else if (m_current->screen) {
        EmitToScreen(signal, m_current->screen, triggersOnly);
    }
    // Targets collected in one tree are cleared before the next delivery of the same signal.
    signal.ClearTargets();
    if (signal.GetTypeId() == Signal::GetId<Signal::Timer>()) {
        // A handler may destroy an overlay object that comes later in the list.
        for (const Overlay& overlay : m_overlay) {
            if (overlay.life.expired())
                continue;
            EmitToScreen(signal, overlay.object, false);
            signal.ClearTargets();
        }
        // Dead overlays are dropped after the loop rather than inside it, so the iteration is not
        // disturbed.
        m_overlay.remove_if([](const Overlay& overlay) { return overlay.life.expired(); });
    }
}

void ScreenManager::SendToEveryScreen(Signal::Base& signal)
{
    // Cleared after each tree, so that no object gets the signal twice.
    if (m_root) {
        EmitToScreen(signal, m_root, false);
        signal.ClearTargets();
    }
    for (auto& named : m_screens) {
        // Unbuilt screens are skipped; hidden ones still get the signal.
        if (!named.second.screen)
            continue;
        EmitToScreen(signal, named.second.screen, false);
        signal.ClearTargets();
    }
}

void ScreenManager::EmitToScreen(Signal::Base& signal, GuiObject* target, bool triggersOnly)
{
    if (!target)
        return;
    // triggersOnly skips the normal delivery, but the key bindings below still fire.
    if (!triggersOnly) {
        if (signal.GetTypeId() == Signal::GetId<Signal::Timer>())
            DeliverTimer(signal, target);
        else
            Deliver(signal, target);
    }
    if (signal.GetTypeId() != Signal::GetId<Signal::KeyPress>())
        return;
    // Looked up by key code in the process-wide trigger list that ConnectKeyToSignal fills.
    const SignalTrigger* trigger = SignalTriggersInstance().Find(static_cast<Signal::KeyPress&>(signal).key);
    if (!trigger)
        return;
    auto* bound = dynamic_cast<Signal::Base*>(trigger->signal.get());
    if (!bound)
        return;
    // The bound signal object is reused on every press, so targets left over from an earlier press
    // are cleared first.
    bound->ClearTargets();
    Deliver(*bound, target);
}

void ScreenManager::DeliverTimer(Signal::Base& signal, GuiObject* target)
{
    // Every tick would otherwise walk each object of the screen to find the few that listen.
    const std::uint64_t generation = GuiObject::TreeGeneration();
    // Any change of generation empties the whole cache, not only the entry for the tree that
    // changed.
    if (generation != m_timerGeneration) {
        m_timerTargets.clear();
        m_timerGeneration = generation;
    }
    const auto cached = m_timerTargets.find(target);
    if (cached != m_timerTargets.end()) {
        signal.GetTargets().insert(signal.GetTargets().end(), cached->second.begin(), cached->second.end());
    } else {
        // Marks where this delivery's targets begin. Example: the signal holds 2 targets, dispatch
        // adds 3, and only those 3 are cached for target.
        const std::size_t first = signal.GetTargets().size();
        target->DispatchSignal(signal, true);
        m_timerTargets[target].assign(signal.GetTargets().begin() + first, signal.GetTargets().end());
    }
    // The connected phase is not cached and runs on every tick.
    target->DeliverToConnected(signal, nullptr);
}

bool ScreenManager::OnSize(int width, int height)
{
    ScopedGuiLock lock;
    // The size is stored even when nothing is shown, so a screen built later gets it.
    SetClientSize(width, height);
    if (GetCurrentScreen()) {
        Signal::WindowSized signal(width, height);
        SendToScreens(signal);
    }
    return m_needsRedraw;
}

bool ScreenManager::OnFocusChange(bool focused)
{
    ScopedGuiLock lock;
    if (GetCurrentScreen() && !DllGlobalObjectFactoryInstance().IsClearing()) {
        Signal::WindowActivated signal(focused ? 0 : 1);
        SendToEveryScreen(signal);
    }
    return m_needsRedraw;
}

bool ScreenManager::OnLeftButtonDown(int x, int y)
{
    ScopedGuiLock lock;
    if (VisibleTarget()) {
        // Set only while a visible target exists; OnMouseMove reads this flag to skip hover
        // selection while the left button is held.
        m_leftButtonDown = true;
        Signal::LeftButtonDown signal(x, y);
        SendToScreens(signal);
    }
    GuiObject* focused = GetFocusedObject();
    // The focus is dropped on a press outside the focused object, even when nothing visible is
    // shown.
    if (focused && !focused->Contains(x, y))
        SetFocusedObject(nullptr);
    return m_needsRedraw;
}

bool ScreenManager::OnLeftButtonUp(int x, int y)
{
    ScopedGuiLock lock;
    if (VisibleTarget()) {
        m_leftButtonDown = false;
        Signal::LeftButtonUp signal(x, y);
        SendToScreens(signal);
    }
    return m_needsRedraw;
}

bool ScreenManager::OnRightButtonDown(int x, int y)
{
    ScopedGuiLock lock;
    // Control with a right press is the desktop's own gesture, not a press for the window.
    const bool leftControlHeld = m_host && m_host->IsLeftControlDown();
    if (VisibleTarget() && !leftControlHeld) {
        m_rightButtonDown = true;
        Signal::RightButtonDown signal(x, y);
        SendToScreens(signal);
    }
    return m_needsRedraw;
}

bool ScreenManager::IsShiftDown() const
{
    return m_host && m_host->IsShiftDown();
}

bool ScreenManager::OnRightButtonUp(int x, int y)
{
    ScopedGuiLock lock;
    if (VisibleTarget()) {
        m_rightButtonDown = false;
        Signal::RightButtonUp signal(x, y);
        SendToScreens(signal);
    }
    return m_needsRedraw;
}

bool ScreenManager::OnLeftButtonDblClk(int x, int y)
{
    ScopedGuiLock lock;
    if (VisibleTarget()) {
        Signal::LeftButtonDblClk signal(x, y);
        SendToScreens(signal);
        // Every left double click is followed by GuiBuilderActivate to the same screen.
        Signal::GuiBuilderActivate builder;
        SendToScreens(builder);
    }
    return m_needsRedraw;
}

bool ScreenManager::OnRightButtonDblClk(int x, int y)
{
    ScopedGuiLock lock;
    if (VisibleTarget()) {
        Signal::RightButtonDblClk signal(x, y);
        SendToScreens(signal);
    }
    return m_needsRedraw;
}

bool ScreenManager::OnMouseMove(int x, int y, bool hostHasFocus)
{
    ScopedGuiLock lock;
    if (VisibleTarget()) {
        Signal::MouseMove signal(x, y);
        SendToScreens(signal);
        if (hostHasFocus && !m_leftButtonDown) {
            // Hover selection sends the same SelectObject twice, first with select true, then with
            // false, and only while the host has focus and the left button is up.
            Signal::SelectObject select(x, y, nullptr);
            select.select = true;
            SendToScreens(select);
            select.select = false;
            SendToScreens(select);
        }
    }
    return m_needsRedraw;
}

bool ScreenManager::OnMouseWheel(int screenX, int screenY, int delta)
{
    ScopedGuiLock lock;
    if (VisibleTarget()) {
        // Objects hit-test window points; the wheel reports the pointer on the screen.
        const int x = m_host ? screenX - m_host->ClientOrigin().x : screenX;
        const int y = m_host ? screenY - m_host->ClientOrigin().y : screenY;
        Signal::MouseWheel signal(x, y, delta);
        SendToScreens(signal);
    }
    return m_needsRedraw;
}

bool ScreenManager::OnKey(std::uint32_t code)
{
    ScopedGuiLock lock;
    if (VisibleTarget()) {
        Signal::KeyPress signal(code);
        // The screen's objects do not get the key itself: only its binding fires there.
        SendToScreens(signal, true);
        // Only the focused object gets the key itself.
        if (GuiObject* focused = GetFocusedObject())
            focused->Emit(signal);
    }
    return m_needsRedraw;
}

bool ScreenManager::OnDropFile(const std::string& path, int x, int y)
{
    ScopedGuiLock lock;
    if (VisibleTarget()) {
        Signal::DropFile signal(x, y, path);
        SendToScreens(signal);
    }
    return m_needsRedraw;
}

void ScreenManager::OnHostWindowMoved(int x, int y)
{
    if (DllGlobalObjectFactoryInstance().IsClearing())
        return;
    Signal::HostWindowMoved signal(x, y);
    SendToEveryScreen(signal);
}

bool ScreenManager::OnTimer()
{
    ScopedGuiLock lock;
    // Pending screens are dropped even when nothing visible is shown.
    DestroyPendingScreens();
    if (VisibleTarget()) {
        // Example: a manager made when NowMs() was 10000 sends Timer(2500) at 12500.
        Signal::Timer signal(NowMs() - m_startClock);
        SendToScreens(signal);
    }
    return m_needsRedraw;
}

void ScreenManager::ConnectKeyToSignal(const Signal::KeyPress& pattern, const boost::shared_ptr<Signal::_Base>& signal)
{
    SignalTriggersInstance().Add(pattern, signal);
}

bool ScreenManager::GetClipboardText(std::string& out)
{
    std::string text;
    if (!CurrentClipboard().GetText(text))
        return false;
    // The clipboard's text ends at its first zero byte.
    out = text.substr(0, text.find('\0'));
    return true;
}

void ScreenManager::SetClipboardText(const std::string& text)
{
    CurrentClipboard().SetText(text);
}

// ---- redraw requests and the drawing pass ------------------------------------------------------

void ScreenManager::Invalidate(const Rect& rect)
{
    // Example: a 0-by-10 rectangle is ignored and does not set m_needsRedraw.
    if (rect.width < 1 || rect.height < 1)
        return;
    m_needsRedraw = true;
    m_dirty.Union(rect);
}

bool ScreenManager::InvalidateAll()
{
    m_needsRedraw = true;
    m_fullRedraw = true;
    return true;
}

void ScreenManager::Draw(GfxWindowBuffer& buffer)
{
    GuiObject* target = VisibleTarget();
    if (!target)
        return;
    const RectI bounds = m_dirty.Bounds();
    // With nothing dirty and no full redraw requested, only the request flag is cleared and the
    // buffer is left untouched.
    if (!m_fullRedraw && (bounds.width < 1 || bounds.height < 1)) {
        m_needsRedraw = false;
        return;
    }
    // The lock is taken only once there is something to paint.
    ScopedGuiLock lock;
    buffer.Refresh();
    if (m_fullRedraw)
        m_dirty.Union(RectI{0, 0, buffer.GetWidth(), buffer.GetHeight()});
    buffer.SetClipRegion(m_dirty);
    // Translucent pixels (the window's rounded edges) drawn over their own last picture would grow
    // more opaque with every pass.
    buffer.ClearRegion(m_dirty);
    GdiplusGfxLayer& layer = buffer.GetLayer();
    target->Render(layer);
    // Overlays are drawn after the screen so they appear on top. Dead ones are skipped here but
    // stay in the list until the next Timer.
    for (const Overlay& overlay : m_overlay)
        if (!overlay.life.expired())
            overlay.object->Draw(layer);
    buffer.Present();
    // After presenting, the region and both flags start empty for the next pass.
    m_dirty.MakeEmpty();
    m_needsRedraw = false;
    m_fullRedraw = false;
}

} // namespace Orv
