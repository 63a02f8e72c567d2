/*
 * Drives an AnalogMeter whose needle sweeps once per beat and draws a second, arrow-tipped hand
 * that sweeps once per bar, both fed by SwingFunctor objects that turn wrapping phases into
 * back-and-forth sweeps. Draw lays out the meter when a resize flagged it or the rectangle moved,
 * rebuilds its ticks when beats per bar change, then paints hand and meter in the order OnTop
 * asks. The hand reuses the meter's dial points and pivot, so it relies on that layout step coming
 * first.
 */
#include "vis/DualAnalogVis.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kMarginFraction = 0.05f;  // of the width, on each side of the meter
constexpr float kMinDialPenWidth = 1.0f;
}  // namespace

SwingFunctor::SwingFunctor(const FloatSource& phase, const boost::function0<bool>& running) :
    m_phase(phase), m_running(running)
{}

float SwingFunctor::operator()()
{
    if (!m_running()) {
        m_last = 0.0f;
        m_forward = true;
        return 0.0f;
    }
    const float v = m_phase();
    // A phase smaller than the last one means the source wrapped past 1, so the sweep turns: 0.9
    // then 0.1 flips from forward to back, and 0.1 is shown as 0.9.
    if (v < m_last)
        m_forward = !m_forward;
    m_last = v;
    return m_forward ? v : 1.0f - v;
}

DualAnalogVis::DualAnalogVis(TiXmlElement* element, const FloatSource& beat, const FloatSource& bar,
                             const boost::function0<bool>& running, const boost::function0<int>& beatsPerBar) :
    VisBase(element),
    m_beatSwing(beat, running), m_barSwing(bar, running), m_beatsPerBar(beatsPerBar),
    m_meter(element, [this] { return m_beatSwing(); })
{
    Orv::ConnectXMLLoader(element, this, &DualAnalogVis::LoadDial);
}

DualAnalogVis::~DualAnalogVis() = default;

bool DualAnalogVis::LoadDial(TiXmlElement* element)
{
    GetAttribute(m_dialColour, element, "Color", true);
    GetAttribute(m_dialLength, element, "DialLength", true);
    GetAttribute(m_dialWidth, element, "DialWidth", true);
    GetAttribute(m_onTop, element, "OnTop", true);
    return true;
}

bool DualAnalogVis::Resize(int width, int height)
{
    m_layoutNeeded = true;
    return VisBase::Resize(width, height);
}

bool DualAnalogVis::Draw(GdiplusGfxLayer& g, int x, int y, int width, int height)
{
    if (!IsDrawable(width, height))
        return true;
    const GdiplusGfxLayer::Rect rect{x, y, width, height};
    // A composite may draw this display somewhere other than where it was last laid out.
    if (m_layoutNeeded || !(rect == m_laidOut)) {
        // With width 200 the margin is 10 pixels on each side, so the meter spans x+10 to x+190
        // over the full height.
        const int margin = static_cast<int>(width * kMarginFraction);
        m_meter.SetGeometry(x + margin, y, width - 2 * margin, height);
        m_meterHeight = height;
        m_laidOut = rect;
        m_layoutNeeded = false;
    }
    // One more tick than beats, so both ends carry a mark; comparing with the last mode avoids
    // rebuilding the geometry on every paint.
    const int ticks = m_beatsPerBar() + 1;
    if (ticks != m_tickMode) {
        m_tickMode = ticks;
        m_meter.SetTickMode(ticks);
        m_meter.BuildGeometry();
    }
    if (!m_onTop)
        DrawDial(g);
    m_meter.Draw(g);
    if (m_onTop)
        DrawDial(g);
    return true;
}

void DualAnalogVis::DrawDial(GdiplusGfxLayer& g)
{
    const auto& points = m_meter.GetDialPoints();
    const float value = m_barSwing();
    if (points.empty())
        return;
    const GdiplusGfxLayer::Point p =
        points[static_cast<std::size_t>(DialPointIndex(value, static_cast<int>(points.size())))];
    const GdiplusGfxLayer::Point q = m_meter.GetPivot();
    const float endX = q.x + (p.x - q.x) * m_dialLength;
    const float endY = q.y + (p.y - q.y) * m_dialLength;
    GdiplusGfxLayer::Pen pen(*m_dialColour, std::max(kMinDialPenWidth, m_meterHeight * m_dialWidth));
    pen.SetEndCap(GdiplusGfxLayer::LineCapArrowAnchor);
    g.DrawLine(pen, q, {static_cast<int>(std::lround(endX)), static_cast<int>(std::lround(endY))});
}
