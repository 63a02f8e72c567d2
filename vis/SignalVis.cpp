/*
 * Four displays of a vector source, each of which first spreads the source over one value per
 * pixel column or bar through Columns. OScope keeps the points and rectangle of its last draw, so
 * that HasNewPicture can recompute the trace and compare it. SpecAnVis carries bar heights, peaks
 * and hold counts from draw to draw in three vectors that LoadBars sizes to the bar count.
 * OScopeCurtain and TopdownRedraw pick pens by magnitude from a palette that starts black and is
 * replaced when the element's "Color" is loaded. TopdownRedraw keeps a ring of rows whose widths
 * are redone after each Resize.
 */
#include "vis/SignalVis.h"

#include "audio/SoundFile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPaletteSize = 100;
constexpr float kPaletteLineWidth = 1.0f;
constexpr float kTraceWidth = 2.0f;
constexpr int kTraceLineWidth = 2;
constexpr int kTraceTopMargin = 1;
constexpr float kMinRowHeight = 1.0f;
constexpr float kBarFall = 0.8333333f;        // a falling bar keeps five sixths per draw
constexpr float kPeakFallRate = 0.002f;       // peak divisor 1 + rate × k² after the hold
constexpr int kMaxHoldCount = 1 << 20;        // long past any visible fall; keeps k² finite
constexpr int kMinMarkerHeight = 1;
constexpr int kBarGap = 2;                    // pixels between neighbouring bars and markers
constexpr int kOpaque = 255;
const GdiplusGfxLayer::Color kDefaultPaletteColour(kOpaque, 0, 0, 0);

struct PaletteRamp {
    int baseAlpha;
    int alphaRange;
};
constexpr PaletteRamp kCurtainRamp{50, 205};
constexpr PaletteRamp kWaterfallRamp{20, 235};

int Round(float value)
{
    return static_cast<int>(std::lround(value));
}

// Heights are limited to the band below the markers: a captured sample may exceed 1.
float Unit(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// Pens of the colour with alpha rising from baseAlpha by alphaRange over the palette, scaled by
// the colour's own alpha.
PenPalette MakePalette(const GdiplusGfxLayer::Color& colour, const PaletteRamp& ramp)
{
    PenPalette palette;
    for (int k = 0; k < kPaletteSize; ++k) {
        // Integer arithmetic, left to right: for the curtain ramp with an opaque colour, k 0 gives
        // 50 and k 99 gives 50 + 20295 / 100 = 252; with colour alpha 128 that last pen becomes
        // 252 × 128 / 255 = 126.
        const int alpha = (ramp.baseAlpha + k * ramp.alphaRange / kPaletteSize) * colour.alpha / kOpaque;
        const GdiplusGfxLayer::Color pen(alpha, colour.red, colour.green, colour.blue);
        palette.push_back(boost::shared_ptr<GdiplusGfxLayer::Pen>(new GdiplusGfxLayer::Pen(pen, kPaletteLineWidth)));
    }
    return palette;
}

// The palette in the element's optional "Color"; black without one.
PenPalette ReadPalette(XMLLoadSave& reader, TiXmlElement* element, const PaletteRamp& ramp)
{
    boost::shared_ptr<GdiplusGfxLayer::Color> colour(new GdiplusGfxLayer::Color(kDefaultPaletteColour));
    reader.GetAttribute(colour, element, "Color", false);
    return MakePalette(*colour, ramp);
}

float Magnitude(float a, float b)
{
    // Used as the combine step, so every column it produces is the absolute value of whichever
    // sample LargerMagnitude picks, never negative.
    return std::fabs(LargerMagnitude(a, b));
}

// The source spread over `count` values, combined as the display asks.
std::vector<float> Columns(const std::vector<float>& source, int count, CombineSamples combine)
{
    // A negative count gives no columns. With an empty source every column stays 0.
    std::vector<float> columns(static_cast<std::size_t>(std::max(count, 0)), 0.0f);
    if (!columns.empty() && !source.empty())
        ResampleInto(source, columns, combine, true);
    return columns;
}

} // namespace

