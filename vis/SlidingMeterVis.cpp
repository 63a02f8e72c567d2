/*
 * A comb of scale lines that slides with the measured frequency, as a template whose only compiled
 * form is the explicit instantiation at the end. The loader reads colours, label settings and
 * scale geometry. Resize only sets a flag, and the next Draw runs Layout to rebuild the label
 * font, the inset scale rectangle and the ring of line profiles. Each Draw then finds the
 * frequency's nearest note in AppConfig's note table and turns the frequency into a phase. It
 * walks the ring across the scale from that phase and records where ring position 0 (the note
 * mark) falls. DrawLabels then names those marks, outwards from the one nearest the middle.
 */
#include "vis/SlidingMeterVis.h"

#include "framework/xml/XMLLoadSave.h"
#include "model/AppConfig.h"
#include "vis/LogMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr float kMinimumLineWidth = 1.0f;

} // namespace

template <class F, class S>
SlidingMeterVis<F, S>::SlidingMeterVis(TiXmlElement* element, const F& frequency, const S& second)
    : VisBase(element), m_frequency(frequency), m_second(second)
{
    Orv::ConnectXMLLoader(element, this, &SlidingMeterVis::LoadSlidingMeter);
}

template <class F, class S>
SlidingMeterVis<F, S>::~SlidingMeterVis() = default;

template <class F, class S>
bool SlidingMeterVis<F, S>::LoadSlidingMeter(TiXmlElement* element)
{
    GetAttribute(m_backColour, element, "BackColor", true);
    TiXmlElement* labels = GetChild(element, "Labels");
    GetAttribute(m_labelHeight, labels, "Height", true);
    GetAttribute(m_labelFont, labels, "Font", true);
    GetAttribute(m_labelColour, labels, "Color", true);
    TiXmlElement* scale = GetChild(element, "Scale");
    GetAttribute(m_scaleColour, scale, "ScaleColor", true);
    GetAttribute(m_midColour, scale, "MidColor", true);
    GetAttribute(m_centreColour, scale, "CenterColor", true);
    m_lineCount = ReadLineCount(*this, scale);
    GetAttribute(m_noteCount, scale, "NoteCount", true);
    // The line spacing divides by the note count.
    if (m_noteCount < 1)
        ReportXMLError(scale, "NoteCount");
    GetAttribute(m_centreWidth, scale, "CenterWidth", true);
    TiXmlElement* bar = GetChild(scale, "Bar");
    GetAttribute(m_minWidthFactor, bar, "MinWidth", true);
    GetAttribute(m_maxWidthFactor, bar, "MaxWidth", true);
    m_shape = ReadShapeHeights(*this, GetChild(scale, "Shape"));
    return true;
}

template <class F, class S>
bool SlidingMeterVis<F, S>::Resize(int width, int height)
{
    m_needsLayout = true;
    return VisBase::Resize(width, height);
}

