#pragma once

#include "framework/GdiplusGfxLayer.h"
#include "vis/VisBase.h"

#include <boost/shared_ptr.hpp>

#include <deque>
#include <vector>

class TiXmlElement;

// A comb of vertical lines in which every few lines a tall mark stands for a note of AppConfig's
// note table, with the note's name above it. As the measured frequency moves from one note to
// the next the comb slides left by one note spacing, so the notes pass under the fixed middle;
// lines near the middle are drawn thicker. Geometry, ring and label font are rebuilt on the first
// draw after construction or a resize. GUI thread only.
//
// XML: "BackColor"; "Labels" with "Height", a "Font" child and "Color"; "Scale" with "ScaleColor",
// "MidColor", "CenterColor", "LineCount" (profile lines from a mark half-way to the next, above
// 0), "NoteCount" (note spacings across the scale, at least 1), "CenterWidth", "Bar"/"MinWidth",
// "Bar"/"MaxWidth" and "Shape" (profile heights; empty is flat). All required.
template <class FrequencySource, class SecondSource>
class SlidingMeterVis : public VisBase {
public:
    struct ScaleLine {
        int top, bottom;
        boost::shared_ptr<GdiplusGfxLayer::Color> colour;
    };

    // second is kept for the owner and not read.
    SlidingMeterVis(TiXmlElement* element, const FrequencySource& frequency, const SecondSource& second);
    ~SlidingMeterVis() override;

    bool Resize(int width, int height) override;
    using VisBase::Draw;
    bool Draw(GdiplusGfxLayer& g, int x, int y, int width, int height) override;

    const std::deque<ScaleLine>& GetRing() const { return m_ring; }
    // Where the last draw put the note marks, left to right.
    const std::vector<int>& GetMarkPositions() const { return m_marks; }
    // The comb's offset for value: 0 on a note, rising towards 1 as value nears the next note.
    static float Phase(float value, float previous, float nearest, float next);

private:
    bool LoadSlidingMeter(TiXmlElement* element);
    void Layout(GdiplusGfxLayer& g, int x, int y, int width, int height);
    float LineWidth(float rel) const;
    void DrawLabels(GdiplusGfxLayer& g, float value);

    float m_labelHeight = 0;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_labelColour;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_backColour;
    std::vector<float> m_shape;
    float m_lineCount = 1;
    float m_centreWidth = 0;
    float m_minWidthFactor = 0;
    float m_maxWidthFactor = 0;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_scaleColour;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_centreColour;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_midColour;
    float m_maxLineWidth = 1;
    float m_minLineWidth = 1;
    int m_noteCount = 1;
    bool m_needsLayout = true;
    float m_labelX = 0, m_labelY = 0, m_labelWidth = 0, m_labelBandHeight = 0;
    boost::shared_ptr<GdiplusGfxLayer::Font> m_labelFont;
    float m_scaleX = 0, m_scaleY = 0, m_scaleWidth = 0, m_scaleHeight = 0;
    std::deque<ScaleLine> m_ring;   // mark, line 1 .. N, line N .. 1
    float m_value = 0;
    FrequencySource m_frequency;
    SecondSource m_second;
    std::vector<int> m_marks;
};
