/*
 * Implements a scrolling viewport over one content object. Render clips to the window's rectangle
 * and translates by its position less the scroll offset. AddOffsetX/Y fold the same offset into
 * the absolute positions worked out for descendants. DispatchSignal decides which signals reach
 * the content before the base handles the window itself. m_content is both the pointer used for
 * drawing and dispatch and the child added by SetContent; SetContent and ForgetChild keep the two
 * in step.
 */
#include "framework/widgets/ClippedWindow.h"

#include "framework/GdiplusGfxLayer.h"
#include "framework/Signals.h"

namespace Orv {

namespace {

// Where a positional signal that lands outside the window is shown to the content: far enough up
// and to the left that no hit test inside it can succeed.
constexpr int kOutsideShift = -32768;

// Puts a positional signal's points back however delivery to the content ends.
class PointRestore {
public:
    // Copies all four coordinates before DispatchToContent shifts any of them, so the destructor
    // can undo every change.
    explicit PointRestore(Signal::Positional& signal)
        : m_signal(signal), m_x(signal.x), m_y(signal.y), m_localX(signal.localX), m_localY(signal.localY)
    {
    }
    // Runs when delivery returns or a handler throws, so code further up the dispatch sees the
    // original points.
    ~PointRestore()
    {
        m_signal.x = m_x;
        m_signal.y = m_y;
        m_signal.localX = m_localX;
        m_signal.localY = m_localY;
    }
    PointRestore(const PointRestore&) = delete;
    PointRestore& operator=(const PointRestore&) = delete;

private:
    Signal::Positional& m_signal;
    int m_x;
    int m_y;
    int m_localX;
    int m_localY;
};

} // namespace

ClippedWindow::ClippedWindow(bool resizeContent) : GuiObject(1, 0), m_resizeContent(resizeContent)
{
}

ClippedWindow::ClippedWindow(GuiObject* content, bool resizeContent) : ClippedWindow(resizeContent)
{
    SetContent(content);
}

ClippedWindow::~ClippedWindow() = default;

// Clears m_content however the child goes away, so Render and dispatch never reach an object that
// is no longer a child.
void ClippedWindow::ForgetChild(GuiObject* child)
{
    if (child == m_content)
        m_content = nullptr;
    GuiObject::ForgetChild(child);
}

// Subtracts the scroll offset before the base adds its own: with m_scrollX 40, an x of 100 is 60
// when the base's step begins.
void ClippedWindow::AddOffsetX(int& x)
{
    x -= m_scrollX;
    GuiObject::AddOffsetX(x);
}

void ClippedWindow::AddOffsetY(int& y)
{
    y -= m_scrollY;
    GuiObject::AddOffsetY(y);
}

// Moves only the window and never the content, because Render translates the content by the
// window's position.
bool ClippedWindow::SetPosition(int x, int y)
{
    GuiObject::SetX(x);
    GuiObject::SetY(y);
    return true;
}

// Children are resized first. Only the window's own result is returned, so a child that refuses is
// not reported.
bool ClippedWindow::Resize(int width, int height)
{
    if (m_resizeContent)
        for (GuiObject* child : GetChildren())
            child->Resize(width, height);
    return GuiObject::Resize(width, height);
}

bool ClippedWindow::Draw(GdiplusGfxLayer&)
{
    return true;
}

// Draws nothing with no content or a window without area. The clip and the translation last until
// the content has rendered; for a window at (10, 20) scrolled by (5, 0), the content's origin
// lands at (5, 20).
bool ClippedWindow::Render(GdiplusGfxLayer& g)
{
    if (!m_content || GetWidth() < 1 || GetHeight() < 1)
        return true;
    Rect rect;
    GetRect(rect);
    GdiplusGfxLayer::ClipScope clip(g, RectF{static_cast<float>(rect.x), static_cast<float>(rect.y),
                                             static_cast<float>(rect.width), static_cast<float>(rect.height)});
    GdiplusGfxLayer::TranslateScope translate(g, static_cast<float>(GetX() - m_scrollX),
                                              static_cast<float>(GetY() - m_scrollY), 1.0f, 1.0f, 0.0f, 0);
    return m_content->Render(g);
}

int ClippedWindow::OnWindowActivated(Signal::Base* signal, GuiObject*)
{
    SetActive(static_cast<Signal::WindowActivated*>(signal)->deactivated == 0);
    return 0;
}

// The order matters. Broadcasts always pass, and a hidden or absent content gets nothing else. A
// content holding the selection gets every signal, even one outside the window. Otherwise only a
// positional signal inside the visible window passes.
bool ClippedWindow::AcceptsPointerEvent(Signal::Base& signal)
{
    if (signal.IsBroadcast())
        return true;
    if (!m_content || !m_content->IsVisible())
        return false;
    if (m_content->IsSelected() || m_content->HasSelectedDescendant())
        return true;
    if (!signal.IsPositional() || !IsVisible())
        return false;
    auto& positional = static_cast<Signal::Positional&>(signal);
    return Contains(positional.x, positional.y);
}

bool ClippedWindow::DispatchSignal(Signal::Base& signal, bool toChildren)
{
    // The content is offered the signal before the window's own handling, and only when
    // AcceptsPointerEvent allows it.
    if (toChildren && m_content && AcceptsPointerEvent(signal))
        DispatchToContent(signal);
    // The rest is the base's own collection of this window, without its walk over the children.
    return GuiObject::DispatchSignal(signal, false);
}

// Points outside the window are not dropped, because a selected content must still receive them.
// They are shifted instead: an x of 500 becomes 500 - 32768 = -32268, so no hit test inside the
// content matches, and PointRestore puts them back when delivery ends.
void ClippedWindow::DispatchToContent(Signal::Base& signal)
{
    if (!signal.IsPositional()) {
        m_content->DispatchSignal(signal, true);
        return;
    }
    auto& positional = static_cast<Signal::Positional&>(signal);
    if (Contains(positional.x, positional.y)) {
        m_content->DispatchSignal(signal, true);
        return;
    }
    PointRestore restore(positional);
    positional.x += kOutsideShift;
    positional.y += kOutsideShift;
    positional.localX = kOutsideShift;
    positional.localY = kOutsideShift;
    m_content->DispatchSignal(signal, true);
}

// The old content stops being a child before the pointer changes. A null content leaves the window
// empty and reports success.
bool ClippedWindow::SetContent(GuiObject* content)
{
    if (m_content)
        RemoveChild(m_content, true);
    m_content = content;
    if (!content)
        return true;
    return AddChild(content, true);
}

void ClippedWindow::SetScrollOffset(int x, int y)
{
    m_scrollX = x;
    m_scrollY = y;
}

// Resizes before setting the offset, so with resizeContent the content already has its new size
// when the offset changes.
void ClippedWindow::SetScrollOffsetAndSize(int x, int y, int width, int height)
{
    Resize(width, height);
    SetScrollOffset(x, y);
}

} // namespace Orv
