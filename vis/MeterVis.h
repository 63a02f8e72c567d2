#pragma once

#include "framework/GdiplusGfxLayer.h"
#include "vis/AnalogMeter.h"
#include "vis/LogMeter.h"
#include "vis/MeterPolicies.h"
#include "vis/StaticLayer.h"
#include "vis/VisBase.h"

#include <boost/shared_ptr.hpp>

#include <string>

class TiXmlElement;

// A tuning meter: a label band on top (lower end of the range at the left, the target in the
// middle, upper end at the right) over a drawing part (AnalogMeter or LogMeter) that shows the
// value source's value. The policy sets the range around the target (the centre source); range,
// labels, font and geometry are rebuilt only after a resize or a change of the target. Over an
// opaque background the background, labels and the drawing part's scale are drawn once per layout
// and copied at each paint.
//
// XML (the display's element): "BackColor", "Labels" with "Height" (fraction of the display
// height), a "Font" child and "Color", and the drawing part's own child. GUI thread only.
template <class ValueSource, class CentreSource, class Policy, class Meter>
class MeterVis : public VisBase, public Policy, public Meter {
public:
    MeterVis(TiXmlElement* element, const ValueSource& value, const CentreSource& centre, const Policy& policy);
    ~MeterVis() override;

    bool Resize(int width, int height) override;
    using VisBase::Draw;
    bool Draw(GdiplusGfxLayer& g, int x, int y, int width, int height) override;
    // Whether the value or the centre differs from the last draw's.
    bool HasNewPicture() override;

    float GetCentre() const { return m_centre; }
    float GetLower() const { return m_lower; }
    float GetUpper() const { return m_upper; }
    const std::string& GetLeftLabel() const { return m_leftLabel; }
    const std::string& GetCentreLabel() const { return m_centreLabel; }
    const std::string& GetRightLabel() const { return m_rightLabel; }
    const boost::shared_ptr<GdiplusGfxLayer::Font>& GetLabelFont() const { return m_labelFont; }

protected:
    virtual void Layout(GdiplusGfxLayer& g, int x, int y, int width, int height);
    virtual void DrawLabels(GdiplusGfxLayer& g);

    const Policy& GetPolicy() const { return m_policy; }
    void SetSideLabels(const std::string& left, const std::string& right);

private:
    bool LoadMeter(TiXmlElement* element);

    float m_labelHeight = 0;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_labelColour;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_backColour;
    float m_centre = 0;
    float m_lower = 0;
    float m_upper = 0;
    bool m_layoutNeeded = true;
    StaticLayer m_staticLayer;
    float m_labelX = 0, m_labelY = 0, m_labelWidth = 0, m_labelHeightPixels = 0;
    std::string m_centreLabel;
    std::string m_rightLabel;
    std::string m_leftLabel;
    boost::shared_ptr<GdiplusGfxLayer::Font> m_labelFont;
    Policy m_policy;
    CentreSource m_centreSource;
    ValueSource m_valueSource;
    bool m_drawn = false;
    float m_drawnValue = 0;
    float m_drawnCentre = 0;
};

// The tuner's meters: the range labels read "-" and "+" with the unit instead of numbers.
template <class ValueSource, class CentreSource, class Policy, class Meter>
class SimpleMeterVis : public MeterVis<ValueSource, CentreSource, Policy, Meter> {
public:
    using MeterVis<ValueSource, CentreSource, Policy, Meter>::MeterVis;
    ~SimpleMeterVis() override;

protected:
    void Layout(GdiplusGfxLayer& g, int x, int y, int width, int height) override;
};

// The four the tuning composite shows.
template <class Policy>
using SimpleDialVis = SimpleMeterVis<FloatSource, FloatSource, Policy, AnalogMeter<FloatSource>>;
template <class Policy>
using SimpleLineScaleVis = SimpleMeterVis<FloatSource, FloatSource, Policy, LogMeter<FloatSource>>;
