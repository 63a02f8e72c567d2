/*
 * Joins one NativeWindow to an embedded ScreenManager. Each native event is forwarded to the
 * manager, and when the manager answers true the window redraws through a GfxWindowBuffer made by
 * the first pass. Window operations and HostWindow queries check m_native first, giving defaults
 * without it, so the object can be used before CreateNative and after DestroyWindow. The
 * constructor registers the manager with the element's document, and the destructor withdraws that
 * registration and any main-window size query.
 */
#include "framework/OrvWnd.h"

#include "framework/GfxWindowBuffer.h"
#include "framework/Rect.h"
#include "framework/xml/XmlDocument.h"
#include "platform/EventLoop.h"
#include "platform/MainWindow.h"

#include <algorithm>

OrvWnd::OrvWnd(TiXmlElement* element) : m_screenManager(this), m_element(element)
{
    // XmlDocument::Of is asked only for a non-null element.
    if (XmlDocument* document = element ? XmlDocument::Of(element) : nullptr)
        document->SetHostScreenManager(&m_screenManager);
}

OrvWnd::~OrvWnd()
{
    // Objects loaded later from this document must not reach a manager that is gone.
    if (XmlDocument* document = m_element ? XmlDocument::Of(m_element) : nullptr)
        if (document->GetHostScreenManager() == &m_screenManager)
            document->SetHostScreenManager(nullptr);
    if (m_isMainWindow)
        SetMainWindowSizeQuery(MainWindowSizeQuery());
    // Released by hand so the buffer goes before the native window; default destruction would go
    // the other way, since m_native is declared later.
    m_buffer.reset();
    m_native.reset();
}

void OrvWnd::MakeMainWindow()
{
    m_isMainWindow = true;
    SetMainWindowSizeQuery([this]() -> std::optional<ClientSize> {
        // Without a native window there is no size to report.
        if (!m_native)
            return std::nullopt;
        return ClientSize{ClientWidth(), ClientHeight()};
    });
}

bool OrvWnd::CreateNative(const NativeWindow::Options& options)
{
    // This object receives the new window's events.
    m_native = NativeWindow::Create(options, this);
    return m_native != nullptr;
}

bool OrvWnd::ActivateScreenManager()
{
    return m_screenManager.OnFocusChange(true);
}

void OrvWnd::Redraw()
{
    if (!m_native)
        return;
    // Made once and reused by every later pass.
    if (!m_buffer)
        m_buffer = std::make_unique<GfxWindowBuffer>(*this);
    m_screenManager.Draw(*m_buffer);
}

void OrvWnd::DestroyWindow()
{
    // The root object is dropped before the buffer and the native window go.
    m_screenManager.SetRootObject(nullptr);
    m_buffer.reset();
    m_native.reset();
}

void OrvWnd::RedrawWhen(bool asked)
{
    if (asked)
        Redraw();
}

void OrvWnd::SetSize(int width, int height)
{
    if (m_native)
        m_native->SetSize(width, height);
}

void OrvWnd::MoveTo(int x, int y)
{
    if (!m_native)
        return;
    if (m_native->GetKind() != NativeWindow::Kind::Popup) {
        m_native->MoveTo(x, y);
        return;
    }
    // A popup at (50, 30) inside a parent at (100, 100) lands at (150, 130). If it is 300 wide on
    // a monitor spanning x 0 to 400, its right edge at 450 pulls it left by 50 to x 100.
    RectI rect = m_native->WindowRect();
    if (NativeWindow* parent = m_native->GetParent()) {
        const RectI parentRect = parent->WindowRect();
        x += parentRect.x;
        y += parentRect.y;
    }
    rect.x = x;
    rect.y = y;
    // Kept on the monitor: pulled back from the right and bottom, then the left and top win.
    const RectI monitor = m_native->MonitorRect();
    if (rect.x + rect.width > monitor.x + monitor.width)
        rect.x -= rect.x + rect.width - (monitor.x + monitor.width);
    if (rect.y + rect.height > monitor.y + monitor.height)
        rect.y -= rect.y + rect.height - (monitor.y + monitor.height);
    // A popup wider than the monitor is aligned to the monitor's left edge and overflows on the
    // right.
    rect.x = std::max(rect.x, monitor.x);
    rect.y = std::max(rect.y, monitor.y);
    m_native->MoveTo(rect.x, rect.y);
}

void OrvWnd::Hide()
{
    if (m_native)
        m_native->Hide();
}

