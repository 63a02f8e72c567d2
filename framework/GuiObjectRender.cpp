#include "framework/GuiObject.h"

#include "framework/GdiplusGfxLayer.h"
#include "framework/ScreenManager.h"

#include <algorithm>
#include <optional>

namespace Orv {

namespace {

bool Overlap(const Rect& a, const Rect& b)
{
    const int left = std::max(a.x, b.x);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int top = std::max(a.y, b.y);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    return right > left && bottom > top;
}

// Whether the child's place in the frame being drawn meets the clip: a partial repaint draws only
// the objects under the region it repaints.
bool IsChildInClip(GuiObject* child, const GdiplusGfxLayer& g)
{
    // A child with a window of its own is drawn there, not at its place in this frame.
    if (child->HasOwnWindow())
        return true;
    return g.IsVisible(Rect{child->GetX(), child->GetY(), child->GetWidth(), child->GetHeight()});
}

} // namespace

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
            if (IsChildInView(child) && IsChildInClip(child, g))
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

} // namespace Orv
