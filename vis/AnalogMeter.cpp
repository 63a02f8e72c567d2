/*
 * Draws an analog meter: a half-ellipse dial with tick marks and a needle from the bottom centre
 * that follows a value source. The constructor reads the colour, widths and tick settings from the
 * element's "Analog" child. SetGeometry must run before drawing, because it derives the inner
 * rectangle and rebuilds every point. The right half of the dial and its ticks are built in a y-up
 * frame around the pivot, then mirrored to the left and moved to screen coordinates. Draw paints
 * the dial, needle and ticks; DrawScale leaves out the needle.
 */
#include "vis/AnalogMeter.h"

#include "framework/xml/XMLLoadSave.h"
#include "vis/VisBase.h"

#include <cmath>

namespace {
constexpr float kMinimumPenWidth = 1.0f;
} // namespace

// Maps a value in 0..1 onto an index of a dial holding count points. A NaN becomes the rest value,
// anything not above 0 (including minus infinity) becomes 0, and anything above 1 becomes 1. The
// result is truncated, so with 101 points a value of 0.256 gives 25.6 and then index 25. A count
// of 0 or less returns 0.
int DialPointIndex(float value, int count)
{
    if (count <= 0)
        return 0;
    // Clamp before scaling: truncating a NaN or an infinite product is undefined.
    if (std::isnan(value))
        value = kMeterRestValue;
    if (!(value > 0.0f))
        value = 0.0f;
    else if (value > 1.0f)
        value = 1.0f;
    const int index = static_cast<int>(static_cast<float>(count - 1) * value);
    return std::min(std::max(index, 0), count - 1);
}

template <class ValueSource>
AnalogMeter<ValueSource>::AnalogMeter(TiXmlElement* element, const ValueSource& value) : m_value(value)
{
    XMLLoadSave reader;
    TiXmlElement* analog = reader.GetChild(element, "Analog");
    reader.GetAttribute(m_colour, analog, "Color", true);
    reader.GetAttribute(m_width, analog, "Width", true);
    reader.GetAttribute(m_lineWidth, analog, "LineWidth", true);
    reader.GetAttribute(m_dialWidth, analog, "DialWidth", true);
    reader.GetAttribute(m_tickCount, analog, "TicCount", true);
    reader.GetAttribute(m_tickLength, analog, "TicLength", true);
}

template <class ValueSource>
void AnalogMeter<ValueSource>::SetGeometry(int x, int y, int width, int height)
{
    // The margin is the tick length taken as a fraction of the width, and the ticks reach out into
    // it. For example, a width of 200 with TicLength 0.1 gives a margin of 20 and an inner width
    // of 160 starting at x + 20.
    m_margin = static_cast<float>(width) * m_tickLength;
    m_innerX = static_cast<float>(x) + m_margin;
    m_innerY = static_cast<float>(y) + m_margin;
    m_innerWidth = static_cast<float>(width) - 2 * m_margin;
    m_innerHeight = static_cast<float>(height) - 2 * m_margin;
    BuildGeometry();
}

template <class ValueSource>
void AnalogMeter<ValueSource>::BuildGeometry()
{
    // The pivot is the bottom centre of the inner rectangle. The radius is the Width fraction of
    // half the inner width, so 160 with Width 0.9 gives 72, while the dial's height is the full
    // inner height.
    m_pivot = {static_cast<int>(m_innerX + m_innerWidth * 0.5f), static_cast<int>(m_innerY + m_innerHeight)};
    m_radius = m_innerWidth * m_width * 0.5f;
    m_height = m_innerHeight;
    BuildDial();
    BuildTicks();
    MirrorLeft();
    // Ticks are built before mirroring because they index the right-half dial points. The move to
    // the screen comes last because mirroring negates x around the pivot.
    ToScreen();
}

