/*
 * Shows one object it does not own inside a clipped view, with optional horizontal and vertical
 * ScrollBar widgets laid out on a grid beside it. Scrolling goes through ScrollBy, which turns a
 * pixel delta on each axis into a new offset, in whole steps when a step size is set, clamped to
 * the object's overhang. UpdateScrollBars runs after each change, sizing each bar's track to the
 * visible share and setting its tick count. Moves made on a bar arrive as track signals in
 * OnScrollSignal and are turned back into scrolling of the view.
 */
#include "framework/widgets/ScrollWindow.h"

#include "framework/Signals.h"
#include "framework/widgets/RequiredChild.h"

#include <boost/make_shared.hpp>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Orv {

namespace {

// 17 combines the two single-bar values, 1 and 16.
constexpr int kBothBars = 17;
constexpr int kVerticalOnly = 1;
constexpr int kHorizontalOnly = 16;
// A track's step is a third of its ticks, rounded up.
constexpr int kStepDivisor = 3;

int Clamp(std::int64_t value, int limit)
{
    // Clamps a 64-bit value to 0..limit, a negative limit counting as 0, so an offset never goes
    // below 0 or past the overhang.
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::max(0, limit)));
}

} // namespace

ScrollWindow::ScrollWindow(TiXmlElement* element)
    : GridLayout(element, true), m_spacer(RequiredChild(element, "InterBarSpacer"))
{
    ConnectXMLLoader(element, this, &ScrollWindow::LoadFromXML);
    // Assemble uses the bar mode, thickness and bars that LoadFromXML reads.
    Assemble();
}

ScrollWindow::~ScrollWindow()
{
    // The scrolled object is not ours: it must not stay a child of a dying view.
    m_view.SetContent(nullptr);
}

bool ScrollWindow::LoadFromXML(TiXmlElement* element)
{
    // After assembly a reload leaves the bars untouched, since they are already placed in the grid
    // and connected.
    if (m_assembled)
        return true;
    std::string bars;
    GetAttribute(bars, element, "ScrollBars", true);
    // A missing or unknown ScrollBars value gives mode 0, with no bars.
    m_barMode = bars == "Both"         ? kBothBars
                : bars == "Vertical"   ? kVerticalOnly
                : bars == "Horizontal" ? kHorizontalOnly
                                       : 0;
    m_barThickness = 0;
    if (m_barMode & kHorizontalBar) {
        TiXmlElement* barElement = GetChild(element, "ScrollBarX");
        GetAttribute(m_barThickness, barElement, "SmallAxisSize", true);
        m_x.bar = boost::make_shared<ScrollBar>(barElement);
    }
    if (m_barMode & kVerticalBar) {
        TiXmlElement* barElement = GetChild(element, "ScrollBarY");
        // With both bars, the vertical bar's SmallAxisSize is read last and is the thickness used
        // for both.
        GetAttribute(m_barThickness, barElement, "SmallAxisSize", true);
        m_y.bar = boost::make_shared<ScrollBar>(barElement);
    }
    return true;
}

void ScrollWindow::Assemble()
{
    m_assembled = true;
    for (Axis* axis : {&m_x, &m_y})
        if (axis->bar)
            ConnectSignal<Signal::ScrollObjectSignal>(&axis->bar->GetTrack(), &ScrollWindow::OnScrollSignal, this,
                                                      nullptr);
    const float t = static_cast<float>(m_barThickness);
    const GridVal zero(0, 0);
    const GridVal whole(0, 1);
    const GridVal lessBar(-t, 1);
    const GridVal bar(t, 0);
    // lessBar stops the view one bar thickness short on each axis that has a bar, and the bar
    // fills that band; with both bars the spacer fills the corner square.
    switch (m_barMode) {
    case kBothBars:
        AddObjectAt(&m_view, zero, zero, lessBar, lessBar, nullptr, nullptr);
        AddObjectAt(&m_spacer, lessBar, lessBar, bar, bar, nullptr, nullptr);
        AddObjectAt(m_x.bar.get(), zero, lessBar, lessBar, bar, nullptr, nullptr);
        AddObjectAt(m_y.bar.get(), lessBar, zero, bar, lessBar, nullptr, nullptr);
        break;
    case kVerticalOnly:
        AddObjectAt(&m_view, zero, zero, lessBar, whole, nullptr, nullptr);
        AddObjectAt(m_y.bar.get(), lessBar, zero, bar, whole, nullptr, nullptr);
        break;
    case kHorizontalOnly:
        AddObjectAt(&m_view, zero, zero, whole, lessBar, nullptr, nullptr);
        AddObjectAt(m_x.bar.get(), zero, lessBar, whole, bar, nullptr, nullptr);
        break;
    default:
        // No bars asked for: the object still shows, over the whole window.
        AddObjectAt(&m_view, zero, zero, whole, whole, nullptr, nullptr);
        break;
    }
    // Sizes the bars for any object already in the view; without one, UpdateScrollBars returns at
    // once.
    UpdateScrollBars();
    SetNotSelectable(0);
}

