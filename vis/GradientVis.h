#pragma once

#include "framework/GdiplusGfxLayer.h"
#include "vis/VisBase.h"

#include <boost/shared_ptr.hpp>

#include <optional>

class TiXmlElement;

// The input level meter: a bar as long as the level, filled with a gradient from "ColorLow" at its
// top-left corner to "ColorHigh" at its bottom-right, between two rules of "ColorHigh" along the
// top and bottom edges. A level at or below 0, or one that is not a number, shows no bar; levels
// above 1 fill the width. Registered as "ThresholdVis".
class GradientVis : public VisBase {
public:
    static const char* const kTypeName;   // "ThresholdVis"

    // The level of the latest captured block with AudioIO's input gain.
    explicit GradientVis(TiXmlElement* element);
    GradientVis(TiXmlElement* element, const FloatSource& level);
    ~GradientVis() override;

    using VisBase::Draw;
    bool Draw(GdiplusGfxLayer& g, int x, int y, int width, int height) override;
    // Whether the bar for the level now is longer or shorter than at the last draw.
    bool HasNewPicture() override;

private:
    bool LoadColours(TiXmlElement* element);
    int BarWidth(int width) const;  // pixels; 0 for no bar

    std::optional<int> m_drawnWidth;     // of the display
    int m_drawnBarWidth = 0;

    FloatSource m_level;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_lowColour;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_highColour;
    boost::shared_ptr<GdiplusGfxLayer::Pen> m_rulePen;
};

void RegisterThresholdVis();
