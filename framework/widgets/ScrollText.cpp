/*
 * Moves an oversized text label inside its clipped window on a repeating timed schedule.
 * LoadFromXML turns the Animate children into segments, each a duration and a velocity. Resize and
 * SetText measure the text and compute an overflow factor for each axis. On each timer signal that
 * comes at least 100 ms after the last step, AdvanceMotion walks the schedule over the elapsed
 * time. The result, scaled by the overflow, is added to float offsets that are rounded into the
 * window's scroll offset.
 */
#include "framework/widgets/ScrollText.h"

#include "framework/Signals.h"
#include "platform/Clock.h"

#include <boost/lexical_cast.hpp>

#include <limits>

namespace Orv {

namespace {

// The minimum time between two motion steps; timer signals that come sooner are ignored.
constexpr std::int64_t kStepPeriodMs = 100;
// Turns a velocity in shares of the overflow per second into pixels per ms: 300 px of overflow
// gives 0.3 px per ms at velocity 1.
constexpr float kPerMillisecond = 0.001f;

} // namespace

// m_lastTick starts at the current time, so the first step comes no sooner than 100 ms after
// construction.
ScrollText::ScrollText(TiXmlElement* element) : ClippedWindow(true), m_text(element), m_lastTick(NowMs())
{
    ConnectXMLLoader(element, this, &ScrollText::LoadFromXML);
    SetContent(&m_text);
    ConnectSignal<Signal::Timer>(this, &ScrollText::OnTimer, this, nullptr);
}

ScrollText::~ScrollText() = default;

bool ScrollText::LoadFromXML(TiXmlElement* element)
{
    std::vector<Segment> segments;
    std::int64_t cycleLength = 0;
    // Attributes are read as strings and parsed here; an Animate whose values do not parse is
    // skipped, not reported.
    for (TiXmlElement* animate : XMLLoadSave::GetChildren(element, "Animate")) {
        std::string time;
        std::string x;
        std::string y;
        GetAttribute(time, animate, "TimeMs", true);
        GetAttribute(x, animate, "X", true);
        GetAttribute(y, animate, "Y", true);
        Segment segment;
        try {
            segment.velocityY = boost::lexical_cast<float>(y);
            segment.velocityX = boost::lexical_cast<float>(x);
            segment.durationMs = boost::lexical_cast<int>(time);
        } catch (const boost::bad_lexical_cast&) {
            continue;
        }
        // A stretch that runs backwards in time would let the motion step on for ever.
        if (segment.durationMs < 0)
            ReportXMLError(animate, "TimeMs");
        // The sum is kept in 64 bits so the check against the int maximum can catch a total that
        // overflows.
        cycleLength += segment.durationMs;
        if (cycleLength > std::numeric_limits<int>::max())
            ReportXMLError(animate, "TimeMs");
        segments.push_back(segment);
    }
    // A schedule without time in it would never finish a step.
    if (!segments.empty() && cycleLength == 0)
        ReportXMLError(element, "TimeMs");
    // Members change only after every child has been read, and the cycle restarts from its
    // beginning.
    m_segments = segments;
    m_cycleLength = static_cast<int>(cycleLength);
    m_cyclePosition = 0;
    return true;
}

bool ScrollText::Resize(int width, int height)
{
    // The label is sized to the window first and then to its text, and the overflow is measured
    // from that size.
    m_text.Resize(width, height);
    m_text.SizeToText();
    // The window's own size only: the label keeps the size of its text.
    const bool resized = GuiObject::Resize(width, height);
    // Offsets and cycle position are reset so motion accumulated against the old overflow is not
    // carried over.
    UpdateOverflow();
    m_offsetX = 0;
    m_offsetY = 0;
    m_cyclePosition = 0;
    return resized;
}

void ScrollText::SetText(const std::string& text)
{
    m_text.SetText(text);
    Resize(GetWidth(), GetHeight());
}

void ScrollText::UpdateOverflow()
{
    // Both factors follow the present text, so an axis that no longer overflows moves no more.
    const int overflowX = m_text.GetWidth() - GetWidth();
    const int overflowY = m_text.GetHeight() - GetHeight();
    m_overflowsX = overflowX > 0;
    // Example: a text 500 px wide in a 200 px wide window overflows by 300, so the factor is 0.3.
    m_overflowFactorX = m_overflowsX ? static_cast<float>(overflowX) * kPerMillisecond : 0.0f;
    m_overflowsY = overflowY > 0;
    m_overflowFactorY = m_overflowsY ? static_cast<float>(overflowY) * kPerMillisecond : 0.0f;
}

void ScrollText::OnTimer(Signal::Base*, GuiObject*)
{
    const std::int64_t elapsed = NowMs() - m_lastTick;
    if (elapsed < kStepPeriodMs)
        return;
    m_lastTick = NowMs();
    // With nothing to move, the text goes back to the origin, and the window redraws only if the
    // text had been moved.
    if (!m_overflowsX && !m_overflowsY) {
        if (GetScrollOffsetX() != 0 || GetScrollOffsetY() != 0) {
            SetScrollOffset(0, 0);
            Redraw();
        }
        return;
    }
    if (m_segments.empty())
        return;
    float dx = 0;
    float dy = 0;
    // The elapsed ms, capped at the int maximum, is how much schedule time this step covers, so a
    // late timer catches up.
    const int steps = elapsed > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                                : static_cast<int>(elapsed);
    AdvanceMotion(steps, dx, dy);
    // The offsets build up as floats so fractions of a pixel carry over between steps; X rounds
    // half away from zero.
    m_offsetX += dx * m_overflowFactorX;
    m_offsetY += dy * m_overflowFactorY;
    const float roundedX = m_offsetX >= 0 ? m_offsetX + 0.5f : m_offsetX - 0.5f;
    SetScrollOffset(static_cast<int>(roundedX), static_cast<int>(m_offsetY + 0.5f));
    Redraw();
}

void ScrollText::AdvanceMotion(int ms, float& dx, float& dy)
{
    dx = 0;
    dy = 0;
    if (m_segments.empty() || ms < 1)
        return;
    int t = ms;
    // Each pass finds the segment holding the cycle position, takes its remaining time or what is
    // left of ms, whichever is smaller, and wraps at the cycle end. Example: segments 1000 ms at 0
    // and 2000 ms at 0.5, position 900 and ms 250 give 100 ms at 0, then 150 ms at 0.5, so dx is
    // 75 and the position ends at 1150.
    while (t >= 1) {
        int start = 0;
        std::size_t index = 0;
        // The search stops at the last segment, so a position past every earlier end falls in the
        // last one.
        for (; index + 1 < m_segments.size(); ++index) {
            if (m_cyclePosition < start + m_segments[index].durationMs)
                break;
            start += m_segments[index].durationMs;
        }
        const Segment& segment = m_segments[index];
        const int left = start + segment.durationMs - m_cyclePosition;
        if (left > t) {
            dx += static_cast<float>(t) * segment.velocityX;
            dy += static_cast<float>(t) * segment.velocityY;
            m_cyclePosition += t;
            return;
        }
        dx += static_cast<float>(left) * segment.velocityX;
        dy += static_cast<float>(left) * segment.velocityY;
        m_cyclePosition += left;
        if (m_cyclePosition >= m_cycleLength)
            m_cyclePosition = 0;
        t -= left;
    }
}

} // namespace Orv
