/*
 * Draws a tuning meter whose range, labels and font are rebuilt only when needed. Each Draw reads
 * the value and centre sources and records them for HasNewPicture. It runs Layout only after
 * Resize or when the centre changes; Layout asks m_policy for the range, builds the label texts
 * and a pixel-sized font, and gives the area below the label band to the meter base through
 * SetGeometry. Background, labels and scale go through m_staticLayer when the background is opaque
 * and are painted directly otherwise. The moving part is drawn last, on every paint.
 */
#include "vis/MeterVis.h"

#include "framework/xml/XMLLoadSave.h"

#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A centre that is not a number must not force a new layout at every paint.
bool SameCentre(float a, float b)
{
    // a == b alone is false for two NaNs, so a NaN centre would never match the stored one.
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The decimal text of trunc(value); empty where that is no int (a degenerate range).
std::string TruncatedText(float value)
{
    // The negated test also rejects NaN, since every comparison with NaN is false; 3e9 gives ""
    // because it exceeds int's range, and -12.7 gives "-12" because the cast truncates toward
    // zero.
    if (!(std::fabs(value) < static_cast<float>(std::numeric_limits<int>::max())))
        return std::string();
    return boost::lexical_cast<std::string>(static_cast<int>(value));
}

} // namespace

// The Policy base is default-constructed, but GetRange and GetUnit are always called on m_policy,
// the copy of the policy argument; LoadMeter is connected to the element's loading.
template <class V, class C, class P, class M>
MeterVis<V, C, P, M>::MeterVis(TiXmlElement* element, const V& value, const C& centre, const P& policy)
    : VisBase(element), P(), M(element, value), m_policy(policy), m_centreSource(centre), m_valueSource(value)
{
    Orv::ConnectXMLLoader(element, this, &MeterVis::LoadMeter);
}

template <class V, class C, class P, class M>
MeterVis<V, C, P, M>::~MeterVis() = default;

template <class V, class C, class P, class M>
bool MeterVis<V, C, P, M>::LoadMeter(TiXmlElement* element)
{
    GetAttribute(m_backColour, element, "BackColor", true);
    // Height, Font and Color are read from the "Labels" child; m_labelHeight is the fraction of
    // the display height that Layout turns into pixels.
    TiXmlElement* labels = GetChild(element, "Labels");
    GetAttribute(m_labelHeight, labels, "Height", true);
    GetAttribute(m_labelFont, labels, "Font", true);
    GetAttribute(m_labelColour, labels, "Color", true);
    return true;
}

template <class V, class C, class P, class M>
bool MeterVis<V, C, P, M>::Resize(int width, int height)
{
    // Layout needs a graphics layer, so Resize only flags it; the next Draw rebuilds with the new
    // size.
    m_layoutNeeded = true;
    return VisBase::Resize(width, height);
}

template <class V, class C, class P, class M>
bool MeterVis<V, C, P, M>::Draw(GdiplusGfxLayer& g, int x, int y, int width, int height)
{
    // Returning early leaves m_drawn unchanged, so HasNewPicture keeps asking for a paint.
    if (!IsDrawable(width, height))
        return true;
    // The centre is read once so that the comparison, the stored m_centre and the range all come
    // from the same value.
    const float c = m_centreSource();
    m_drawn = true;
    m_drawnValue = m_valueSource();
    m_drawnCentre = c;
    if (m_layoutNeeded || !SameCentre(c, m_centre)) {
        m_centre = c;
        // GetRange writes m_lower and m_upper for the centre, and Layout then turns them into the
        // side labels.
        m_policy.GetRange(c, m_lower, m_upper);
        Layout(g, x, y, width, height);
        m_layoutNeeded = false;
        // The cached background, labels and scale belong to the old layout, so the next Paint must
        // redraw them.
        m_staticLayer.Invalidate();
    }
    const GdiplusGfxLayer::Rect rect{x, y, width, height};
    // rect is captured by reference, which holds because the lambda is only called within this
    // Draw.
    const auto drawStatic = [this, &rect](GdiplusGfxLayer& layer) {
        layer.FillRect(rect, *m_backColour);
        DrawLabels(layer);
        M::DrawScale(layer);
    };
    // A background that lets the skin through would be blended twice over when copied.
    constexpr int kOpaque = 255;
    // Only a fully opaque background goes through the static layer; otherwise background, labels
    // and scale are redrawn on every paint.
    if (m_backColour->alpha >= kOpaque)
        m_staticLayer.Paint(g, rect, drawStatic);
    else
        drawStatic(g);
    // The moving part is drawn after the static content so that it lies on top.
    M::DrawMoving(g);
    return true;
}

template <class V, class C, class P, class M>
bool MeterVis<V, C, P, M>::HasNewPicture()
{
    // Compared as stored: a value that is not a number stays the same picture.
    const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // The sources are read afresh and compared bit for bit, so -0.0 and 0.0 count as different
    // pictures, while the same NaN bits count as the same picture.
    return !m_drawn || m_layoutNeeded || !same(m_valueSource(), m_drawnValue) || !same(m_centreSource(), m_drawnCentre);
}