bool ScrollWindow::Resize(int width, int height)
{
    const bool resized = GridLayout::Resize(width, height);
    // Layout is called so that the bars are updated along with the grid.
    Layout();
    return resized;
}

void ScrollWindow::Layout()
{
    GridLayout::Layout();
    UpdateScrollBars();
}

int ScrollWindow::Limit(const Axis& axis)
{
    GuiObject* object = m_view.GetContent();
    if (!object)
        return 0;
    // Example: an object 1200 px high in a 300 px high view can scroll 900 px; an object shorter
    // than the view gives 0.
    const int overhang =
        axis.vertical ? object->GetHeight() - m_view.GetHeight() : object->GetWidth() - m_view.GetWidth();
    return std::max(0, overhang);
}

void ScrollWindow::SetScrolledObject(GuiObject* object)
{
    GuiObject* old = m_view.GetContent();
    int x = m_view.GetScrollOffsetX();
    int y = m_view.GetScrollOffsetY();
    if (object != old) {
        // The same share of the new object as of the old one.
        const float rx = old ? static_cast<float>(x) / static_cast<float>(std::max(1, old->GetWidth())) : 0.0f;
        const float ry = old ? static_cast<float>(y) / static_cast<float>(std::max(1, old->GetHeight())) : 0.0f;
        x = object ? static_cast<int>(static_cast<float>(object->GetWidth()) * rx) : 0;
        y = object ? static_cast<int>(static_cast<float>(object->GetHeight()) * ry) : 0;
    }
    m_view.SetContent(object);
    // A shorter object must not be shown past its end.
    m_view.SetScrollOffset(Clamp(x, Limit(m_x)), Clamp(y, Limit(m_y)));
    UpdateScrollBars();
}

void ScrollWindow::UpdateScrollBars()
{
    GuiObject* object = m_view.GetContent();
    if (!object)
        return;
    // The view may have grown since the offset was set.
    m_view.SetScrollOffset(Clamp(m_view.GetScrollOffsetX(), Limit(m_x)), Clamp(m_view.GetScrollOffsetY(), Limit(m_y)));
    for (Axis* axis : {&m_x, &m_y}) {
        if (!axis->bar)
            continue;
        const int objectLength = axis->vertical ? object->GetHeight() : object->GetWidth();
        const int viewLength = axis->vertical ? m_view.GetHeight() : m_view.GetWidth();
        // An empty object is all in view: a full bar, not 0 / 0.
        const float share = objectLength > 0 ? static_cast<float>(viewLength) / static_cast<float>(objectLength) : 1.0f;
        TicScrollObject& track = axis->bar->GetTrack();
        // Example: 300 px visible of a 1200 px object gives a bar a quarter of the track long.
        track.SetBarSizeFraction(share);
        // One tick for each step to the far end, so that the bar's end is the object's end.
        const int limit = Limit(*axis);
        // Vertical ticks are the items over the overhang: 40 items, an object of 1200 and a limit
        // of 900 give ceil(30) = 30. Horizontal ticks are the overhang over the step, rounded up:
        // 900 with a step of 70 gives 13, and no step gives 0.
        int ticks = 0;
        if (axis->vertical && objectLength > 0) {
            const float q =
                static_cast<float>(m_itemCount) * static_cast<float>(limit) / static_cast<float>(objectLength);
            ticks = static_cast<int>(std::ceil(std::max(0.0f, q)));
        } else if (!axis->vertical && axis->step > 0) {
            ticks = (limit + axis->step - 1) / axis->step;
        }
        // The tick count is set before the divisor because the divisor reads it: 30 ticks give
        // steps of 10.
        track.SetTickCount(ticks);
        track.SetStepDivisor(kStepDivisor);
    }
}

