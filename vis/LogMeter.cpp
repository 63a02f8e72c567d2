/*
 * Reads a LogMeter's configuration, lays out its row of lines and paints them. SetGeometry turns
 * the width fractions into pixel pen widths, insets the inner rectangle by the widest pen and
 * calls BuildScale, which fills a deque outward from the centre line. Draw then only asks the
 * value source for a position and picks each line's width and colour from it.
 */
#include "vis/LogMeter.h"

#include "framework/xml/XMLLoadSave.h"
#include "vis/VisBase.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kMinimumPenWidth = 1.0f;
} // namespace

std::vector<float> ReadShapeHeights(XMLLoadSave& reader, TiXmlElement* shape)
{
    std::vector<float> heights;
    // Each child returned for an empty tag name gives one height, in the order returned.
    for (TiXmlElement* entry : reader.GetChildren(shape, "")) {
        float height = 0;
        reader.GetAttribute(height, entry, "Height", true);
        heights.push_back(height);
    }
    return heights;
}

float ReadLineCount(XMLLoadSave& reader, TiXmlElement* element)
{
    float count = 0;
    reader.GetAttribute(count, element, "LineCount", true);
    if (!(count > 0.0f) || !std::isfinite(count))
        XMLLoadSave::ReportXMLError(element, "LineCount");
    return count;
}

float InterpolateShape(const std::vector<float>& heights, float t)
{
    if (heights.empty())
        return 1.0f;
    const int n = static_cast<int>(heights.size());
    // t is spread over n slots, not n - 1: with heights 1, 0.5, 0 and t = 0.25, u is 0.75 and the
    // result 0.625; from t = 2/3 on, the last height is returned.
    const float u = static_cast<float>(n) * t;
    if (!(u < static_cast<float>(n - 1)))
        return heights.back();
    const float below = std::floor(u);
    const int i = std::max(0, static_cast<int>(below));
    return heights[i] + (heights[i + 1] - heights[i]) * (u - below);
}

template <class ValueSource>
LogMeter<ValueSource>::LogMeter(TiXmlElement* element, const ValueSource& value) : m_value(value)
{
    XMLLoadSave reader;
    TiXmlElement* log = reader.GetChild(element, "Log");
    reader.GetAttribute(m_scaleColour, log, "ScaleColor", true);
    reader.GetAttribute(m_midColour, log, "MidColor", true);
    reader.GetAttribute(m_centreColour, log, "CenterColor", true);
    m_lineCount = ReadLineCount(reader, log);
    reader.GetAttribute(m_centreWidth, log, "CenterWidth", true);
    TiXmlElement* bar = reader.GetChild(log, "Bar");
    reader.GetAttribute(m_minWidth, bar, "MinWidth", true);
    reader.GetAttribute(m_maxWidth, bar, "MaxWidth", true);
    m_shape = ReadShapeHeights(reader, reader.GetChild(log, "Shape"));
}

template <class ValueSource>
float LogMeter<ValueSource>::ShapeValue(float t) const
{
    return InterpolateShape(m_shape, t);
}

template <class ValueSource>
void LogMeter<ValueSource>::SetGeometry(int x, int y, int width, int height)
{
    // Pen widths are fractions of the spacing of LineCount lines over the whole width, at least
    // one pixel: width 400, 10 lines and MaxWidth 0.5 give a 20-pixel widest pen.
    const float spacing = static_cast<float>(width) / m_lineCount;
    m_maxPixels = std::max(kMinimumPenWidth, spacing * m_maxWidth);
    m_minPixels = std::max(kMinimumPenWidth, spacing * m_minWidth);
    m_innerX = static_cast<float>(x) + m_maxPixels;
    m_innerY = static_cast<float>(y) + m_maxPixels;
    m_innerWidth = static_cast<float>(width) - 2 * m_maxPixels;
    m_innerHeight = static_cast<float>(height) - 2 * m_maxPixels;
    BuildScale();
}