template <class F, class S>
void SlidingMeterVis<F, S>::Layout(GdiplusGfxLayer& g, int x, int y, int width, int height)
{
    // Height 200 with a label height of 0.2 gives a 40-pixel band. The cast truncates.
    const int labelHeight = static_cast<int>(static_cast<float>(height) * m_labelHeight);
    m_labelX = static_cast<float>(x);
    m_labelY = static_cast<float>(y);
    m_labelWidth = static_cast<float>(width);
    m_labelBandHeight = static_cast<float>(labelHeight);
    // A band of no height keeps the old font: there is nothing to size it to. Sized in pixels: a
    // share of the main window's height would read as a bare number before that window exists.
    if (labelHeight > 0 && g.GetHeight() > 0)
        m_labelFont = boost::shared_ptr<GdiplusGfxLayer::Font>(new GdiplusGfxLayer::Font(
            m_labelFont->GetFamily(), static_cast<float>(labelHeight), m_labelFont->GetStyle(),
            GdiplusGfxLayer::Font::Pixels, nullptr));

    const float w = static_cast<float>(width);
    const float top = static_cast<float>(y + labelHeight);
    const float h = static_cast<float>(height - labelHeight);
    // Width 400, 4 notes and 5 lines give a unit of 20. A MinWidth of 0.1 then gives 2 and a
    // MaxWidth of 0.5 gives 10, each at least 1 pixel.
    const float lineUnit = w / (static_cast<float>(m_noteCount) * m_lineCount);
    m_minLineWidth = std::max(kMinimumLineWidth, lineUnit * m_minWidthFactor);
    m_maxLineWidth = std::max(kMinimumLineWidth, lineUnit * m_maxWidthFactor);
    // The scale is inset by the widest line on every side, so even the thickest round-capped line
    // stays inside the area: with the numbers above the scale starts at x + 10 and is 380 wide.
    m_scaleX = static_cast<float>(x) + m_maxLineWidth;
    m_scaleY = top + m_maxLineWidth;
    m_scaleWidth = w - 2 * m_maxLineWidth;
    m_scaleHeight = h - 2 * m_maxLineWidth;

    m_ring.clear();
    const float centreY = m_scaleY + m_scaleHeight * 0.5f;
    const float halfStep = m_scaleWidth / m_lineCount * 0.5f;
    // Ring entry 0 is the note mark, spanning the full scale height in the centre colour.
    m_ring.push_back({static_cast<int>(centreY - m_scaleHeight * 0.5f), static_cast<int>(centreY + m_scaleHeight * 0.5f),
                      m_centreColour});
    for (float i = 1.0f; i < m_lineCount + 1.0f; i += 1.0f) {
        const float lineHeight = InterpolateShape(m_shape, i / m_lineCount) * m_scaleHeight;
        // Lines whose half-step distance lies within CenterWidth of the scale width take the mid
        // colour, and the rest take the scale colour.
        const auto& colour = i * halfStep < m_centreWidth * m_scaleWidth ? m_midColour : m_scaleColour;
        m_ring.push_back({static_cast<int>(centreY - lineHeight * 0.5f), static_cast<int>(centreY + lineHeight * 0.5f),
                          colour});
    }
    for (std::size_t i = m_ring.size() - 1; i >= 1; --i)
        m_ring.push_back(m_ring[i]);
}

template <class F, class S>
float SlidingMeterVis<F, S>::Phase(float value, float previous, float nearest, float next)
{
    // Any value it cannot place between two distinct neighbours, and the next note itself, counts
    // as sitting on a note.
    if (!std::isfinite(value) || value == next || next - nearest == 0 || nearest - previous == 0 || value < previous ||
        value > next)
        return 0.0f;
    if (value <= nearest)
        return (value - previous) / (nearest - previous);
    return (value - nearest) / (next - nearest);
}

template <class F, class S>
float SlidingMeterVis<F, S>::LineWidth(float rel) const
{
    // d is one line spacing as a fraction of the scale. A line closer than that to the middle
    // grows linearly to the full width: with 11 lines and 4 notes, d is 1/44.
    const float d = 1.0f / (static_cast<float>(m_ring.size()) * static_cast<float>(m_noteCount));
    const float fromMiddle = std::fabs(rel - 0.5f);
    if (fromMiddle < d)
        return m_minLineWidth + (m_maxLineWidth - m_minLineWidth) * (1.0f - fromMiddle / d);
    return m_minLineWidth;
}