template <class V, class C, class P, class M>
void MeterVis<V, C, P, M>::Layout(GdiplusGfxLayer& g, int x, int y, int width, int height)
{
    // The fraction is truncated to pixels: a height of 100 and a fraction of 0.2 give a 20-pixel
    // band, and the meter gets y + 20 and a height of 80.
    const int labelHeight = static_cast<int>(static_cast<float>(height) * m_labelHeight);
    m_labelX = static_cast<float>(x);
    m_labelY = static_cast<float>(y);
    m_labelWidth = static_cast<float>(width);
    m_labelHeightPixels = static_cast<float>(labelHeight);
    // With two decimals, 440 reads "440.00"; a NaN or infinite centre leaves the middle label
    // empty.
    m_centreLabel = std::isfinite(m_centre) ? (boost::format("%0.2f") % m_centre).str() : std::string();
    // The unit is appended only to non-empty text, so an out-of-range end shows nothing at all; an
    // upper end of 452.3 reads "452" followed by the unit.
    m_rightLabel = TruncatedText(m_upper);
    if (!m_rightLabel.empty())
        m_rightLabel += m_policy.GetUnit();
    m_leftLabel = TruncatedText(m_lower);
    if (!m_leftLabel.empty())
        m_leftLabel += m_policy.GetUnit();
    // A band of no height keeps the old font: there is nothing to size it to. Sized in pixels: a
    // share of the main window's height would read as a bare number before that window exists.
    if (labelHeight > 0 && g.GetHeight() > 0)
        m_labelFont = boost::shared_ptr<GdiplusGfxLayer::Font>(new GdiplusGfxLayer::Font(
            m_labelFont->GetFamily(), static_cast<float>(labelHeight), m_labelFont->GetStyle(),
            GdiplusGfxLayer::Font::Pixels, nullptr));
    // The meter gets the area below the label band, which is the full area when the band has no
    // height.
    M::SetGeometry(x, y + labelHeight, width, height - labelHeight);
}

template <class V, class C, class P, class M>
void MeterVis<V, C, P, M>::SetSideLabels(const std::string& left, const std::string& right)
{
    // These overwrite the texts that Layout built, so they must be called after Layout.
    m_leftLabel = left;
    m_rightLabel = right;
}

template <class V, class C, class P, class M>
void MeterVis<V, C, P, M>::DrawLabels(GdiplusGfxLayer& g)
{
    // No band means no labels, whatever the texts hold.
    if (m_labelHeightPixels <= 0)
        return;
    const int lx = static_cast<int>(m_labelX);
    const int ly = static_cast<int>(m_labelY);
    const int lw = static_cast<int>(m_labelWidth);
    auto draw = [&](const std::string& text, auto leftEdge) {
        if (text.empty())
            return;
        // The measured box's offsets are subtracted so that the box, not the text origin, lands at
        // the chosen left edge and at ly.
        const GdiplusGfxLayer::Rect box = m_labelFont->MeasureRange(text, -1, -1, -1);
        g.DrawString(*m_labelFont, text, *m_labelColour, static_cast<float>(leftEdge(box.width) - box.x),
                     static_cast<float>(ly - box.y));
    };
    draw(m_leftLabel, [&](int) { return lx; });
    // With lx 0, lw 200 and a text 40 wide, the centre label starts at 80 and the right label at
    // 160.
    draw(m_centreLabel, [&](int bw) { return lx + lw / 2 - bw / 2; });
    draw(m_rightLabel, [&](int bw) { return lx + lw - bw; });
}

template <class V, class C, class P, class M>
SimpleMeterVis<V, C, P, M>::~SimpleMeterVis() = default;

template <class V, class C, class P, class M>
void SimpleMeterVis<V, C, P, M>::Layout(GdiplusGfxLayer& g, int x, int y, int width, int height)
{
    // The base Layout sets the side labels first, so overwriting them has to come after it.
    MeterVis<V, C, P, M>::Layout(g, x, y, width, height);
    const std::string& unit = this->GetPolicy().GetUnit();
    this->SetSideLabels("-" + unit, "+" + unit);
}

// The member definitions live in this file, so only these eight combinations are available to
// other files.
template class MeterVis<FloatSource, FloatSource, HertzPolicy, AnalogMeter<FloatSource>>;
template class MeterVis<FloatSource, FloatSource, CentsPolicy, AnalogMeter<FloatSource>>;
template class MeterVis<FloatSource, FloatSource, HertzPolicy, LogMeter<FloatSource>>;
template class MeterVis<FloatSource, FloatSource, CentsPolicy, LogMeter<FloatSource>>;
template class SimpleMeterVis<FloatSource, FloatSource, HertzPolicy, AnalogMeter<FloatSource>>;
template class SimpleMeterVis<FloatSource, FloatSource, CentsPolicy, AnalogMeter<FloatSource>>;
template class SimpleMeterVis<FloatSource, FloatSource, HertzPolicy, LogMeter<FloatSource>>;
template class SimpleMeterVis<FloatSource, FloatSource, CentsPolicy, LogMeter<FloatSource>>;
