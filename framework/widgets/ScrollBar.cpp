/*
 * Assembles a scroll bar from a start button, an end button and a track. LoadFromXML sizes these
 * along the bar's axis and nests them once, and Resize keeps room for both buttons and the bar's
 * minimum. The four Activate connections turn button presses into single ticks and buffer presses
 * into steps of kStepTicks, and each step is also emitted from the track.
 */
#include "framework/widgets/ScrollBar.h"

#include "framework/Signals.h"
#include "framework/widgets/RequiredChild.h"

#include <tinyxml.h>

#include <algorithm>

namespace Orv {

ScrollBase::ScrollBase(TiXmlElement* element)
    : FlowLayoutStartAligned(element), m_track(element), m_inner(element),
      m_startButton(RequiredChild(element, "Start")), m_endButton(RequiredChild(element, "End"))
{
    ConnectXMLLoader(element, this, &ScrollBase::LoadFromXML);
}

ScrollBase::~ScrollBase() = default;

bool ScrollBase::LoadFromXML(TiXmlElement* element)
{
    int buttonSize = 0;
    GetAttribute(m_bigAxisSize, element, "BigAxisSize", true);
    GetAttribute(m_smallAxisSize, element, "SmallAxisSize", true);
    GetAttribute(buttonSize, element, "ButtonSize", true);
    m_vertical = IsVertical();
    if (m_vertical) {
        Resize(m_smallAxisSize, m_bigAxisSize);
        m_startButton.Resize(m_smallAxisSize, buttonSize);
        m_endButton.Resize(m_smallAxisSize, buttonSize);
    } else {
        Resize(m_bigAxisSize, m_smallAxisSize);
        m_startButton.Resize(buttonSize, m_smallAxisSize);
        m_endButton.Resize(buttonSize, m_smallAxisSize);
    }
    // The guard means a second load only resizes and lays out again, without adding the pieces a
    // second time.
    if (!m_assembled) {
        m_assembled = true;
        AddObject(&m_startButton);
        // The inner layout is added as expandable after the start button and holds the end button,
        // then the expandable track.
        AddObjectWithSize(&m_inner, kExpandable);
        m_inner.AddObject(&m_endButton);
        m_inner.AddObjectWithSize(&m_track, kExpandable);
    }
    Layout();
    m_track.SetTick(0, false);
    return true;
}

bool ScrollBase::Resize(int width, int height)
{
    const int buttons = m_vertical ? m_startButton.GetHeight() + m_endButton.GetHeight()
                                   : m_startButton.GetWidth() + m_endButton.GetWidth();
    // With 16-pixel buttons and a minimum bar of 10, a vertical bar stays at least 42 high,
    // whatever height is asked for.
    const int shortest = m_track.GetMinimumBarSize() + buttons;
    if (m_vertical)
        height = std::max(height, shortest);
    else
        width = std::max(width, shortest);
    const bool resized = FlowLayoutStartAligned::Resize(width, height);
    Layout();
    return resized;
}

void ScrollBase::Step(int ticks, int direction)
{
    m_track.SetTick(m_track.GetTick() + ticks, false);
    // From the track, where the listeners of its other moves are, so the content follows the bar.
    Signal::ScrollObjectSignal step(direction, Signal::ScrollObjectSignal::Step, 0, !m_vertical);
    m_track.Emit(step);
}

void ScrollBase::StepForward()
{
    Step(kStepTicks, Signal::ScrollObjectSignal::Forward);
}

void ScrollBase::StepBack()
{
    Step(-kStepTicks, Signal::ScrollObjectSignal::Back);
}

void ScrollBase::SlotTickForward(Signal::Base*, GuiObject*)
{
    m_track.TickForward(false);
    Redraw();
}

void ScrollBase::SlotTickBack(Signal::Base*, GuiObject*)
{
    m_track.TickBack(false);
    Redraw();
}

void ScrollBase::SlotStepForward(Signal::Base*, GuiObject*)
{
    StepForward();
    Redraw();
}

void ScrollBase::SlotStepBack(Signal::Base*, GuiObject*)
{
    StepBack();
    Redraw();
}

void ScrollBase::ConnectButtonSignals()
{
    // The start button and the buffer before the bar move back; the end button and the buffer
    // after it move forward.
    ConnectSignal<Signal::Activate>(&m_startButton, &ScrollBase::SlotTickBack, this, nullptr);
    ConnectSignal<Signal::Activate>(&m_endButton, &ScrollBase::SlotTickForward, this, nullptr);
    ConnectSignal<Signal::Activate>(&m_track.GetBufferBefore(), &ScrollBase::SlotStepBack, this, nullptr);
    ConnectSignal<Signal::Activate>(&m_track.GetBufferAfter(), &ScrollBase::SlotStepForward, this, nullptr);
}

ScrollBar::ScrollBar(TiXmlElement* element) : ScrollBase(element)
{
    ConnectButtonSignals();
}

void ScrollBar::InitConnections()
{
    // Connects the same four slots that the constructor already connected.
    ConnectButtonSignals();
}

} // namespace Orv