// The right half of x²/R² + y²/H² = 1 around the pivot, y upward.
template <class ValueSource>
void AnalogMeter<ValueSource>::BuildDial()
{
    // Adds one point for each whole x from 0, while x stays below both half the inner width and
    // the radius; the dial stays empty if the radius or the height is not positive. The last
    // point, within 1 of the radius, is set to (radius, 0), so the dial reaches the baseline. With
    // a radius of 72, x = 71 gives (72, 0).
    m_dial.clear();
    if (!(m_radius > 0.0f) || !(m_height > 0.0f))
        return;
    const int half = static_cast<int>(m_innerWidth * 0.5f);
    for (int x = 0; x < half && static_cast<float>(x) < m_radius; ++x) {
        const float fx = static_cast<float>(x);
        const float y = x <= 0 ? m_height : m_height * std::sqrt(1.0f - fx * fx / (m_radius * m_radius));
        if (y < 0.0f)
            break;
        if (fx + 1.0f >= m_radius)
            m_dial.push_back({static_cast<int>(m_radius), 0});
        else
            m_dial.push_back({x, static_cast<int>(y)});
    }
}

template <class ValueSource>
void AnalogMeter<ValueSource>::AddTick(int pointIndex)
{
    // An index outside the dial adds nothing.
    const int n = static_cast<int>(m_dial.size());
    if (pointIndex < 0 || pointIndex >= n)
        return;
    const Point p = m_dial[pointIndex];
    Point outer;
    // The top point has no defined normal slope, so its tick goes straight up.
    if (p.x == 0) {
        outer = {0, static_cast<int>(static_cast<float>(p.y) + m_margin)};
    } else {
        // Along the ellipse's outward normal.
        const float a = std::atan(m_radius * m_radius * static_cast<float>(p.y) /
                                  (m_height * m_height * static_cast<float>(p.x)));
        outer = {static_cast<int>(static_cast<float>(p.x) + m_margin * std::cos(a)),
                 static_cast<int>(static_cast<float>(p.y) + m_margin * std::sin(a))};
    }
    m_ticks.push_back({p, outer});
}

template <class ValueSource>
void AnalogMeter<ValueSource>::BuildTicks()
{
    m_ticks.clear();
    const int n = static_cast<int>(m_dial.size());
    if (n == 0)
        return;
    const int k = m_tickMode;
    // This branch is used for the count mode and for odd modes. After the tick at the top, a tick
    // is added every step + 1 points, and the last point always gets one. For example, with 72
    // points and a TicCount of 4, the step is 18 and ticks fall at 0, 18, 37, 56 and 71. An odd
    // mode k uses n / (k / 2) as the step, so k = 5 on 72 points gives ticks at 0, 36 and 71.
    if (k == kTicksByCount || k % 2 != 0) {
        // A step of n puts no ticks between the top and the end: that is what a tick count of 0,
        // or a mode of 1 (no whole intervals per half), asks for, and neither may divide by zero.
        int step = n;
        if (k == kTicksByCount) {
            const float intervals = static_cast<float>(n) / m_tickCount;
            if (m_tickCount > 0.0f && intervals < static_cast<float>(n))
                step = static_cast<int>(intervals);
        } else if (k / 2 > 0) {
            step = n / (k / 2);
        }
        AddTick(0);
        int c = 0;
        for (int i = 0; i < n; ++i) {
            if (i == n - 1 || c == step) {
                AddTick(i);
                c = 0;
            } else {
                ++c;
            }
        }
    } else {
        // Even modes put no tick at the top: one goes at the dial's end, then k/2 − 1 more step
        // apart, so the mirrored total is k. For example, k = 6 on 72 points gives a step of 28
        // and ticks at 71, 44 and 16.
        AddTick(n - 1);
        const int step = 2 * n / (k - 1);
        // More marks than dial points would give a step of 0 and a tick past the end.
        if (step < 1)
            return;
        for (int j = 1; j <= k / 2 - 1; ++j)
            AddTick(n - j * step);
    }
}