template <class F, class S>
bool SlidingMeterVis<F, S>::Draw(GdiplusGfxLayer& g, int x, int y, int width, int height)
{
    if (!IsDrawable(width, height))
        return true;
    if (m_needsLayout)
        Layout(g, x, y, width, height);
    m_needsLayout = false;
    g.FillRect({x, y, width, height}, *m_backColour);

    m_value = m_frequency();
    const OctaveLookup& notes = AppConfigInstance().NoteTable;
    float phase = 0.0f;
    if (const NoteTableEntry* nearest = notes.FindNearest(m_value))
        phase = Phase(m_value, notes.Previous(*nearest).Frequency, nearest->Frequency, notes.Next(*nearest).Frequency);

    m_marks.clear();
    const int ringLength = static_cast<int>(m_ring.size());
    // A scale width of 380 with 4 notes and 11 ring entries gives about 8.64 pixels between lines.
    const float spacing = m_scaleWidth / (static_cast<float>(m_noteCount) * static_cast<float>(ringLength));
    // A scale squeezed to nothing by its line widths has no lines: the walk below would not end.
    if (!(spacing > 0.0f))
        return true;
    // With an odd note count no mark stands in the middle on a note: shift the comb by half a
    // note so that the note being played does.
    if (m_noteCount % 2 != 0)
        phase = phase < 0.5f ? phase + 0.5f : phase - 0.5f;
    float p = static_cast<float>(ringLength) * phase;
    // k is the ring entry of the first line at or right of the scale's left edge. Phase 0.3 with
    // 11 entries gives p = 3.3 and k = 4, so the first line stands 0.7 spacings in.
    int k = static_cast<int>(std::ceil(p));
    if (k >= ringLength) {
        // Phase 0.99 gives p = 10.89 and k = 11, past the ring's end. It becomes p = −0.11 with
        // entry 0, so the mark stands 0.11 spacings in.
        p -= static_cast<float>(ringLength);
        k = 0;
    }
    const float right = m_scaleX + m_scaleWidth;
    const float first = (std::ceil(p) - p) * spacing + m_scaleX;
    // Each line from its own count: a running sum drifts by a pixel across the scale.
    for (int n = 0;; ++n) {
        const float lineX = first + static_cast<float>(n) * spacing;
        // Written negated so that a not-a-number position also ends the walk.
        if (!(lineX <= right))
            break;
        const int column = static_cast<int>(lineX);
        // Entry 0 is the note mark: its column is what DrawLabels names.
        if (k == 0)
            m_marks.push_back(column);
        const ScaleLine& line = m_ring[k];
        // The width depends on the line's place across the scale, so the thick lines stay at the
        // middle while the comb slides through.
        GdiplusGfxLayer::Pen pen(*line.colour, LineWidth((lineX - m_scaleX) / m_scaleWidth));
        pen.SetStartCap(GdiplusGfxLayer::LineCapRound);
        pen.SetEndCap(GdiplusGfxLayer::LineCapRound);
        g.DrawLine(pen, {column, line.top}, {column, line.bottom});
        if (++k >= ringLength)
            k = 0;
    }
    DrawLabels(g, m_value);
    return true;
}

template <class F, class S>
void SlidingMeterVis<F, S>::DrawLabels(GdiplusGfxLayer& g, float value)
{
    const OctaveLookup& notes = AppConfigInstance().NoteTable;
    const NoteTableEntry* nearest = notes.FindNearest(value);
    // No note to name (an empty table, no pitch far from every note): the comb stands unlabelled.
    if (!nearest || m_marks.empty() || m_labelBandHeight <= 0)
        return;
    // The scale's middle column. The mark closest to it takes the nearest note's name.
    const int middle = static_cast<int>(m_scaleWidth * 0.5f + m_scaleX);
    int best = 0;
    // Starting at the scale width lets any mark inside the scale win. If none is closer, the first
    // mark is named.
    int bestDistance = static_cast<int>(m_scaleWidth);
    for (std::size_t i = 0; i < m_marks.size(); ++i)
        if (std::abs(m_marks[i] - middle) < bestDistance) {
            bestDistance = std::abs(m_marks[i] - middle);
            best = static_cast<int>(i);
        }
    const int labelTop = static_cast<int>(m_labelY);
    auto draw = [&](int mark, const std::string& text) {
        const GdiplusGfxLayer::Rect box = m_labelFont->MeasureRange(text, -1, -1, -1);
        // Centred over the mark: half the measured width is taken off, and the box's offsets move
        // the text so that its measured top sits on the band's top.
        g.DrawString(*m_labelFont, text, *m_labelColour, static_cast<float>(mark - box.width / 2 - box.x),
                     static_cast<float>(labelTop - box.y));
    };
    draw(m_marks[best], nearest->Name);
    const NoteTableEntry* above = nearest;
    // Marks lie one note apart, so each step to the right takes the next note, and each step to
    // the left below takes the previous one.
    for (std::size_t i = best + 1; i < m_marks.size(); ++i) {
        above = &notes.Next(*above);
        draw(m_marks[i], above->Name);
    }
    const NoteTableEntry* below = nearest;
    for (int i = best - 1; i >= 0; --i) {
        below = &notes.Previous(*below);
        draw(m_marks[i], below->Name);
    }
}

// The member definitions live in this file, so only this pair of source types can be used from
// other files.
template class SlidingMeterVis<FloatSource, FloatSource>;