int ScrollWindow::ScrollAxis(Axis& axis, int delta)
{
    const int limit = Limit(axis);
    const int offset = axis.vertical ? m_view.GetScrollOffsetY() : m_view.GetScrollOffsetX();
    const int s = axis.step;
    std::int64_t target = static_cast<std::int64_t>(offset) + delta;
    // With a step, deltas build up in stepRemainder and the offset moves only by whole steps;
    // without a step the delta applies directly.
    if (s != 0) {
        // More than the overhang and a step can never be used: the remainder cannot overflow.
        const std::int64_t most = static_cast<std::int64_t>(limit) + s;
        const auto bounded = [most](std::int64_t value) {
            return static_cast<int>(std::clamp<std::int64_t>(value, -most, most));
        };
        // A push past either end drops the remainder, so it cannot build up against the end.
        if ((offset == 0 && delta < 0) || (offset == limit && delta > 0))
            axis.stepRemainder = 0;
        else
            axis.stepRemainder = bounded(static_cast<std::int64_t>(axis.stepRemainder) + delta);
        // Integer division truncates toward zero, so both signs work alike. With a step of 20, a
        // remainder of 7 moves nothing; adding 15 makes 22, a 20 px move with 2 left; -25 gives
        // -20 with -5 left.
        const int q = s * (axis.stepRemainder / s);
        target = static_cast<std::int64_t>(offset) + q;
        axis.stepRemainder -= q;
        // Example: limit 90, step 20, offset 90, delta -5: no whole step is taken, so the offset
        // snaps to 80 and -5 waits.
        if (target == limit && delta < 0) {
            // From the far end, back onto the step grid; what is left waits for the next move.
            axis.stepRemainder = bounded(delta);
            target = (target / s) * s;
        }
    }
    return Clamp(target, limit);
}

void ScrollWindow::ScrollBy(int dx, int dy)
{
    // Without an object only the bars are updated; with one, both axes are computed before the
    // offsets are set together.
    if (m_view.GetContent()) {
        const int x = ScrollAxis(m_x, dx);
        const int y = ScrollAxis(m_y, dy);
        m_view.SetScrollOffset(x, y);
    }
    UpdateScrollBars();
}

void ScrollWindow::SetStepX(int px)
{
    // A negative step counts as 0, which turns stepping off for this axis.
    m_x.step = std::max(0, px);
}

void ScrollWindow::SetStepY(int px)
{
    m_y.step = std::max(0, px);
}

void ScrollWindow::SetMultipleStepX(int n)
{
    // Uses the step as it is now, so set the step first.
    m_x.multipleStep = m_x.step * n;
}

void ScrollWindow::SetMultipleStepY(int n)
{
    m_y.multipleStep = m_y.step * n;
}

void ScrollWindow::SetItemCount(int n)
{
    // Only the vertical tick count uses the item count.
    m_itemCount = std::max(0, n);
    UpdateScrollBars();
}

void ScrollWindow::ScrollSteps(Axis& axis, int n)
{
    // The step times n is computed in 64 bits and clamped to int, so a large n cannot overflow.
    const std::int64_t delta = static_cast<std::int64_t>(axis.step) * n;
    const int d = static_cast<int>(std::clamp<std::int64_t>(delta, std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max()));
    if (axis.vertical)
        ScrollBy(0, d);
    else
        ScrollBy(d, 0);
    if (axis.bar) {
        TicScrollObject& track = axis.bar->GetTrack();
        // With emit false the track sends no signal, so OnScrollSignal does not scroll the view a
        // second time; SetTick clamps the tick to the track's range.
        track.SetTick(track.GetTick() + n, false);
    }
}

void ScrollWindow::ScrollStepsX(int n)
{
    ScrollSteps(m_x, n);
}

void ScrollWindow::ScrollStepsY(int n)
{
    ScrollSteps(m_y, n);
}

bool ScrollWindow::IsItemInView(Axis& axis, GuiObject* item, bool& beyondEnd)
{
    beyondEnd = false;
    // A null item counts as in view, so ScrollIntoView does nothing for it.
    if (!item)
        return true;
    const int offset = axis.vertical ? m_view.GetScrollOffsetY() : m_view.GetScrollOffsetX();
    const int start = axis.vertical ? item->GetY() : item->GetX();
    const int length = axis.vertical ? item->GetHeight() : item->GetWidth();
    // What shows is the view: the window's own size would count the other bar as visible.
    const int view = axis.vertical ? m_view.GetHeight() : m_view.GetWidth();
    const int top = start - offset;
    const int bottom = start + length - 1 - offset;
    const bool before = top < 0;
    const bool after = bottom > view - 1;
    // The item is in view when neither edge is out, and also when both are, which means an item
    // larger than the view. Example: view 300, offset 100, item at 350 and 80 long gives top 250
    // and bottom 329, beyond the end.
    if (before == after)
        return true;
    beyondEnd = after;
    return false;
}

bool ScrollWindow::IsItemInViewX(GuiObject* item, bool& beyondEnd)
{
    return IsItemInView(m_x, item, beyondEnd);
}

bool ScrollWindow::IsItemInViewY(GuiObject* item, bool& beyondEnd)
{
    return IsItemInView(m_y, item, beyondEnd);
}

