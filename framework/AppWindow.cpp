/*
 * Turns pointer presses on the child handles "Move" and "Resize" into moving or resizing this
 * window. The constructor connects the three pointer signals: a press picks the mode from which
 * handle contains the point and records an anchor, each later move applies the distance from that
 * anchor, and a release ends both modes. The minimum size and the aspect are fixed at the first
 * press that finds them still zero, and they keep those values afterwards.
 */
#include "framework/AppWindow.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/Signals.h"

#include <algorithm>

namespace Orv {

namespace {

// The cast truncates toward zero, so adding or subtracting a half first rounds halves away from
// zero: 2.5 gives 3 and -2.5 gives -3.
int RoundHalfAway(float value)
{
    return static_cast<int>(value < 0 ? value - 0.5f : value + 0.5f);
}

// A window is never dragged smaller than one pixel.
constexpr int kMinimumSide = 1;

} // namespace

AppWindow::AppWindow(TiXmlElement* element) : Window(element)
{
    ConnectSignal<Signal::LeftButtonDown>(this, &AppWindow::DragOnLeftButtonDown, this, nullptr);
    ConnectSignal<Signal::LeftButtonUp>(this, &AppWindow::DragOnLeftButtonUp, this, nullptr);
    ConnectSignal<Signal::MouseMove>(this, &AppWindow::DragOnMouseMove, this, nullptr);
    SetForceSelected(true);
    ConnectXMLLoader(element, this, &AppWindow::ReadAppWindowXML);
    // The qualified call runs only the base handler, with no signal, so this class's Resize,
    // Layout and Redraw do not run here.
    Window::OnWindowSized(nullptr, nullptr);
}

AppWindow::~AppWindow() = default;

bool AppWindow::ReadAppWindowXML(TiXmlElement* element)
{
    GetAttribute(m_preserveAspect, element, "PreserveAspect", false);
    GetAttribute(m_resizeMinFactor, element, "ResizeMinFactor", false);
    std::string globalName;
    if (GetAttribute(globalName, element, "GlobalName", false))
        DllGlobalObjectFactoryInstance().RegisterGlobalObject(globalName, this);
    // Either handle may be missing, which leaves it null; the drag handlers test it before each
    // use.
    m_resizeHandle = GetXMLObject<GuiObject>("Resize");
    m_moveHandle = GetXMLObject<GuiObject>("Move");
    return true;
}

void AppWindow::OnWindowSized(Signal::Base* signal, GuiObject* sender)
{
    // The dynamic_cast skips the resize for a null signal or any other kind of signal, but Layout
    // and Redraw still run.
    if (const auto* sized = dynamic_cast<Signal::WindowSized*>(signal))
        Window::Resize(sized->width, sized->height);
    Layout();
    Window::OnWindowSized(signal, sender);
    Redraw();
}

void AppWindow::DragOnLeftButtonDown(Signal::Base* signal, GuiObject*)
{
    const auto* press = static_cast<Signal::Positional*>(signal);
    const Point p{press->x, press->y};
    // Without a handle, its flag keeps its old value, which is false after a release.
    if (m_resizeHandle)
        m_resizing = m_resizeHandle->Contains(p.x, p.y);
    if (m_moveHandle)
        m_moving = m_moveHandle->Contains(p.x, p.y);
    m_anchor = p;
    // A press on the window's top edge has no height to keep the aspect from.
    if (m_resizing && m_preserveAspect && p.y > 0) {
        // The window is rescaled so that its height ends at the press point: a 400x300 window
        // pressed at y 150 gives a factor of 2 and becomes 200x150.
        const float factor = static_cast<float>(GetHeight()) / static_cast<float>(p.y);
        Resize(static_cast<int>(static_cast<float>(GetWidth()) / factor), p.y);
    }
    // With ResizeMinFactor 0.5, a first press on a 640x480 window sets the minimum to 320x240.
    if (m_minWidth == 0 && m_minHeight == 0) {
        m_minWidth = RoundHalfAway(static_cast<float>(GetWidth()) * m_resizeMinFactor);
        m_minHeight = RoundHalfAway(static_cast<float>(GetHeight()) * m_resizeMinFactor);
    }
    // The aspect is taken after the press resize above, and a zero width leaves it 0 rather than
    // dividing by zero.
    if (m_preserveAspect && m_aspect == 0 && GetWidth() > 0)
        m_aspect = static_cast<float>(GetHeight()) / static_cast<float>(GetWidth());
}

void AppWindow::DragOnLeftButtonUp(Signal::Base*, GuiObject*)
{
    m_moving = false;
    m_resizing = false;
}

void AppWindow::DragOnMouseMove(Signal::Base* signal, GuiObject*)
{
    const auto* move = static_cast<Signal::Positional*>(signal);
    const Point p{move->x, move->y};
    // While maximized, the window neither moves nor resizes, but the cursor below is still
    // updated.
    if ((m_moving || m_resizing) && !IsMaximized()) {
        const int dx = p.x - m_anchor.x;
        const int dy = p.y - m_anchor.y;
        if (m_moving) {
            // The anchor stays put because points are in window coordinates: moving the window by
            // the delta brings the pointer back to the anchor.
            SetPosition(GetX() + dx, GetY() + dy);
        } else if (m_preserveAspect && m_aspect != 0) {
            // Dragged past the top, the height would go to nothing and the handle with it.
            const int height = std::max({p.y, m_minHeight, kMinimumSide});
            // With an aspect of 0.75, a pointer at y 300 gives a height of 300 and a width of 400.
            const int width = RoundHalfAway(static_cast<float>(height) / m_aspect);
            Resize(std::max({width, m_minWidth, kMinimumSide}), height);
            m_anchor = p;
        } else {
            // Dragged past the top-left, the size would go negative.
            Resize(std::max(GetWidth() + dx, kMinimumSide), std::max(GetHeight() + dy, kMinimumSide));
            m_anchor = p;
        }
    }
    // This runs on every move, whether or not a drag is under way.
    SetCursorKind(m_resizeHandle && m_resizeHandle->Contains(p.x, p.y) ? 2 : 0);
}

} // namespace Orv