template <class ValueSource>
void LogMeter<ValueSource>::BuildScale()
{
    m_lines.clear();
    // Too small for its line widths: nothing to lay out.
    if (!(m_innerWidth > 0.0f) || !(m_innerHeight > 0.0f))
        return;
    const float cx = m_innerX + m_innerWidth * 0.5f;
    const float cy = m_innerY + m_innerHeight * 0.5f;
    // Here the spacing is over half the inner width, since LineCount lines lie on each side of the
    // centre.
    const float spacing = m_innerWidth * 0.5f / m_lineCount;
    m_lines.push_back({0.5f, static_cast<int>(cx), static_cast<int>(cy - m_innerHeight / 2), static_cast<int>(cx),
                       static_cast<int>(cy + m_innerHeight / 2), m_centreColour});
    for (float i = 1.0f; i < m_lineCount + 1.0f; i += 1.0f) {
        const float f = ShapeValue(i / m_lineCount);
        const float length = f * m_innerHeight;
        const float offset = i * spacing;
        const int xL = static_cast<int>(std::max(cx - offset, m_innerX));
        const int xR = static_cast<int>(std::min(cx + offset, m_innerX + m_innerWidth));
        const auto& colour = offset < m_centreWidth * m_innerWidth ? m_midColour : m_scaleColour;
        const int y1 = static_cast<int>(cy - length / 2);
        const int y2 = static_cast<int>(cy + length / 2);
        // A shape height f gives the positions 1 - f/2 on the right and f/2 on the left, so
        // heights falling from 1 to 0 outward carry the value from the left end through the centre
        // to the right end; pushing the left line to the front keeps the deque in left-to-right
        // order.
        m_lines.push_back({(2.0f - f) * 0.5f, xR, y1, xR, y2, colour});
        m_lines.push_front({f * 0.5f, xL, y1, xL, y2, colour});
    }
}

template <class ValueSource>
float LogMeter<ValueSource>::LineWidth(int i, float v) const
{
    const int last = static_cast<int>(m_lines.size()) - 1;
    const float here = m_lines[i].position;
    const float prev = m_lines[std::max(0, i - 1)].position;
    const float next = m_lines[std::min(i + 1, last)].position;
    // The width peaks at the value's own line and falls linearly to the minimum at its neighbours'
    // positions, and values beyond the first or last line keep that end line at full width: with
    // neighbours at 0.4 and 0.6 around 0.5, v = 0.45 gives the midpoint of the minimum and
    // maximum.
    if (v == here)
        return m_maxPixels;
    if (i == 0 && v <= here)
        return m_maxPixels;
    if (i == last && v > here)
        return m_maxPixels;
    if (v <= prev || v >= next)
        return m_minPixels;
    if (v < here)
        return m_minPixels + (m_maxPixels - m_minPixels) * (v - prev) / (here - prev);
    return m_maxPixels - (m_maxPixels - m_minPixels) * (v - here) / (next - here);
}

template <class ValueSource>
void LogMeter<ValueSource>::Draw(GdiplusGfxLayer& g)
{
    float v = m_value();
    if (std::isnan(v))
        v = kMeterRestValue;
    const int last = static_cast<int>(m_lines.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const ScaleLine& line = m_lines[i];
        const float prev = m_lines[std::max(0, i - 1)].position;
        const float next = m_lines[std::min(i + 1, last)].position;
        // Only a line whose neighbours' positions bracket the value takes its own colour; the
        // others use the scale colour.
        const auto& colour = prev < v && v < next ? line.colour : m_scaleColour;
        GdiplusGfxLayer::Pen pen(*colour, LineWidth(i, v));
        pen.SetStartCap(GdiplusGfxLayer::LineCapRound);
        pen.SetEndCap(GdiplusGfxLayer::LineCapRound);
        g.DrawLine(pen, {line.x1, line.y1}, {line.x2, line.y2});
    }
}

template class LogMeter<FloatSource>;