void ScrollWindow::ScrollIntoView(Axis& axis, GuiObject* item)
{
    if (!m_view.GetContent())
        return;
    bool beyondEnd = false;
    // Each pass moves the offset or ends: at most one pass per step of the object's overhang.
    while (!IsItemInView(axis, item, beyondEnd)) {
        const int before = axis.vertical ? m_view.GetScrollOffsetY() : m_view.GetScrollOffsetX();
        const int d = beyondEnd ? 1 : -1;
        if (axis.step > 0) {
            ScrollSteps(axis, d);
        } else {
            // No step to count in: straight to the nearest offset that shows the item.
            const int start = axis.vertical ? item->GetY() : item->GetX();
            const int length = axis.vertical ? item->GetHeight() : item->GetWidth();
            const int view = axis.vertical ? m_view.GetHeight() : m_view.GetWidth();
            // Lines up the item's end with the view's end when the item lies beyond it, and the
            // item's start with the view's start otherwise; ScrollBy clamps the result.
            const int target = beyondEnd ? start + length - view : start;
            ScrollBy(axis.vertical ? 0 : target - before, axis.vertical ? target - before : 0);
        }
        const int after = axis.vertical ? m_view.GetScrollOffsetY() : m_view.GetScrollOffsetX();
        // An offset that did not change means a limit was hit, so the loop ends even if the item
        // is still out of view.
        if (after == before)
            break;
    }
}

void ScrollWindow::ScrollIntoViewX(GuiObject* item)
{
    ScrollIntoView(m_x, item);
}

void ScrollWindow::ScrollIntoViewY(GuiObject* item)
{
    ScrollIntoView(m_y, item);
}

void ScrollWindow::ScrollIntoView(GuiObject* item)
{
    ScrollIntoViewX(item);
    ScrollIntoViewY(item);
}

void ScrollWindow::ResetScroll()
{
    for (Axis* axis : {&m_x, &m_y}) {
        // Remainders are cleared so no earlier partial motion moves the view after the reset;
        // ticks go to 0 without signals.
        axis->stepRemainder = 0;
        axis->dragRemainder = 0.0f;
        if (axis->bar)
            axis->bar->GetTrack().SetTick(0, false);
    }
    m_view.SetScrollOffset(0, 0);
    UpdateScrollBars();
}

void ScrollWindow::DragScroll(Axis& axis, int px)
{
    GuiObject* object = m_view.GetContent();
    if (!object || !axis.bar)
        return;
    const int travel = axis.bar->GetTrack().GetTravelLength();
    if (travel <= 0)
        return;  // a bar that fills its track has nowhere to be dragged
    // Converts bar pixels to object pixels as px / travel of the overhang. Example: travel 200,
    // limit 300, px 1 gives 1.5.
    float f = static_cast<float>(px) / static_cast<float>(travel) * static_cast<float>(Limit(axis));
    // The dropped fraction is saved, and once the total reaches 1 an extra pixel is added in the
    // direction of px: two moves of 1.5 give 1 and then 2.
    axis.dragRemainder += f - std::trunc(f);
    if (axis.dragRemainder >= 1.0f) {
        f += px > 0 ? 1.0f : -1.0f;
        axis.dragRemainder -= 1.0f;
    }
    const int move = static_cast<int>(f);
    if (axis.vertical)
        ScrollBy(0, move);
    else
        ScrollBy(move, 0);
}

void ScrollWindow::OnScrollSignal(Signal::Base* signal, GuiObject*)
{
    auto& scroll = static_cast<Signal::ScrollObjectSignal&>(*signal);
    // The signal's horizontal flag picks the axis.
    Axis& axis = scroll.horizontal ? m_x : m_y;
    const int sign = scroll.direction == Signal::ScrollObjectSignal::Forward ? 1 : -1;
    GuiObject* object = m_view.GetContent();
    const int whole = object ? (axis.vertical ? object->GetHeight() : object->GetWidth()) : 0;
    const auto scrollAlong = [&](int delta) {
        if (axis.vertical)
            ScrollBy(0, delta);
        else
            ScrollBy(delta, 0);
    };
    switch (scroll.kind) {
    // Tick is a button's one-step move; Step is a click on the track and uses multipleStep.
    case Signal::ScrollObjectSignal::Tick: scrollAlong(axis.step * sign); break;
    case Signal::ScrollObjectSignal::Step: scrollAlong(axis.multipleStep * sign); break;
    // Moved carries the requested bar move in pixels, already signed because the track always
    // emits Forward.
    case Signal::ScrollObjectSignal::Moved: DragScroll(axis, scroll.value * sign); break;
    // Reaching an end scrolls by the whole object length, and the clamp in ScrollBy stops the view
    // at that end.
    case Signal::ScrollObjectSignal::ReachedStart:
        if (object)
            scrollAlong(-whole);
        break;
    case Signal::ScrollObjectSignal::ReachedEnd:
        if (object)
            scrollAlong(whole);
        break;
    default: break;
    }
    Redraw();
}

} // namespace Orv
