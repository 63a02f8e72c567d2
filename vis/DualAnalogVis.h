#pragma once

#include "framework/GdiplusGfxLayer.h"
#include "vis/AnalogMeter.h"
#include "vis/VisBase.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

class TiXmlElement;

// A phase that wraps 0..1 turned into a back-and-forth sweep: 0→1 in one period, 1→0 in the
// next, and so on. Rests at 0, ready to sweep forward, while the metronome is stopped. Keeps its
// direction between calls. GUI thread.
class SwingFunctor {
public:
    SwingFunctor(const FloatSource& phase, const boost::function0<bool>& running);

    float operator()();

private:
    FloatSource m_phase;
    boost::function0<bool> m_running;
    bool m_forward = true;
    float m_last = 0.0f;
};

// An analog meter whose needle swings once per beat, with a second needle (the dial) swinging once
// per bar. The meter's ticks follow the beats of the bar. XML of the element, all required: the
// meter's "Analog" child, and "Color" (dial), "DialLength" (fraction of the distance from the
// pivot to the scale), "DialWidth" (pen width as a fraction of the height), "OnTop" (dial drawn
// over the meter). GUI thread.
class DualAnalogVis : public VisBase {
public:
    DualAnalogVis(TiXmlElement* element, const FloatSource& beat, const FloatSource& bar,
                  const boost::function0<bool>& running, const boost::function0<int>& beatsPerBar);
    ~DualAnalogVis() override;

    bool Resize(int width, int height) override;
    using VisBase::Draw;
    bool Draw(GdiplusGfxLayer& g, int x, int y, int width, int height) override;

    // Tick marks across the dial for the current beats per bar; AnalogMeter's kTicksByCount until drawn.
    int GetTickMode() const { return m_tickMode; }
    const AnalogMeter<FloatSource>& GetMeter() const { return m_meter; }

private:
    bool LoadDial(TiXmlElement* element);
    void DrawDial(GdiplusGfxLayer& g);

    SwingFunctor m_beatSwing;
    SwingFunctor m_barSwing;
    boost::function0<int> m_beatsPerBar;
    AnalogMeter<FloatSource> m_meter;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_dialColour;
    float m_dialLength = 0;
    float m_dialWidth = 0;
    bool m_onTop = false;
    int m_tickMode = AnalogMeter<FloatSource>::kTicksByCount;
    bool m_layoutNeeded = true;  // also before the first resize
    GdiplusGfxLayer::Rect m_laidOut{0, 0, 0, 0};
    int m_meterHeight = 0;
};