template <class ValueSource>
void AnalogMeter<ValueSource>::MirrorLeft()
{
    // Iterates over a copy, since pushing to the front while walking the same deque would
    // invalidate the iterators. Pushing the points in order reverses them, so the deque runs from
    // the left end through the top to the right end, and the top point appears twice.
    const std::deque<Point> right = m_dial;
    for (const Point& p : right)
        m_dial.push_front({-p.x, p.y});
    const std::deque<std::pair<Point, Point>> rightTicks = m_ticks;
    for (const auto& tick : rightTicks)
        m_ticks.push_front({{-tick.first.x, tick.first.y}, {-tick.second.x, tick.second.y}});
}

template <class ValueSource>
void AnalogMeter<ValueSource>::ToScreen()
{
    // Shifts x by the inner centre and flips y, so the baseline (y = 0) lands at the bottom of the
    // inner rectangle. For example, with innerY 20 and a height of 160, y = 160 maps to 20.
    auto toScreen = [this](Point& p) {
        p.x = static_cast<int>(m_innerWidth * 0.5f + m_innerX + static_cast<float>(p.x));
        p.y = static_cast<int>(m_height - static_cast<float>(p.y) + m_innerY);
    };
    for (Point& p : m_dial)
        toScreen(p);
    for (auto& tick : m_ticks) {
        toScreen(tick.first);
        toScreen(tick.second);
    }
}

template <class ValueSource>
float AnalogMeter<ValueSource>::PenWidth(float fraction) const
{
    // The width is the given fraction of the inner width, never below 1 pixel. For example, 160 ×
    // 0.005 gives 0.8, which becomes 1.
    const float width = m_innerWidth * fraction;
    return width < kMinimumPenWidth ? kMinimumPenWidth : width;
}

template <class ValueSource>
void AnalogMeter<ValueSource>::Draw(GdiplusGfxLayer& g)
{
    // Order matters: the needle covers the dial, and the ticks are painted last, over both.
    DrawDial(g);
    DrawMoving(g);
    DrawTicks(g);
}

template <class ValueSource>
void AnalogMeter<ValueSource>::DrawScale(GdiplusGfxLayer& g)
{
    DrawDial(g);
    DrawTicks(g);
}

template <class ValueSource>
void AnalogMeter<ValueSource>::DrawDial(GdiplusGfxLayer& g)
{
    const int n = static_cast<int>(m_dial.size());
    GdiplusGfxLayer::Pen dialPen(*m_colour, PenWidth(m_lineWidth));
    dialPen.SetEndCap(GdiplusGfxLayer::LineCapRound);
    for (int i = 0; i + 1 < n; ++i)
        g.DrawLine(dialPen, m_dial[i], m_dial[i + 1]);
}

template <class ValueSource>
void AnalogMeter<ValueSource>::DrawMoving(GdiplusGfxLayer& g)
{
    const int n = static_cast<int>(m_dial.size());
    if (n == 0)
        return;
    // Indexes the whole mirrored dial, so 0 is the left end and n − 1 the right end. A value of
    // 0.5 on 144 points gives index 71, at the top.
    const int index = DialPointIndex(m_value(), n);
    GdiplusGfxLayer::Pen needlePen(*m_colour, PenWidth(m_dialWidth));
    needlePen.SetEndCap(GdiplusGfxLayer::LineCapArrowAnchor);
    g.DrawLine(needlePen, m_pivot, m_dial[index]);
}

template <class ValueSource>
void AnalogMeter<ValueSource>::DrawTicks(GdiplusGfxLayer& g)
{
    GdiplusGfxLayer::Pen tickPen(*m_colour, PenWidth(m_lineWidth));
    for (const auto& tick : m_ticks)
        g.DrawLine(tickPen, tick.first, tick.second);
}

// Compiles the template bodies in this file for FloatSource. Any other source type would have no
// definitions to link against.
template class AnalogMeter<FloatSource>;