void OrvWnd::Show()
{
    if (m_native)
        m_native->Show();
}

void OrvWnd::SetCursorKind(int kind)
{
    if (m_native)
        m_native->SetCursorKind(kind);
}

void OrvWnd::Maximize()
{
    if (m_native)
        m_native->Maximize();
}

void OrvWnd::Minimize()
{
    if (m_native)
        m_native->Minimize();
}

void OrvWnd::Restore()
{
    if (m_native)
        m_native->Restore();
}

int OrvWnd::ClientWidth() const
{
    return m_native ? m_native->ClientWidth() : 0;
}

int OrvWnd::ClientHeight() const
{
    return m_native ? m_native->ClientHeight() : 0;
}

void OrvWnd::Present(const Surface& frame, const Region& clip)
{
    if (m_native)
        m_native->Present(frame, clip);
}

HostWindow::ScreenPoint OrvWnd::ClientOrigin() const
{
    return m_native ? m_native->ClientOrigin() : ScreenPoint{};
}

bool OrvWnd::IsVisible() const
{
    return m_native && m_native->IsVisible();
}

void OrvWnd::SetFocus()
{
    if (m_native)
        m_native->SetFocus();
}

void OrvWnd::SetCapture()
{
    if (m_native)
        m_native->SetCapture();
}

void OrvWnd::ReleaseCapture()
{
    if (m_native)
        m_native->ReleaseCapture();
}

bool OrvWnd::IsLeftControlDown() const
{
    return m_native && m_native->IsLeftControlDown();
}

bool OrvWnd::IsShiftDown() const
{
    return m_native && m_native->IsShiftDown();
}

void OrvWnd::OnSize(int width, int height)
{
    // A minimised window keeps its size: a 0 by 0 report would shrink the whole tree.
    if (m_native && m_native->IsMinimized())
        return;
    RedrawWhen(m_screenManager.OnSize(width, height));
}

void OrvWnd::OnPaint()
{
    if (!m_native || m_native->IsMinimized())
        return;
    // A paint message redraws the whole client area, not only the part the system reports.
    m_screenManager.Invalidate(Orv::Rect{0, 0, ClientWidth(), ClientHeight()});
    Redraw();
}

void OrvWnd::OnMove(int x, int y)
{
    // A move needs no drawing pass.
    m_screenManager.OnHostWindowMoved(x, y);
}

void OrvWnd::OnKey(std::uint32_t code)
{
    RedrawWhen(m_screenManager.OnKey(code));
}

void OrvWnd::OnLeftButtonDown(int x, int y)
{
    RedrawWhen(m_screenManager.OnLeftButtonDown(x, y));
}

void OrvWnd::OnLeftButtonUp(int x, int y)
{
    RedrawWhen(m_screenManager.OnLeftButtonUp(x, y));
}

void OrvWnd::OnLeftButtonDblClk(int x, int y)
{
    RedrawWhen(m_screenManager.OnLeftButtonDblClk(x, y));
}

void OrvWnd::OnRightButtonDown(int x, int y)
{
    RedrawWhen(m_screenManager.OnRightButtonDown(x, y));
}

void OrvWnd::OnRightButtonUp(int x, int y)
{
    RedrawWhen(m_screenManager.OnRightButtonUp(x, y));
}

void OrvWnd::OnRightButtonDblClk(int x, int y)
{
    RedrawWhen(m_screenManager.OnRightButtonDblClk(x, y));
}

void OrvWnd::OnMouseMove(int x, int y, bool hasFocus)
{
    RedrawWhen(m_screenManager.OnMouseMove(x, y, hasFocus));
}

void OrvWnd::OnMouseWheel(int screenX, int screenY, int delta)
{
    RedrawWhen(m_screenManager.OnMouseWheel(screenX, screenY, delta));
}

void OrvWnd::OnClose()
{
    if (m_isMainWindow)
        QuitEventLoops();
    else if (m_native && IsInModalLoop(*m_native))
        EndModalLoop(*m_native);
}

void OrvWnd::OnFocusChange(bool focused)
{
    // The manager's answer is not used, so a focus change triggers no redraw.
    m_screenManager.OnFocusChange(focused);
}

void OrvWnd::OnDropFile(const std::string& path, int x, int y)
{
    m_screenManager.OnDropFile(path, x, y);
}

void OrvWnd::OnTimer()
{
    RedrawWhen(m_screenManager.OnTimer());
}
