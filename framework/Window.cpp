/*
 * Implements the top-level window. The constructor makes the native host and connects LoadFromXML
 * as the loader. LoadFromXML reads the type and placement, creates the native window, then builds
 * screens and objects. The destructor drops those objects before the host goes. Application
 * windows also run a tooltip state machine driven by MouseMove and Timer signals; m_idleSince,
 * m_armed and m_lastPointer are shared by its handlers, and the shown object is held through its
 * life token. DoModal runs a nested loop that Close ends.
 */
#include "framework/Window.h"

#include "framework/GfxLayerImageServer.h"
#include "framework/GfxWindowBuffer.h"
#include "framework/GlobalObjectFactory.h"
#include "framework/xml/LogMessage.h"
#include "framework/OrvWnd.h"
#include "framework/ScreenManager.h"
#include "framework/SignalTrigger.h"
#include "framework/Signals.h"
#include "framework/xml/DocMap.h"
#include "framework/xml/XmlDocument.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"

#include <stdexcept>

namespace Orv {

namespace {

// Tooltip timing: a pointer at rest longer than this asks for a tooltip, one shown this long
// after the rest began goes away. Milliseconds.
constexpr std::int64_t kToolTipDelayMs = 1000;
// Both limits are compared against NowMs() - m_idleSince. A tooltip the timer shows at about 1000
// ms of rest therefore goes at about 5000 ms, some 4 seconds later.
constexpr std::int64_t kToolTipHideMs = 5000;

} // namespace

// m_idleSince starts here, so the first tooltip delay counts from construction.
Window::Window(TiXmlElement* element) : GridLayout(nullptr, true), m_idleSince(NowMs())
{
    try {
        m_host = std::make_unique<OrvWnd>(element);
        ConnectXMLLoader(element, this, &Window::LoadFromXML);
        // Tooltip tracking and following host moves are wired only for application windows; child
        // windows instead follow screen activation.
        if (m_type == Application) {
            ConnectSignal<Signal::LeftButtonDown>(this, &Window::HideToolTipSignal, this, nullptr);
            ConnectSignal<Signal::RightButtonDown>(this, &Window::HideToolTipSignal, this, nullptr);
            ConnectSignal<Signal::MouseMove>(this, &Window::OnMouseMoveToolTip, this, nullptr);
            ConnectSignal<Signal::Timer>(this, &Window::OnTimerToolTip, this, nullptr);
            ConnectSignal<Signal::HostWindowMoved>(this, &Window::OnHostWindowMoved, this, nullptr);
        } else if (m_type == Child) {
            ConnectSignal<Signal::ScreenActivation>(this, &Window::OnScreenActivation, this, nullptr);
        }
    } catch (...) {
        // The native window and the document's pointers to this window must not outlive it.
        ForgetDocumentContext();
        if (m_host)
            m_host->DestroyWindow();
        m_host.reset();
        throw;
    }
}

Window::~Window()
{
    // Releases the tooltip claim before the objects that could hold it are dropped.
    SetToolTipObject(nullptr);
    // The objects and screens built for this window go while the screen manager they reach still
    // lives; the grid layout's own clean-up would come after the host is gone.
    try {
        DllGlobalObjectFactoryInstance().DropScope(this);
    } catch (const std::logic_error&) {
        // The factory went at exit, and the objects it owned with it.
    }
    if (m_host)
        m_host->DestroyWindow();
    // Runs after the native window is destroyed, so documents that stay loaded no longer point at
    // this window.
    ForgetDocumentContext();
    m_host.reset();
}

void Window::ForgetDocumentContext()
{
    // Every document loaded on behalf of this window's document names it too, and they stay loaded.
    if (!_DocMap::InstanceAlive())
        return;
    // Only documents naming this window are reset; documents of other application windows keep
    // theirs.
    DllDocMapInstance().ForEachDocument([this](TiXmlDocument& document) {
        auto* own = dynamic_cast<XmlDocument*>(&document);
        if (own && own->GetApplicationWindow() == this)
            own->SetApplicationWindow(nullptr);
    });
}

void Window::ReadWindowType(TiXmlElement* element)
{
    // A missing Type attribute means Application. An unknown value is reported and leaves m_type
    // unchanged.
    std::string type = "Application";
    GetAttribute(type, element, "Type", false);
    if (type == "Child") {
        m_type = Child;
    } else if (type == "Popup") {
        m_type = Popup;
    } else if (type == "Application") {
        m_type = Application;
        // Only application windows register with their document; child and popup windows look it
        // up in CreateHost.
        if (XmlDocument* document = XmlDocument::Of(element))
            document->SetApplicationWindow(this);
    } else {
        ReportXMLError(element, "Bad window type specified");
    }
}

bool Window::CreateHost(TiXmlElement* element, const Rect& rect)
{
    NativeWindow::Options options;
    options.rect = rect;
    if (m_type == Application) {
        options.kind = NativeWindow::Kind::Application;
        GetAttribute(m_title, element, "Title", false);
        options.title = m_title;
        GetAttribute(options.iconPath, element, "Icon", false);
        // Found where the images are, not in whatever folder the program was started from.
        if (!options.iconPath.empty())
            GfxLayerImageServer_::ExpandImagePath(options.iconPath);
    } else {
        options.kind = m_type == Child ? NativeWindow::Kind::Child : NativeWindow::Kind::Popup;
        // Child and popup windows need an application window registered for the same document.
        // Without one the host is released and creation fails.
        Window* application = ::GetApplicationWindow(element->GetDocument());
        if (!application) {
            m_host.reset();
            return false;
        }
        // If the application window has no host, options.parent stays unset.
        if (OrvWnd* parentHost = application->GetHostWindow())
            options.parent = parentHost->GetNative();
    }
    // On failure m_host is released; the host-dependent methods here test m_host before using it.
    if (!m_host->CreateNative(options)) {
        m_host.reset();
        return false;
    }
    // The screen manager and this window are linked both ways before StartTimerAndDrop runs.
    m_host->GetScreenManager()->SetRootObject(this);
    SetHostWnd(m_host->GetScreenManager());
    m_host->StartTimerAndDrop();
    return true;
}

bool Window::LoadFromXML(TiXmlElement* element)
{
    if (!element) {
        LogMessage("Orv::Window::LoadFromXML - Empty XML element - Window requires valid XML for construction");
        BindGuiBuilderKeys(*GetHostWnd());
        return false;
    }
    ReadWindowType(element);
    Rect rect;
    GetAttribute(rect.x, element, "XPos", false);
    GetAttribute(rect.y, element, "YPos", false);
    GetAttribute(rect.width, element, "Width", false);
    GetAttribute(rect.height, element, "Height", false);
    // Keeps the XML position apart from the object position, which SetPosition and host moves
    // overwrite. DoModal adds it to the parent's position.
    m_modalOffset = Point{rect.x, rect.y};
    // Records whether the native window was created; loading continues either way.
    SetHasOwnWindow(CreateHost(element, rect));
    ConnectSignal<Signal::WindowSized>(this, &Window::OnWindowSized, this, nullptr);
    SetPosition(rect.x, rect.y);
    Resize(rect.width, rect.height);
    InvalidateLayout();
    Layout();
    BindGuiBuilderKeys(*GetHostWnd());
    SetXmlElement(element);
    GuiObject::LoadFromXML(element);
    CreateScreens(element);
    CreateObjects(element);
    GetAttribute(m_shaped, element, "ShapedWindow", false);
    // Applied after the objects exist, because ApplyShape renders the window to derive its region.
    if (m_shaped)
        ApplyShape();
    bool visible = true;
    GetAttribute(visible, element, "Visible", false);
    // Popups stay hidden even with Visible true; DoModal or an explicit SetVisible shows them.
    if (visible && m_type != Popup)
        SetVisible(true);
    return true;
}

bool Window::SetPosition(int x, int y)
{
    // Returns true only when a normal, non-popup window is moved. A maximized window moves only if
    // its rect's corner differs from the point. A popup moves only if its parent's corner differs.
    // The object position is set in every case, even without a host.
    bool result = false;
    NativeWindow* native = m_host ? m_host->GetNative() : nullptr;
    if (native) {
        const RectI rect = native->WindowRect();
        if (IsMaximized()) {
            if (rect.x != x || rect.y != y)
                m_host->MoveTo(x, y);
        } else if (m_type == Popup) {
            NativeWindow* parent = native->GetParent();
            if (parent && (parent->WindowRect().x != x || parent->WindowRect().y != y))
                m_host->MoveTo(x, y);
        } else {
            m_host->MoveTo(x, y);
            result = true;
        }
    }
    GuiObject::SetPosition(x, y);
    return result;
}

bool Window::Resize(int width, int height)
{
    // An unchanged size returns true without touching the host or the shape flag.
    if (width == GetWidth() && height == GetHeight())
        return true;
    NativeWindow* native = m_host ? m_host->GetNative() : nullptr;
    if (!native)
        return false;
    bool result = false;
    const RectI rect = native->WindowRect();
    // A maximized window whose native rect already matches the current size keeps its layout, but
    // the shape is still marked stale.
    if (!(native->IsMaximized() && rect.width == GetWidth() && rect.height == GetHeight())) {
        result = GridLayout::Resize(width, height);
        m_host->SetSize(GetWidth(), GetHeight());
    }
    m_shapeApplied = false;
    return result;
}

void Window::SetVisible(bool visible)
{
    GuiObject::SetVisible(visible);
    if (m_host && m_host->GetNative()) {
        if (visible)
            m_host->Show();
        else
            m_host->Hide();
    }
    // Tested after the change, so the reshape, the ConnectXMLSlots broadcast and VisibleSignal
    // happen only when the window ends up visible, once per such call.
    if (IsVisible()) {
        ApplyShape();
        Signal::ConnectXMLSlots connect;
        Broadcast(connect);
        VisibleSignal shown(this);
        Emit(shown);
    }
}

void Window::CloseSlot(Signal::Base*, GuiObject*)
{
    Close();
}

void Window::ToggleVisibilitySlot(Signal::Base*, GuiObject*)
{
    SetVisible(!IsVisible());
}

void Window::HideSlot(Signal::Base*, GuiObject*)
{
    SetVisible(false);
}

void Window::MinimizeSlot(Signal::Base*, GuiObject*)
{
    Minimize();
}

void Window::MaxRestoreSlot(Signal::Base*, GuiObject*)
{
    if (IsMaximized())
        Restore();
    else
        Maximize();
}

void Window::OnWindowSized(Signal::Base*, GuiObject*)
{
    // Only shaped windows react. Clearing the flag makes ApplyShape rebuild the region for the new
    // size.
    if (!m_shaped)
        return;
    m_shapeApplied = false;
    ApplyShape();
}

void Window::OnHostWindowMoved(Signal::Base* signal, GuiObject*)
{
    // The window manager moves the window too; dialogs placed from this position follow it.
    const auto* moved = static_cast<Signal::HostWindowMoved*>(signal);
    // Only the object position changes. Window::SetPosition would move the native window a second
    // time.
    GuiObject::SetPosition(moved->x, moved->y);
}

void Window::DoModal(Window* parent)
{
    // Without a native window there is no modal run. Example: a parent at (100, 50) with XPos 20
    // and YPos 30 in XML places the dialog at (120, 80) on every run.
    if (!m_host || !m_host->GetNative())
        return;
    // From the placement read from XML: the position left by an earlier run already holds the
    // parent's offset.
    if (parent)
        SetPosition(parent->GetX() + m_modalOffset.x, parent->GetY() + m_modalOffset.y);
    SetVisible(true);
    m_host->SetFocus();
    Signal::ConnectXMLSlots connect;
    Broadcast(connect);
    Signal::ObjectReady ready;
    Broadcast(ready);
    // Set before the loop so that Close ends the loop instead of hiding the window; LoopEnd clears
    // it.
    m_runModally = true;
    m_host->ActivateScreenManager();
    NativeWindow* parentNative = nullptr;
    // Only another window's host is disabled; passing this window as its own parent leaves input
    // on.
    if (parent && parent->m_host && parent->m_host != m_host)
        parentNative = parent->m_host->GetNative();

    // Whichever way the loop ends, the parent takes input again and a later Close hides.
    struct LoopEnd {
        Window& window;
        NativeWindow* parent;
        ~LoopEnd()
        {
            if (parent)
                parent->EnableInput(true);
            window.m_runModally = false;
        }
    } loopEnd{*this, parentNative};
    // Disabled only after LoopEnd exists, so input is enabled again even if RunModalLoop throws.
    if (parentNative)
        parentNative->EnableInput(false);
    RunModalLoop(*m_host->GetNative());
}

void Window::Close()
{
    NativeWindow* native = m_host ? m_host->GetNative() : nullptr;
    // During a modal run, Close ends the loop and leaves visibility alone; otherwise it hides the
    // window. CloseSignal goes out either way.
    if (m_runModally && native)
        EndModalLoop(*native);
    else
        SetVisible(false);
    CloseSignal closed(this);
    Emit(closed);
}

void Window::Maximize()
{
    if (m_host)
        m_host->Maximize();
}

void Window::Minimize()
{
    if (m_host)
        m_host->Minimize();
}

bool Window::IsMinimized()
{
    return m_host && m_host->GetNative() && m_host->GetNative()->IsMinimized();
}

bool Window::ArrangeIconic()
{
    // Nothing arranges icons on this desktop; with a host the call succeeds.
    return m_host && m_host->GetNative();
}

void Window::Restore()
{
    if (m_host)
        m_host->Restore();
}

void Window::SetCursorKind(int kind)
{
    if (m_host)
        m_host->SetCursorKind(kind);
}

std::string Window::GetTitle()
{
    return m_title;
}

void Window::SetTitle(const std::string& title)
{
    m_title = title;
    if (m_host && m_host->GetNative())
        m_host->GetNative()->SetTitle(title);
}

bool Window::IsMaximized()
{
    return m_host && m_host->GetNative() && m_host->GetNative()->IsMaximized();
}

void Window::ApplyShape()
{
    NativeWindow* native = m_host ? m_host->GetNative() : nullptr;
    if (m_shapeApplied || !native || !m_shaped)
        return;
    // Renders the whole window into an offscreen buffer and turns the image into the native shape.
    // m_shapeApplied makes repeat calls return at once until Resize or OnWindowSized clears it.
    GfxWindowBuffer buffer(*m_host);
    buffer.Refresh();
    Render(buffer.GetLayer());
    buffer.Present();
    native->SetShape(buffer.ImageToRegion());
    m_shapeApplied = true;
}

void Window::OnScreenActivation(Signal::Base* signal, GuiObject*)
{
    if (m_type != Child || !signal)
        return;
    SetVisible(static_cast<Signal::ScreenActivation*>(signal)->active);
}

void Window::ConnectKeyToSignal(std::uint32_t key, const boost::shared_ptr<Signal::_Base>& signal)
{
    // Wraps the key in a KeyPress pattern and leaves the binding rules to the screen manager.
    GetHostWnd()->ConnectKeyToSignal(Signal::KeyPress(key), signal);
}

void Window::CenterOnScreen()
{
    NativeWindow* native = m_host ? m_host->GetNative() : nullptr;
    if (!native)
        return;
    const RectI monitor = native->MonitorRect();
    const RectI rect = native->WindowRect();
    // Centres on the window's monitor. For example, a monitor at x 0 with width 1920 and a window
    // 800 wide give x = 560.
    const int x = monitor.x + (monitor.width - rect.width) / 2;
    const int y = monitor.y + (monitor.height - rect.height) / 2;
    native->MoveTo(x, y);
    // Sets the object position directly, because SetPosition would move the host again.
    GuiObject::SetPosition(x, y);
}

void Window::GetCursorOffset(int& x, int& y)
{
    const HostWindow::ScreenPoint cursor = NativeWindow::CursorPosition();
    // Without a native window the rect is empty, so the offset equals the screen cursor position.
    const RectI rect = m_host && m_host->GetNative() ? m_host->GetNative()->WindowRect() : RectI{};
    x = cursor.x - rect.x;
    y = cursor.y - rect.y;
}

// ---- tooltips ----------------------------------------------------------------------------------

GuiObject* Window::GetShownToolTipObject() const
{
    // The raw pointer is returned only while the object's life token lives.
    return m_toolTipLife.expired() ? nullptr : m_toolTipObject;
}

void Window::SetToolTipObject(GuiObject* object)
{
    // Held with the object's life token: an object that dies drops its claim with it.
    m_toolTipObject = object;
    m_toolTipLife = object ? object->GetLifeToken() : boost::weak_ptr<void>();
}

void Window::HideToolTip()
{
    // After the shown object hides its tooltip, the state resets, so a new rest must pass
    // kToolTipDelayMs before the next tooltip.
    if (GuiObject* shown = GetShownToolTipObject())
        shown->ShowToolTip(false, Point{0, 0});
    SetToolTipObject(nullptr);
    m_armed = false;
    m_idleSince = NowMs();
}

void Window::HideToolTipSignal(Signal::Base*, GuiObject*)
{
    HideToolTip();
}

void Window::OnMouseMoveToolTip(Signal::Base* signal, GuiObject*)
{
    const auto* move = static_cast<Signal::Positional*>(signal);
    const Point p{move->x, move->y};
    m_lastPointer = p;
    // Until armed, any movement restarts the rest period; only the timer arms.
    if (!m_armed) {
        m_idleSince = NowMs();
        return;
    }
    GuiObject* shown = GetShownToolTipObject();
    // Leaving the object that showed the tooltip hides it; moving within that object keeps it.
    if (shown && !shown->Contains(p.x, p.y)) {
        shown->ShowToolTip(false, Point{0, 0});
        SetToolTipObject(nullptr);
        shown = nullptr;
    }
    // While armed, the objects under the new point are asked at once, without another wait, and
    // the hide delay restarts.
    if (!shown) {
        Signal::ShowToolTip ask(p.x, p.y);
        Broadcast(ask);
        SetToolTipObject(ask.claimedBy);
        m_idleSince = NowMs();
    }
}

void Window::OnTimerToolTip(Signal::Base*, GuiObject*)
{
    // Arms only when the cursor is still where the last MouseMove left it. A tooltip is asked for
    // only if that point is also inside this window and the host window takes input, which a
    // DoModal child switches off.
    if (IsVisible() && !m_armed && NowMs() - m_idleSince > kToolTipDelayMs) {
        int x = 0, y = 0;
        GetCursorOffset(x, y);
        m_armed = x == m_lastPointer.x && y == m_lastPointer.y;
        auto* hostWindow = dynamic_cast<Window*>(GetHostWindowObject());
        NativeWindow* hostNative =
            hostWindow && hostWindow->m_host ? hostWindow->m_host->GetNative() : nullptr;
        if (m_armed && Contains(x, y) && hostNative && hostNative->IsInputEnabled()) {
            Signal::ShowToolTip ask(m_lastPointer.x, m_lastPointer.y);
            Broadcast(ask);
            SetToolTipObject(ask.claimedBy);
        }
    }
    if (!m_armed)
        return;
    GuiObject* shown = GetShownToolTipObject();
    // Past kToolTipHideMs the tooltip is hidden, but the claim and m_armed stay. No new tooltip
    // appears until the pointer leaves that object or a button goes down.
    if (shown && NowMs() - m_idleSince > kToolTipHideMs) {
        shown->ShowToolTip(false, Point{0, 0});
        return;
    }
    int x = 0, y = 0;
    GetCursorOffset(x, y);
    // A cursor that has left the window ends the tooltip and disarms.
    if (!Contains(x, y))
        HideToolTip();
}

} // namespace Orv
