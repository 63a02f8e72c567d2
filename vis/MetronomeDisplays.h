#pragma once

#include "framework/GdiplusGfxLayer.h"
#include "vis/VisBase.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

class TiXmlElement;

// The displays of the metronome's beat and bar phases (0..1, 1.0 while stopped), in "Color" on the
// element. GUI thread.

// Two columns, beat and bar, full height at the start of their period, shrinking towards the
// bottom as the phase grows; a one-pixel line while stopped.
class BeatVis : public VisBase {
public:
    BeatVis(TiXmlElement* element, const FloatSource& beat, const FloatSource& bar);
    ~BeatVis() override;

    using VisBase::Draw;
    bool Draw(GdiplusGfxLayer& g, int x, int y, int width, int height) override;

protected:
    FloatSource m_beat;
    FloatSource m_bar;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_colour;

private:
    bool LoadColour(TiXmlElement* element);
};

// In each half of the display a short beat marker and a tall bar marker sweep left to right.
class BarVis : public BeatVis {
public:
    using BeatVis::BeatVis;

    using VisBase::Draw;
    bool Draw(GdiplusGfxLayer& g, int x, int y, int width, int height) override;
};

// A time line 5 s wide centred on "now", ticked where beats (half height) and bars (full height)
// end. Stopped, only the "now" line shows.
class TimeVis : public VisBase {
public:
    using PhaseOfTime = boost::function<float(float)>;

    TimeVis(TiXmlElement* element, const FloatSource& position, const PhaseOfTime& beatAt, const PhaseOfTime& barAt);
    ~TimeVis() override;

    using VisBase::Draw;
    bool Draw(GdiplusGfxLayer& g, int x, int y, int width, int height) override;

private:
    bool LoadColour(TiXmlElement* element);

    PhaseOfTime m_beatAt;
    PhaseOfTime m_barAt;
    FloatSource m_position;
    boost::shared_ptr<GdiplusGfxLayer::Pen> m_pen;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_colour;
};
