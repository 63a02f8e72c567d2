/*
 * Lays out the children of FlowLayout_ along one axis; the placing is done by an alignment policy
 * that Layout calls. Adding, removing, forgetting or clearing children keeps m_marks (fixed or
 * expandable per child) in step and invalidates the layout, so the next Draw runs Layout once. The
 * start- and end-aligned policies share ArrangeAligned, which skips a pass whose rectangle equals
 * the one TakeLayoutRect stored last. The absolute-padded policy arranges on every pass. The three
 * layouts are instantiated here, and FlowLayoutAbsolutePadded turns a fixed child's mark into its
 * position.
 */
#include "framework/widgets/FlowLayout.h"

#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Orv {

namespace {

// The fixed child at the start (or the end) of the axis, the expandable child over the rest.
template <class Layout>
void ArrangeAligned(Layout& layout, bool atEnd)
{
    // TakeLayoutRect also stores the rectangle, so a pass with the same rectangle as the last one
    // returns here; InvalidateLayout is what makes an unchanged rectangle lay out again.
    Rect rect;
    if (!layout.TakeLayoutRect(rect))
        return;
    // Only a rectangle empty on both axes stops the pass; one of zero width but some height still
    // lays out.
    if (rect.width < 1 && rect.height < 1)
        return;
    layout.CheckChildren();

    GuiObject* fixed = nullptr;
    GuiObject* expandable = nullptr;
    // After CheckChildren there are at most two children and, with two, one of each kind; a single
    // child may be of either kind.
    for (GuiObject* child : layout.GetChildren()) {
        if (layout.IsExpandable(child)) {
            if (!expandable)
                expandable = child;
        } else if (!fixed) {
            fixed = child;
        }
    }
    // With no fixed child, a lone expandable child takes the whole rectangle.
    if (!fixed) {
        if (expandable) {
            expandable->Resize(rect.width, rect.height);
            expandable->SetPosition(0, 0);
            expandable->Layout();
        }
        return;
    }

    // The fixed child keeps its own length along the axis and is stretched over the cross axis.
    // E.g. horizontal, a 200x40 rectangle and a fixed child 50 wide: it becomes 50x40, at x 0 when
    // start-aligned or x 150 when end-aligned.
    const bool vertical = layout.IsVertical();
    if (vertical)
        fixed->Resize(rect.width, fixed->GetHeight());
    else
        fixed->Resize(fixed->GetWidth(), rect.height);
    if (!atEnd)
        fixed->SetPosition(0, 0);
    else if (vertical)
        fixed->SetPosition(0, rect.height - fixed->GetHeight());
    else
        fixed->SetPosition(rect.width - fixed->GetWidth(), 0);
    fixed->Layout();

    if (!expandable)
        return;
    // The expandable child gets the rest of the axis: in the example 150x40, at x 0 when
    // end-aligned, or at the fixed child's x plus its width, 50, when start-aligned.
    if (vertical) {
        expandable->Resize(rect.width, rect.height - fixed->GetHeight());
        expandable->SetPosition(0, atEnd ? 0 : fixed->GetY() + fixed->GetHeight());
    } else {
        expandable->Resize(rect.width - fixed->GetWidth(), rect.height);
        expandable->SetPosition(atEnd ? 0 : fixed->GetX() + fixed->GetWidth(), 0);
    }
    expandable->Layout();
}

} // namespace

template <class Layout>
void StartAligned::Arrange(Layout& layout)
{
    ArrangeAligned(layout, false);
}

template <class Layout>
void EndAligned::Arrange(Layout& layout)
{
    ArrangeAligned(layout, true);
}

template <class Layout>
void AbsolutePadded::Arrange(Layout& layout)
{
    Rect rect;
    // GetLayoutRect rather than TakeLayoutRect: this policy arranges on every pass, whether or not
    // the rectangle changed.
    layout.GetLayoutRect(rect);
    if (rect.width < 1 && rect.height < 1)
        return;
    const bool vertical = layout.IsVertical();
    // Start and length of a child along the axis.
    const auto start = [vertical](GuiObject* child) { return vertical ? child->GetY() : child->GetX(); };
    const auto length = [vertical](GuiObject* child) { return vertical ? child->GetHeight() : child->GetWidth(); };
    const int axisLength = vertical ? rect.height : rect.width;

    const std::vector<GuiObject*> children = layout.GetChildren();
    int offset = 0;
    // Only expandable children are resized or moved; fixed ones keep the position they were given
    // when added.
    for (std::size_t i = 0; i < children.size(); ++i) {
        GuiObject* child = children[i];
        if (layout.IsExpandable(child)) {
            // The gap runs from the end of the previous child (or 0) to the start of the next (or
            // the end of the axis). E.g. horizontal, 300 wide, a fixed child at 0 that is 100
            // wide, then this one, then a fixed child at 250: the gap is 150, starting at 100.
            const int gapStart = i == 0 ? 0 : start(children[i - 1]) + length(children[i - 1]);
            const int gapEnd = i + 1 < children.size() ? start(children[i + 1]) : axisLength;
            // A fixed child moved past the end of a shrunken layout leaves no gap, not a negative one.
            const int gap = std::max(0, gapEnd - gapStart);
            if (vertical) {
                child->Resize(rect.width, gap);
                child->SetPosition(0, offset);
            } else {
                child->Resize(gap, rect.height);
                child->SetPosition(offset, 0);
            }
            child->Layout();
        }
        offset += length(child);
    }
}

