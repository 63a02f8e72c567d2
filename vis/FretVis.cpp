/*
 * Draws a tuning strip: an axis across the middle, a thin mark and alternating label for each
 * reference frequency, and a wider marker for the frequency the source reports now. GetAxis
 * derives one linear axis from the sorted entries, and Draw maps every entry and the marker
 * through it, alternating labels top and bottom in ascending frequency order. The constructor
 * reads all colours and the label font and builds the axis pen once, before any draw.
 */
#include "vis/FretVis.h"

#include "framework/Round.h"
#include "framework/xml/XMLLoadSave.h"
#include "model/NoteStore.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kAxisPenWidth = 2.0f;
constexpr float kLabelPercentOfHeight = 20.0f;
constexpr float kMarginFraction = 0.1f;
// The axis of a single note at 0 Hz would have no span: it gets 1 Hz around the note instead.
constexpr float kFallbackSpan = 1.0f;

} // namespace

template <class F>
FretVis<F>::FretVis(TiXmlElement* element, const F& frequency) : VisBase(element), m_frequency(frequency)
{
    TiXmlElement* labels = GetChild(element, "Labels");
    GetAttribute(m_labelFont, labels, "Font", true);
    GetAttribute(m_labelColour, labels, "Color", true);
    GetAttribute(m_analogColour, GetChild(element, "Analog"), "Color", true);
    GetAttribute(m_mainColour, GetChild(element, "Main"), "Color", true);
    m_axisPen.reset(new GdiplusGfxLayer::Pen(*m_mainColour, kAxisPenWidth));
}

template <class F>
FretVis<F>::~FretVis() = default;

template <class F>
std::string FretVis<F>::GetCaption() const
{
    return "Fret";
}

template <class F>
void FretVis<F>::AddEntry(const Note& note)
{
    // Not-a-number keys would break the map's order.
    if (std::isfinite(note.Frequency))
        m_entries.insert({note.Frequency, note.Name});
}

template <class F>
bool FretVis<F>::GetAxis(float& lo, float& span) const
{
    if (m_entries.empty())
        return false;
    const float fmin = m_entries.begin()->first;
    const float fmax = m_entries.rbegin()->first;
    if (m_entries.size() == 1) {
        // A single note sits in the middle of an axis from half to one and a half times its
        // frequency: 200 Hz gives lo 100 and span 200.
        lo = fmin * 0.5f;
        span = fmin;
    } else {
        const float margin = (fmax - fmin) * kMarginFraction;
        // A tenth of the range is spared on each side, but the axis never starts below 0 Hz: notes
        // at 80 and 330 Hz give margin 25, lo 55, span 300.
        lo = std::max(0.0f, fmin - margin);
        span = fmax + margin - lo;
    }
    // Catches a single note at 0 Hz and a span that overflowed, so callers can divide by the span.
    if (!(span > 0.0f) || !std::isfinite(span)) {
        lo = fmin - kFallbackSpan * 0.5f;
        span = kFallbackSpan;
    }
    return true;
}

template <class F>
bool FretVis<F>::Draw(GdiplusGfxLayer& g, int x, int y, int width, int height)
{
    if (!IsDrawable(width, height))
        return true;
    g.DrawLine(*m_axisPen, {x, y + height / 2}, {x + width, y + height / 2});
    float lo = 0;
    float span = 0;
    if (!GetAxis(lo, span))
        return true;
    // Widths in pixels: the marker is 2% of the width and each mark 1%, falling back to 1 pixel on
    // strips narrower than 25 and 50 pixels respectively.
    const int markerWidth = width < 25 ? 1 : Round(static_cast<float>(width) * 0.02f);
    const int entryWidth = width < 50 ? 1 : Round(static_cast<float>(width) * 0.01f);
    const float w = static_cast<float>(width);

    bool atBottom = false;
    for (const auto& [frequency, name] : m_entries) {
        const int pos = Round((frequency - lo) * (1.0f / span) * w);
        const int cx = x + pos - 1;
        g.FillRect({cx - entryWidth / 2, y + height / 3, entryWidth, height - 2 * (height / 3)}, *m_analogColour);
        DrawLabel(g, x, y, width, height, cx, name, atBottom);
        atBottom = !atBottom;
    }

    float v = m_frequency();
    if (!(v >= lo))   // below the axis, no pitch, or not a number: at the start
        v = lo;
    // Beyond the axis the marker stays at its end rather than overflowing into other objects.
    const float pos = std::min((v - lo) / span * w, w);
    g.FillRect({x + Round(pos) - markerWidth / 2, y + height / 4, markerWidth, height - 2 * (height / 4)},
               *m_mainColour);
    return true;
}

template <class F>
void FretVis<F>::DrawLabel(GdiplusGfxLayer& g, int, int y, int, int height, int centreX, const std::string& text,
                           bool atBottom)
{
    if (g.GetHeight() <= 0)
        return;
    // The font is rebuilt for each label so its pixel size follows the strip height: a 60-pixel
    // strip gives 12-pixel text, in the configured family and style.
    m_labelFont.reset(new GdiplusGfxLayer::Font(
        m_labelFont->GetFamily(), kLabelPercentOfHeight * 0.01f * static_cast<float>(height),
        m_labelFont->GetStyle(), GdiplusGfxLayer::Font::Pixels, nullptr));
    const GdiplusGfxLayer::Rect box = m_labelFont->MeasureRange(text, -1, -1, -1);
    const int top = atBottom ? y + height - box.height : y;
    g.DrawString(*m_labelFont, text, *m_labelColour, static_cast<float>(centreX - box.width / 2),
                 static_cast<float>(top));
}

template class FretVis<FloatSource>;