const GdiplusGfxLayer::Pen& PalettePen(const PenPalette& palette, float value)
{
    // 100 × value rounded, halves down; anything beyond the palette (or not a number) at its ends.
    const float index = -std::trunc(0.5f - 100.0f * value);
    const int last = static_cast<int>(palette.size()) - 1;
    // Not-a-number is caught before the cast, because clamp passes it through and converting it to
    // int is undefined. A value of 0 or below takes the first pen, and 1 or above takes the last.
    const int k = std::isnan(index) ? 0 : static_cast<int>(std::clamp(index, 0.0f, static_cast<float>(last)));
    return *palette[static_cast<std::size_t>(k)];
}

OScope::OScope(TiXmlElement* element, const VectorSource& source) : VisBase(element), m_source(source)
{
    // Draw dereferences m_pen, which only LoadColour creates, so the element must be loaded before
    // the first draw.
    Orv::ConnectXMLLoader(element, this, &OScope::LoadColour);
}

OScope::~OScope() = default;

bool OScope::LoadColour(TiXmlElement* element)
{
    GetAttribute(m_colour, element, "Color", true);
    m_pen = boost::shared_ptr<GdiplusGfxLayer::Pen>(new GdiplusGfxLayer::Pen(*m_colour, kTraceWidth));
    return true;
}

std::vector<GdiplusGfxLayer::Point> OScope::Trace(int x, int y, int width, int height)
{
    std::vector<GdiplusGfxLayer::Point> trace;
    if (!IsDrawable(width, height))
        return trace;
    const std::vector<float> v = Columns(m_source(), width, &LargerMagnitude);
    // A line needs two points, so a one-column panel gets an empty trace and Draw draws nothing.
    if (width < 2)
        return trace;
    const int traceHeight = height - kTraceLineWidth;
    // Height 100 gives a trace height of 98, a middle at y + 50 and an amplitude of 49. So a
    // sample of 1 lands on row y + 99 and a sample of -1 on row y + 1.
    const int middle = traceHeight / 2 + y + kTraceTopMargin;
    const float amplitude = traceHeight * 0.5f;
    // A hot signal runs along the panel's edges: past them its steep strokes would be cut to pieces.
    auto rowOf = [&](float value) {
        return static_cast<int>(std::lround(amplitude * std::clamp(value, -1.0f, 1.0f))) + middle;
    };
    trace.reserve(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i)
        trace.push_back({x + i, rowOf(v[static_cast<std::size_t>(i)])});
    return trace;
}

bool OScope::Draw(GdiplusGfxLayer& g, int x, int y, int width, int height)
{
    // Kept so that HasNewPicture can tell whether the same rectangle would now be drawn
    // differently.
    m_drawnTrace = Trace(x, y, width, height);
    m_drawnRect = GdiplusGfxLayer::Rect{x, y, width, height};
    if (!m_drawnTrace.empty())
        g.DrawLines(*m_pen, m_drawnTrace);
    return true;
}

bool OScope::HasNewPicture()
{
    // Before any draw there is nothing on screen to match.
    if (!m_drawnRect)
        return true;
    const GdiplusGfxLayer::Rect& r = *m_drawnRect;
    return Trace(r.x, r.y, r.width, r.height) != m_drawnTrace;
}

SpecAnVis::SpecAnVis(TiXmlElement* element, const VectorSource& source)
    : VisBase(element), m_image(GetChild(element, "Image")), m_source(source)
{
    Orv::ConnectXMLLoader(element, this, &SpecAnVis::LoadBars);
}

SpecAnVis::~SpecAnVis() = default;

