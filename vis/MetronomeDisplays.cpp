/*
 * Draws the metronome displays from phases read through callables at every Draw, keeping nothing
 * between paints. BeatVis fills two columns. BarVis reuses BeatVis's sources and colour to draw
 * sweeping markers. TimeVis samples its phase functions over a window of time around the playback
 * position and ticks wherever a phase passes the end threshold. Colours come from the connected
 * XML loaders, and TimeVis builds its pen there too, so loading must happen before Draw.
 */
#include "vis/MetronomeDisplays.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kNowLineWidth = 2.0f;
constexpr float kTimeStep = 0.001f;      // seconds per step of the time line
constexpr float kTimeSpan = 5.0f;        // seconds shown
constexpr float kTickThreshold = 0.99f;  // a phase above this ends its beat or bar

int Round(float value)
{
    // lround rounds halves away from zero, so 2.5 becomes 3.
    return static_cast<int>(std::lround(value));
}
} // namespace

BeatVis::BeatVis(TiXmlElement* element, const FloatSource& beat, const FloatSource& bar)
    : VisBase(element), m_beat(beat), m_bar(bar)
{
    Orv::ConnectXMLLoader(element, this, &BeatVis::LoadColour);
}

BeatVis::~BeatVis() = default;

bool BeatVis::LoadColour(TiXmlElement* element)
{
    GetAttribute(m_colour, element, "Color", true);
    return true;
}

bool BeatVis::Draw(GdiplusGfxLayer& g, int x, int y, int width, int height)
{
    if (!IsDrawable(width, height))
        return true;
    // The width is split into fifths, with columns in the second and fourth: a width of 100 puts
    // them at x+20 and x+60, each 20 wide.
    const int columnWidth = width / 5;
    // With a height of 50 and a phase of 0.3, the top is at 15 and 35 pixels are filled; the clamp
    // keeps a one-pixel line at phase 1.0.
    const int beatTop = std::min(Round(m_beat() * height), height - 1);
    g.FillRect({x + columnWidth, y + beatTop, columnWidth, height - beatTop}, *m_colour);
    const int barTop = std::min(Round(m_bar() * height), height - 1);
    g.FillRect({x + 3 * columnWidth, y + barTop, columnWidth, height - barTop}, *m_colour);
    return true;
}

bool BarVis::Draw(GdiplusGfxLayer& g, int x, int y, int width, int height)
{
    if (!IsDrawable(width, height))
        return true;
    const int markerWidth = width / 25;
    const float half = static_cast<float>(width / 2);
    auto markers = [&](float phase, int inset) {
        // The phase maps across the left half, with the marker centred on that point: a width of
        // 200 and a phase of 0.5 give a centre of 50, and the 8-pixel marker starts at 46.
        const int left = Round(phase * half) - markerWidth / 2 + x;
        const GdiplusGfxLayer::Rect marker{left, y + inset, markerWidth, height - 2 * inset};
        g.FillRect(marker, *m_colour);
        g.FillRect({marker.x + width / 2, marker.y, marker.width, marker.height}, *m_colour);
    };
    // The larger inset makes the beat marker shorter than the bar marker.
    markers(m_beat(), height / 4);
    markers(m_bar(), height / 10);
    // A 2-pixel divider between the two halves.
    g.FillRect({x + width / 2 - 1, y, 2, height}, *m_colour);
    return true;
}

TimeVis::TimeVis(TiXmlElement* element, const FloatSource& position, const PhaseOfTime& beatAt,
                 const PhaseOfTime& barAt)
    : VisBase(element), m_beatAt(beatAt), m_barAt(barAt), m_position(position)
{
    Orv::ConnectXMLLoader(element, this, &TimeVis::LoadColour);
}

TimeVis::~TimeVis() = default;

bool TimeVis::LoadColour(TiXmlElement* element)
{
    GetAttribute(m_colour, element, "Color", true);
    m_pen = boost::shared_ptr<GdiplusGfxLayer::Pen>(new GdiplusGfxLayer::Pen(*m_colour, kNowLineWidth));
    return true;
}

bool TimeVis::Draw(GdiplusGfxLayer& g, int x, int y, int width, int height)
{
    if (!IsDrawable(width, height))
        return true;
    const int tickWidth = width / 50;
    const float now = m_position();
    // 5 s / 0.001 s × 0.5 gives 2500 steps on each side, so 5000 samples span the width and each
    // step is width / 5000 pixels.
    const int steps = Round(kTimeSpan / kTimeStep * 0.5f);   // on each side of now
    const float pixelsPerStep = static_cast<float>(width) / (2 * steps);
    const int centre = Round(0.5f * width) + x;
    g.DrawLine(*m_pen, {centre, y}, {centre, y + height});
    // A tick needs the phase to have been seen below the threshold since the last tick, so each
    // crossing ticks once; a phase already above the threshold at the left edge draws nothing.
    // While stopped every phase is 1.0, so the loop never arms.
    bool armed = false;
    for (int j = 0; j < 2 * steps; ++j) {
        const float t = (j - steps) * kTimeStep + now;
        const float bar = m_barAt(t);
        const float beat = m_beatAt(t);
        if (armed && (beat > kTickThreshold || bar > kTickThreshold)) {
            // When both phases end at the same step, the bar's full-height tick wins.
            const int tick = Round(bar > kTickThreshold ? height : height * 0.5f);
            g.FillRect({Round(j * pixelsPerStep) + x, y + height - tick, tickWidth, tick}, *m_colour);
            armed = false;
        }
        if (beat < kTickThreshold && bar < kTickThreshold && !armed)
            armed = true;
    }
    return true;
}