template <class Alignment>
FlowLayout_<Alignment>::FlowLayout_(TiXmlElement* element) : GuiObject(1, 0)
{
    ConnectXMLLoader(element, this, &FlowLayout_::LoadFromXML);
}

template <class Alignment>
FlowLayout_<Alignment>::~FlowLayout_() = default;

template <class Alignment>
bool FlowLayout_<Alignment>::LoadFromXML(TiXmlElement* element)
{
    std::string orientation;
    GetAttribute(orientation, element, "Orientation", true);
    // Only these two exact spellings are accepted; any other value leaves m_orientation as it was
    // and returns false.
    if (orientation == "Vertical")
        m_orientation = Vertical;
    else if (orientation == "Horizontal")
        m_orientation = Horizontal;
    else
        return false;
    return true;
}

template <class Alignment>
void FlowLayout_<Alignment>::InvalidateLayout()
{
    // All -1 differs from any rectangle a pass stores unless that rectangle is itself all -1, so
    // the next TakeLayoutRect returns true.
    m_cachedRect = Rect{-1, -1, -1, -1};
    m_needsLayout = true;
}

template <class Alignment>
bool FlowLayout_<Alignment>::TakeLayoutRect(Rect& rect)
{
    GetLayoutRect(rect);
    // Returning false here is what makes the start- and end-aligned policies skip the pass.
    if (rect == m_cachedRect)
        return false;
    m_cachedRect = rect;
    return true;
}

template <class Alignment>
void FlowLayout_<Alignment>::ClearChildren()
{
    InvalidateLayout();
    // Marks go with the children, so that m_marks keeps only current children as keys.
    m_marks.clear();
    GuiObject::ClearChildren();
}

template <class Alignment>
bool FlowLayout_<Alignment>::RemoveChild(GuiObject* child, bool layoutNow)
{
    InvalidateLayout();
    m_marks.erase(child);
    return GuiObject::RemoveChild(child, layoutNow);
}

template <class Alignment>
void FlowLayout_<Alignment>::ForgetChild(GuiObject* child)
{
    // A new object made at the dead one's address must not inherit its mark.
    InvalidateLayout();
    m_marks.erase(child);
    GuiObject::ForgetChild(child);
}

template <class Alignment>
void FlowLayout_<Alignment>::Layout()
{
    // Layout does not clear m_needsLayout; only Draw does.
    m_alignment.Arrange(*this);
}

template <class Alignment>
bool FlowLayout_<Alignment>::Draw(GdiplusGfxLayer& g)
{
    // The flag is cleared only after Layout returns, so a pass that throws from CheckChildren is
    // tried again at the next Draw.
    if (m_needsLayout) {
        Layout();
        m_needsLayout = false;
    }
    return GuiObject::Draw(g);
}

template <class Alignment>
bool FlowLayout_<Alignment>::AddObject(GuiObject* child)
{
    return AddObjectWithSize(child, kFixed);
}

template <class Alignment>
bool FlowLayout_<Alignment>::AddObjectWithSize(GuiObject* child, int mark)
{
    // Adding a child again overwrites its mark. The mark is stored and the layout invalidated
    // before AddChild, so the pass that follows sees both.
    m_marks[child] = mark;
    InvalidateLayout();
    return AddChild(child, false);
}

template <class Alignment>
bool FlowLayout_<Alignment>::IsExpandable(GuiObject* child) const
{
    const auto found = m_marks.find(child);
    return found != m_marks.end() && found->second == kExpandable;
}

template <class Alignment>
void FlowLayout_<Alignment>::CheckChildren()
{
    const std::vector<GuiObject*>& children = GetChildren();
    // With exactly two children, two expandable ones throw NoFixedElementException and two fixed
    // ones throw NoExpandableElementException.
    if (children.size() > 2)
        throw FlowLayout::TooManyElementsException();
    if (children.size() < 2)
        return;
    const bool anyExpandable = std::any_of(children.begin(), children.end(),
                                           [this](GuiObject* child) { return IsExpandable(child); });
    const bool anyFixed = std::any_of(children.begin(), children.end(),
                                      [this](GuiObject* child) { return !IsExpandable(child); });
    if (!anyFixed)
        throw FlowLayout::NoFixedElementException();
    if (!anyExpandable)
        throw FlowLayout::NoExpandableElementException();
}

// The member templates are defined only in this file, so other files link against these three
// instantiations.
template class FlowLayout_<StartAligned>;
template class FlowLayout_<EndAligned>;
template class FlowLayout_<AbsolutePadded>;

bool FlowLayoutAbsolutePadded::AddObjectWithSize(GuiObject* child, int mark)
{
    // E.g. horizontal with mark 120: the child is placed at (120, 0) and stored as fixed.
    // kExpandable passes through without a move, so a fixed child cannot be put at -1.
    if (mark == kExpandable)
        return FlowLayout_<AbsolutePadded>::AddObjectWithSize(child, kExpandable);
    // The child's position is in this layout's own coordinates: the layout's place is not added.
    if (IsVertical())
        child->SetPosition(0, mark);
    else
        child->SetPosition(mark, 0);
    return FlowLayout_<AbsolutePadded>::AddObjectWithSize(child, kFixed);
}

} // namespace Orv