bool SpecAnVis::LoadBars(TiXmlElement* element)
{
    TiXmlElement* bar = GetChild(element, "Bar");
    GetAttribute(m_markerFraction, bar, "PercOfVizForBar", true);
    GetAttribute(m_markerColour, bar, "Color", true);
    GetAttribute(m_barCount, GetChild(element, "Config"), "NumBars", true);
    // A negative count leaves the three vectors empty. Draw returns early for such counts, and
    // otherwise passes Smooth and UpdatePeaks exactly m_barCount values, so their indices stay in
    // range.
    const std::size_t bars = static_cast<std::size_t>(std::max(m_barCount, 0));
    m_shown.assign(bars, 0.0f);
    m_peaks.assign(bars, 0.0f);
    m_holds.assign(bars, 0);
    return true;
}

bool SpecAnVis::Resize(int width, int height)
{
    const bool result = VisBase::Resize(width, height);
    m_image.Resize(width, height);
    return result;
}

void SpecAnVis::Smooth(const std::vector<float>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        m_shown[i] = values[i] > m_shown[i] ? values[i] : std::max(m_shown[i] * kBarFall, values[i]);
}

void SpecAnVis::UpdatePeaks(const std::vector<float>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] > m_peaks[i]) {
            m_peaks[i] = values[i];
            // A rise restarts the hold. The increment below still runs, so the next draw sees a
            // hold of 1.
            m_holds[i] = 0;
        } else if (m_holds[i] >= kPeakHoldDraws) {
            const float k = static_cast<float>(m_holds[i] - kPeakHoldDraws);
            // The hold takes draws 1 to 11, and at 12 the divisor is still 1. At a hold of 22 (k =
            // 10) the peak is divided by 1.2. It never falls below the current value.
            m_peaks[i] = std::max(m_peaks[i] / (1.0f + kPeakFallRate * k * k), values[i]);
        }
        m_holds[i] = std::min(m_holds[i] + 1, kMaxHoldCount);
    }
}

bool SpecAnVis::Draw(GdiplusGfxLayer& g, int x, int y, int width, int height)
{
    // A bar count of 0 or below is rejected here because the layout below divides by it.
    if (!IsDrawable(width, height) || m_barCount <= 0)
        return true;
    const std::vector<float> values = Columns(m_source(), m_barCount, &Magnitude);
    Smooth(values);

    const int markerBand = Round(height * m_markerFraction);
    const int barSpace = height - markerBand;
    // Height 100 with a fraction of 0.05 gives a marker band of 5 and a bar space of 95. Width 200
    // with 20 bars gives a step of 10: bars 8 pixels wide, 2 apart, each starting at x + 10i + 1.
    const int barStep = Round(static_cast<float>(width) / m_barCount);
    // The product is taken in long long so that i × width cannot overflow int.
    auto left = [&](int i) { return x + static_cast<int>(static_cast<long long>(i) * width / m_barCount) + 1; };
    for (int i = 0; i < m_barCount; ++i) {
        // Each bar copies, from x 0 of the picture, the rows that end at the bar space's bottom,
        // so a taller bar uncovers more of the picture's lower part.
        const int barHeight = Round(barSpace * Unit(m_shown[static_cast<std::size_t>(i)]));
        if (barHeight > 0 && barStep > kBarGap)
            m_image.DrawPart(g, {0, barSpace - barHeight, barStep, barHeight},
                             {left(i), y + height - barHeight, barStep - kBarGap, barHeight});
    }

    // Peaks follow the raw column values rather than the smoothed bars. They are updated before
    // the markers, so each marker shows this draw's peak.
    UpdatePeaks(values);
    // A fraction that rounds to 0 still gives one-pixel markers.
    const int markerHeight = std::max(markerBand, kMinMarkerHeight);
    const int markerStep = width / m_barCount;
    if (markerStep <= kBarGap)
        return true;
    for (int i = 0; i < m_barCount; ++i) {
        // The marker sits on top of the peak height: a peak of 0.5 over a bar space of 95 rounds
        // to 48, so with a marker of 5 the top is y + 100 − 48 − 5 = y + 47.
        const int top = y + height - Round(barSpace * Unit(m_peaks[static_cast<std::size_t>(i)])) - markerHeight;
        g.FillRect({left(i), top, markerStep - kBarGap, markerHeight}, *m_markerColour);
    }
    return true;
}

