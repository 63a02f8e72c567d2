/*
 * Implements a scroll track whose bar moves along one axis, and a variant of it that counts in
 * ticks. The bar is three image pieces held in two nested flow layouts, and it copies pressed and
 * selected state across all three. The track places the bar between two stretching buffers.
 * SetBarSizeFraction sets the bar's length, and MoveBar sets its position: it clamps to the travel
 * and, when asked, emits a ScrollObjectSignal. Press, move and release on the bar drive a drag
 * through m_dragging and m_dragAnchor. TicScrollObject maps ticks to pixel positions through
 * TickSize and puts the bar back on its tick after each resize.
 */
#include "framework/widgets/ScrollObject.h"

#include "framework/Signals.h"
#include "framework/widgets/RequiredChild.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>

namespace Orv {

namespace {

// The "CallbackMode" that lets the pointer drag the bar; any other value leaves it inert.
constexpr const char* kInteractiveMode = "Interactive";

} // namespace

// ---- the bar -----------------------------------------------------------------------------------

ScrollObject::BarWrapper::BarWrapper(TiXmlElement* element)
    : FlowLayoutStartAligned(element), m_inner(element), m_start(RequiredChild(element, "Start")),
      m_middle(RequiredChild(element, "Middle")), m_end(RequiredChild(element, "End"))
{
    SetNotSelectable(0);
    ConnectXMLLoader(element, this, &BarWrapper::LoadFromXML);
    // A handler of its own makes the bar a target of every selection pass.
    ConnectSignal<Signal::SelectObject>(this, &BarWrapper::CollectSelection, this, nullptr);
}

ScrollObject::BarWrapper::~BarWrapper() = default;

bool ScrollObject::BarWrapper::LoadFromXML(TiXmlElement* element)
{
    // m_assembled lets LoadFromXML run more than once while adding the pieces to the layouts only
    // the first time; later runs only reread the cap thickness and resize the pieces.
    if (!m_assembled) {
        m_assembled = true;
        // The outer layout holds the start cap, then the end-aligned inner layout, which takes the
        // remaining length; inside it the end cap sits at the far end and the middle stretches
        // over the rest.
        AddObject(&m_start);
        AddObjectWithSize(&m_inner, kExpandable);
        m_inner.AddObject(&m_end);
        m_inner.AddObjectWithSize(&m_middle, kExpandable);
    }
    GetAttribute(m_endThickness, element, "EndThicknessInPixels", true);
    SizePieces();
    return true;
}

void ScrollObject::BarWrapper::SizePieces()
{
    // Caps get the bar's full cross size and EndThicknessInPixels along the axis; the middle keeps
    // its length along the axis and only takes the cross size.
    if (IsVertical()) {
        m_start.Resize(GetWidth(), m_endThickness);
        m_end.Resize(GetWidth(), m_endThickness);
        m_middle.Resize(GetWidth(), m_middle.GetHeight());
    } else {
        m_start.Resize(m_endThickness, GetHeight());
        m_end.Resize(m_endThickness, GetHeight());
        m_middle.Resize(m_middle.GetWidth(), GetHeight());
    }
}

bool ScrollObject::BarWrapper::Resize(int width, int height)
{
    // The base resize comes first so that SizePieces reads the new width and height; Layout then
    // places the pieces again.
    const bool resized = FlowLayoutStartAligned::Resize(width, height);
    SizePieces();
    Layout();
    return resized;
}

bool ScrollObject::BarWrapper::Render(GdiplusGfxLayer& g)
{
    // One pressed state, taken from a press on any child, goes to all three pieces so the bar
    // draws as a single pressed piece.
    const bool pressed = IsPressedOnChild();
    m_start.SetPressed(pressed);
    m_middle.SetPressed(pressed);
    m_end.SetPressed(pressed);
    return FlowLayoutStartAligned::Render(g);
}

int ScrollObject::BarWrapper::OnSelectObject(Signal::Base* signal, GuiObject* object)
{
    // The base handles the selection first; its outcome is then copied to each piece.
    FlowLayoutStartAligned::OnSelectObject(signal, object);
    auto& select = static_cast<Signal::SelectObject&>(*signal);
    const bool selected = IsSelected();
    m_start.SetSelectedRecorded(select, selected);
    m_middle.SetSelectedRecorded(select, selected);
    m_end.SetSelectedRecorded(select, selected);
    return 0;
}

void ScrollObject::BarWrapper::CollectSelection(Signal::Base*, GuiObject*)
{
}

// ---- the track ---------------------------------------------------------------------------------

ScrollObject::ScrollObject(TiXmlElement* element)
    : FlowLayoutAbsolutePadded(element), m_bufferBefore(RequiredChild(element, "Buffer")),
      m_bufferAfter(RequiredChild(element, "Buffer")), m_bar(RequiredChild(element, "Bar"))
{
    ConnectXMLLoader(element, this, &ScrollObject::LoadFromXML);
    // Both buffers are built from the same Buffer child and added as expandable, one on each side
    // of the bar.
    AddObjectWithSize(&m_bufferBefore, kExpandable);
    AddObjectWithSize(&m_bar, 0);
    AddObjectWithSize(&m_bufferAfter, kExpandable);
    // The drag handlers are connected only if m_callbacks is already true here, and they listen on
    // the bar, not on the track.
    if (m_callbacks) {
        ConnectSignal<Signal::LeftButtonDown>(&m_bar, &ScrollObject::OnBarPress, this, nullptr);
        ConnectSignal<Signal::LeftButtonUp>(&m_bar, &ScrollObject::OnBarButtonUp, this, nullptr);
        ConnectSignal<Signal::MouseMove>(&m_bar, &ScrollObject::OnBarDrag, this, nullptr);
    }
    float initial = 0.0f;
    if (GetAttribute(initial, element, "InitialBarSizePercentage", false))
        SetBarSizeFraction(initial);
}

ScrollObject::~ScrollObject() = default;

bool ScrollObject::LoadFromXML(TiXmlElement* element)
{
    std::string mode;
    GetAttribute(mode, element, "CallbackMode", true);
    // Any CallbackMode other than exactly Interactive, with the same case, turns dragging off.
    m_callbacks = mode == kInteractiveMode;
    GetAttribute(m_minimumBarSize, element, "MinimumBarSize", true);
    return true;
}

bool ScrollObject::Resize(int width, int height)
{
    const bool resized = FlowLayoutAbsolutePadded::Resize(width, height);
    // Reapplies the stored fraction so the bar keeps its share of the new length, for example 0.25
    // gives 50 px of a 200 px track and 100 px of a 400 px one.
    SetBarSizeFraction(m_barSizeFraction);
    return resized;
}

int ScrollObject::TrackLength()
{
    return IsVertical() ? GetHeight() : GetWidth();
}

int ScrollObject::BarLength()
{
    return IsVertical() ? m_bar.GetHeight() : m_bar.GetWidth();
}

int ScrollObject::GetBarPosition()
{
    return IsVertical() ? m_bar.GetY() : m_bar.GetX();
}

int ScrollObject::GetTravelLength()
{
    // Example: a 200 px track with a 50 px bar gives 150; a bar longer than the track gives 0,
    // never a negative travel.
    return std::max(0, TrackLength() - BarLength());
}

void ScrollObject::SetBarSizeFraction(float f)
{
    // Not a number counts as an empty bar, like every fraction below 0.
    if (!(f > 0.0f))
        f = 0.0f;
    else if (f > 1.0f)
        f = 1.0f;
    // The length truncates: 0.333 of 200 px gives 66. A fraction above 0 is raised to the minimum,
    // so 0.05 of 200 (10 px) becomes 20 with a MinimumBarSize of 20; a fraction of exactly 0 stays
    // 0 px.
    int length = static_cast<int>(static_cast<float>(TrackLength()) * f);
    if (f > 0.0f)
        length = std::max(length, m_minimumBarSize);
    if (IsVertical())
        m_bar.Resize(GetWidth(), length);
    else
        m_bar.Resize(length, GetHeight());
    // The stored fraction is the clamped one, so Resize later reapplies a value in 0..1.
    Layout();
    m_barSizeFraction = f;
}

void ScrollObject::MoveBar(int delta, bool emit)
{
    const int limit = GetTravelLength();
    // The sum is taken in 64 bits so a delta near the int limits cannot overflow before the clamp
    // to 0..travel.
    const std::int64_t target = static_cast<std::int64_t>(GetBarPosition()) + delta;
    const int position = static_cast<int>(std::clamp<std::int64_t>(target, 0, limit));
    if (IsVertical())
        m_bar.SetPosition(m_bar.GetX(), position);
    else
        m_bar.SetPosition(position, m_bar.GetY());
    Layout();
    if (!emit)
        return;
    int kind = Signal::ScrollObjectSignal::Moved;
    // The end is tested first, so when the bar fills the track (travel 0) every move reports
    // ReachedEnd.
    if (position >= limit)
        kind = Signal::ScrollObjectSignal::ReachedEnd;
    else if (position <= 0)
        kind = Signal::ScrollObjectSignal::ReachedStart;
    // The direction is always Forward; the sign is carried by the value, which is the requested
    // delta and may be larger than the clamped movement.
    Signal::ScrollObjectSignal moved(Signal::ScrollObjectSignal::Forward, kind, delta, !IsVertical());
    Emit(moved);
}

void ScrollObject::OnBarPress(Signal::Base* signal, GuiObject*)
{
    auto& press = static_cast<Signal::Positional&>(*signal);
    // Presses outside a visible bar are ignored, so only a grab on the bar itself starts a drag.
    if (!m_bar.IsVisible() || !m_bar.Contains(press.x, press.y))
        return;
    m_dragging = true;
    m_bar.SetForceSelected(true);
    m_dragAnchor = MainAxis(press.x, press.y);
}

void ScrollObject::OnBarDrag(Signal::Base* signal, GuiObject*)
{
    if (!m_dragging)
        return;
    auto& move = static_cast<Signal::Positional&>(*signal);
    const int p = MainAxis(move.x, move.y);
    const int start = IsVertical() ? GetAbsoluteY() : GetAbsoluteX();
    const int end = start + TrackLength();
    // Inside the track the bar follows the pointer's motion since the last step, and the anchor
    // follows so each step counts only new motion: anchor 120 and pointer 127 give a 7 px move and
    // a new anchor of 127.
    if (start < p && p < end) {
        const int d = p - m_dragAnchor;
        m_dragAnchor += d;
        MoveBar(d, true);
    } else if (p <= start) {
        m_dragAnchor = start;
        MoveBar(-(IsVertical() ? m_bar.GetAbsoluteY() : m_bar.GetAbsoluteX()), true);
    } else {
        m_dragAnchor = end;
        MoveBar(end, true);
    }
    Redraw();
}

void ScrollObject::OnBarButtonUp(Signal::Base*, GuiObject*)
{
    // Release ends the drag and drops the forced selected look set on press.
    m_dragging = false;
    m_bar.SetForceSelected(false);
}

// ---- ticks -------------------------------------------------------------------------------------

TicScrollObject::TicScrollObject(TiXmlElement* element) : ScrollObject(element)
{
}

bool TicScrollObject::Resize(int width, int height)
{
    const bool resized = ScrollObject::Resize(width, height);
    // The base resize changes the travel, so the bar is put back on its stored tick; with emit
    // false, resizing sends no scroll signal.
    SetTick(m_tick, false);
    return resized;
}

void TicScrollObject::SetTickCount(int n)
{
    m_tickCount = std::max(0, n);
}

void TicScrollObject::SetStepDivisor(int d)
{
    // This is a rounded-up division of the current tick count, so call it after SetTickCount: 10
    // ticks with d 3 give 4.
    m_stepTicks = d < 1 ? m_tickCount : (m_tickCount + d - 1) / d;
}

float TicScrollObject::TickSize()
{
    // Pixels per tick as a float, for example a 150 px travel over 4 ticks gives 37.5; with 0
    // ticks every tick maps to position 0.
    return m_tickCount > 0 ? static_cast<float>(GetTravelLength()) / static_cast<float>(m_tickCount) : 0.0f;
}

bool TicScrollObject::SetTick(int tick, bool emit)
{
    // The range is checked before the clamp so the return value can report a request that was out
    // of range.
    const bool inRange = tick >= 0 && tick <= m_tickCount;
    m_tick = std::clamp(tick, 0, m_tickCount);
    // The pixel target truncates: tick 3 at 37.5 px per tick is 112 px. The bar moves by the
    // difference from where it is now.
    const int target = static_cast<int>(static_cast<float>(m_tick) * TickSize());
    MoveBar(target - GetBarPosition(), emit);
    Redraw();
    return inRange;
}

int TicScrollObject::GetTickFromBar()
{
    const float size = TickSize();
    const int position = GetBarPosition();
    // A linear search for the first tick whose position is at or past the bar: with 25 px per tick
    // and the bar at 30, it gives tick 2 (50 px), not 1. A bar past every tick gives the count.
    for (int i = 0; i < m_tickCount; ++i)
        if (static_cast<float>(i) * size >= static_cast<float>(position))
            return i;
    return m_tickCount;
}

void TicScrollObject::TickForward(bool emit)
{
    // It starts from the tick derived from the bar, not the stored m_tick, so a dragged bar steps
    // from where it is. The Tick signal below is sent even with emit false and even when the bar
    // did not move; ScrollWindow scrolls one step for it.
    SetTick(GetTickFromBar() + 1, emit);
    Signal::ScrollObjectSignal tick(Signal::ScrollObjectSignal::Forward, Signal::ScrollObjectSignal::Tick, 0,
                                    !IsVertical());
    Emit(tick);
}

void TicScrollObject::TickBack(bool emit)
{
    SetTick(GetTickFromBar() - 1, emit);
    Signal::ScrollObjectSignal tick(Signal::ScrollObjectSignal::Back, Signal::ScrollObjectSignal::Tick, 0,
                                    !IsVertical());
    Emit(tick);
}

} // namespace Orv
