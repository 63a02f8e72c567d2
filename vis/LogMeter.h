#pragma once

#include "framework/GdiplusGfxLayer.h"

#include <boost/shared_ptr.hpp>

#include <deque>
#include <vector>

class TiXmlElement;
class XMLLoadSave;

// A symmetric row of vertical lines whose lengths follow a configured shape from the centre
// outwards. The line whose position is nearest the value is drawn thickest and in its own colour,
// its neighbours less thick, the rest thin in the scale colour; a value beyond the ends thickens
// the end line. Geometry is built by SetGeometry; a paint only picks widths and colours. GUI thread.
//
// XML: child "Log" of the display's element with "ScaleColor", "MidColor", "CenterColor",
// "LineCount" (lines on each side of the centre, above 0), "CenterWidth", "Bar"/"MinWidth" and
// "Bar"/"MaxWidth" (fractions of the line spacing), and "Shape": its leading element children,
// each with a "Height". An empty shape is the constant 1.
template <class ValueSource>
class LogMeter {
public:
    struct ScaleLine {
        float position;   // the value at which the line is thickest
        int x1, y1, x2, y2;
        boost::shared_ptr<GdiplusGfxLayer::Color> colour;
    };

    LogMeter(TiXmlElement* element, const ValueSource& value);

    void SetGeometry(int x, int y, int width, int height);
    void Draw(GdiplusGfxLayer& g);
    // Every line's width and colour follow the value: nothing is fixed by the geometry alone.
    void DrawScale(GdiplusGfxLayer&) {}
    void DrawMoving(GdiplusGfxLayer& g) { Draw(g); }

    const std::deque<ScaleLine>& GetLines() const { return m_lines; }
    float GetMaximumPixels() const { return m_maxPixels; }
    float GetMinimumPixels() const { return m_minPixels; }
    // The shape's height at t (0 centre .. 1 outermost line).
    float ShapeValue(float t) const;

private:
    void BuildScale();
    float LineWidth(int i, float v) const;

    std::vector<float> m_shape;
    float m_lineCount = 0;
    float m_centreWidth = 0;
    float m_minWidth = 0;
    float m_maxWidth = 0;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_scaleColour;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_centreColour;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_midColour;
    float m_maxPixels = 1;
    float m_minPixels = 1;
    float m_innerX = 0, m_innerY = 0, m_innerWidth = 0, m_innerHeight = 0;
    std::deque<ScaleLine> m_lines;   // left to right
    ValueSource m_value;
};

// Heights of a profile, one per leading element child of shape ("Height", required); any tag.
std::vector<float> ReadShapeHeights(XMLLoadSave& reader, TiXmlElement* shape);
// "LineCount" of element, refused (as an XML error) unless above 0: the scales divide by it.
float ReadLineCount(XMLLoadSave& reader, TiXmlElement* element);
// Linear interpolation in heights at t, 0..1 spread over the entries; an empty list is the constant 1.
float InterpolateShape(const std::vector<float>& heights, float t);