OScopeCurtain::OScopeCurtain(TiXmlElement* element, const VectorSource& source)
    : VisBase(element), m_palette(MakePalette(kDefaultPaletteColour, kCurtainRamp)), m_source(source)
{
    Orv::ConnectXMLLoader(element, this, &OScopeCurtain::LoadColour);
}

OScopeCurtain::~OScopeCurtain() = default;

bool OScopeCurtain::LoadColour(TiXmlElement* element)
{
    m_palette = ReadPalette(*this, element, kCurtainRamp);
    return true;
}

bool OScopeCurtain::Draw(GdiplusGfxLayer& g, int x, int y, int width, int height)
{
    if (!IsDrawable(width, height))
        return true;
    const std::vector<float> v = Columns(m_source(), width, &Magnitude);
    const float half = height * 0.5f;
    for (int i = 0; i < width; ++i) {
        const float value = std::fabs(v[static_cast<std::size_t>(i)]);
        // Height 100 and a value of 0.5 give a = 25 + 50 = 75, so the stroke runs from y + 25 to y
        // + 75 around the middle.
        const int a = static_cast<int>(std::lround(half * value)) + height / 2;
        g.DrawLine(PalettePen(m_palette, value), {x + i, y + height - a}, {x + i, y + a});
    }
    return true;
}

TopdownRedraw::TopdownRedraw(TiXmlElement* element, const VectorSource& source)
    : VisBase(element), m_palette(MakePalette(kDefaultPaletteColour, kWaterfallRamp)), m_source(source),
      m_rows(kRows, std::vector<float>(1, 0.0f))
{
    Orv::ConnectXMLLoader(element, this, &TopdownRedraw::LoadColour);
}

TopdownRedraw::~TopdownRedraw() = default;

bool TopdownRedraw::LoadColour(TiXmlElement* element)
{
    m_palette = ReadPalette(*this, element, kWaterfallRamp);
    return true;
}

bool TopdownRedraw::Resize(int width, int height)
{
    m_layoutNeeded = true;
    return VisBase::Resize(width, height);
}

bool TopdownRedraw::Draw(GdiplusGfxLayer& g, int x, int y, int width, int height)
{
    if (!IsDrawable(width, height))
        return true;
    if (m_layoutNeeded) {
        // Height 160 gives rows 10 pixels high. Anything under 16 pixels gives 1-pixel rows.
        m_rowHeight = std::max(kMinRowHeight, height / static_cast<float>(kRows));
        for (std::vector<float>& row : m_rows)
            row = Columns(row, width, &Magnitude);
        m_layoutNeeded = false;
    }
    m_rows[m_cursor] = Columns(m_source(), width, &Magnitude);
    // The newest row goes at the cursor, which then moves on. The cursor therefore always points
    // at the oldest row.
    m_cursor = (m_cursor + 1) % m_rows.size();

    int bottom = y + height;
    float top = static_cast<float>(bottom);
    // Drawn oldest first from the bottom upwards, so the newest row lands at the top.
    for (std::size_t n = 0; n < m_rows.size(); ++n) {
        const std::vector<float>& row = m_rows[(m_cursor + n) % m_rows.size()];   // oldest first
        top -= m_rowHeight;
        // The top is carried as a float and each row is rounded from it, so fractional row heights
        // add up without drift. With 2.5 the rows are 3, 2, 3, 2… pixels high.
        const int rowTop = static_cast<int>(std::lround(top));
        // Rows keep the width of the last layout. If a draw's width differs without a Resize, only
        // the columns the two share are drawn.
        const int columns = std::min(width, static_cast<int>(row.size()));
        for (int i = 0; i < columns; ++i)
            g.DrawLine(PalettePen(m_palette, std::fabs(row[static_cast<std::size_t>(i)])), {x + i, bottom}, {x + i, rowTop});
        bottom = rowTop;
    }
    return true;
}
