#pragma once

#include "framework/GdiplusGfxLayer.h"

#include <boost/shared_ptr.hpp>

#include <deque>
#include <utility>

class TiXmlElement;

// A half-ellipse dial with tick marks and a needle from the middle of its bottom edge to the
// point of the dial that stands for the value: 0 at the left end, 0.5 at the top, 1 at the right
// end; values beyond (and values that are not a number, at the left end) rest on the ends.
// The geometry is built by SetGeometry; a paint only picks the needle point and draws. It keeps
// no history: the needle jumps to the value of each paint. GUI thread only.
//
// XML: child "Analog" of the display's element with "Color", "Width" (dial half-width as a
// fraction of half the inner width), "LineWidth" and "DialWidth" (pen widths of dial and needle as
// fractions of the inner width), "TicCount" (tick intervals on each half), "TicLength" (margin and
// tick length as a fraction of the full width); all required.
template <class ValueSource>
class AnalogMeter {
public:
    using Point = GdiplusGfxLayer::Point;
    static constexpr int kTicksByCount = -1;

    AnalogMeter(TiXmlElement* element, const ValueSource& value);

    void SetGeometry(int x, int y, int width, int height);
    void Draw(GdiplusGfxLayer& g);
    // Draw in two parts, the same pixels together (dial, ticks and needle share one opaque colour
    // and are not antialiased): the dial and ticks, which change only with the geometry, and the
    // needle.
    void DrawScale(GdiplusGfxLayer& g);
    void DrawMoving(GdiplusGfxLayer& g);

    // kTicksByCount, or the number of tick marks across the whole dial. Takes effect at the next
    // BuildGeometry.
    void SetTickMode(int mode) { m_tickMode = mode; }
    // Rebuilds the dial and ticks for the rectangle of the last SetGeometry.
    void BuildGeometry();

    const std::deque<Point>& GetDialPoints() const { return m_dial; }
    const std::deque<std::pair<Point, Point>>& GetTickLines() const { return m_ticks; }
    Point GetPivot() const { return m_pivot; }

private:
    void BuildDial();
    void BuildTicks();
    void MirrorLeft();
    void ToScreen();
    void AddTick(int pointIndex);
    float PenWidth(float fraction) const;
    void DrawDial(GdiplusGfxLayer& g);
    void DrawTicks(GdiplusGfxLayer& g);

    float m_width = 0;
    float m_lineWidth = 0;
    float m_dialWidth = 0;
    float m_tickCount = 0;
    float m_tickLength = 0;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_colour;
    float m_innerX = 0, m_innerY = 0, m_innerWidth = 0, m_innerHeight = 0;
    std::deque<Point> m_dial;   // left end to right end, screen pixels
    Point m_pivot;
    std::deque<std::pair<Point, Point>> m_ticks;   // dial end, outer end
    float m_radius = 0;
    float m_height = 0;
    float m_margin = 0;
    ValueSource m_value;
    int m_tickMode = kTicksByCount;
};

// Index of the dial point for value among count points: the ends for values beyond 0..1, the
// left end for a value that is not a number.
int DialPointIndex(float value, int count);
