/*
 * Draws the input level as a gradient bar between two rules and registers the display under its
 * XML type name. The level comes from a source function, by default the latest captured samples
 * measured with AudioIO's input gain; BarWidth turns it into pixels, and Draw records the width
 * and bar width so HasNewPicture can tell whether a repaint would differ.
 */
#include "vis/GradientVis.h"

#include "audio/AnalysisEngine.h"
#include "audio/AudioIO.h"
#include "audio/SampleBuffer.h"
#include "framework/GlobalObjectFactory.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kRuleWidth = 1.0f;
constexpr float kFullScale = 1.0f;

float CapturedLevel()
{
    const std::vector<float> samples = SampleBufferInstance().GetSamples();
    return static_cast<float>(InputLevel(samples, static_cast<float>(AudioIOInstance().GetInputGain())));
}
} // namespace

const char* const GradientVis::kTypeName = "ThresholdVis";

GradientVis::GradientVis(TiXmlElement* element) : GradientVis(element, &CapturedLevel) {}

GradientVis::GradientVis(TiXmlElement* element, const FloatSource& level) : VisBase(element), m_level(level)
{
    Orv::ConnectXMLLoader(element, this, &GradientVis::LoadColours);
}

GradientVis::~GradientVis() = default;

bool GradientVis::LoadColours(TiXmlElement* element)
{
    GetAttribute(m_lowColour, element, "ColorLow", true);
    GetAttribute(m_highColour, element, "ColorHigh", true);
    // Both rules use the high colour at a fixed one-pixel width.
    m_rulePen = boost::shared_ptr<GdiplusGfxLayer::Pen>(new GdiplusGfxLayer::Pen(*m_highColour, kRuleWidth));
    SetTypeName(kTypeName);
    return true;
}

int GradientVis::BarWidth(int width) const
{
    float level = m_level();
    // Infinity and levels at or above full scale fill the width; for width 200 a level of 0.3
    // gives a 60-pixel bar.
    if (!(level < kFullScale))
        level = std::isnan(level) ? 0.0f : kFullScale;   // not a number: no trustworthy level
    // The test comes before the rounding: the width of minus infinity is undefined.
    if (!(level > 0.0f))
        return 0;
    return std::max(static_cast<int>(std::lround(width * level)), 0);
}

bool GradientVis::Draw(GdiplusGfxLayer& g, int x, int y, int width, int height)
{
    if (!IsDrawable(width, height))
        return true;
    const int barWidth = BarWidth(width);
    m_drawnWidth = width;
    m_drawnBarWidth = barWidth;
    g.DrawLine(*m_rulePen, {x, y}, {x + width, y});
    g.DrawLine(*m_rulePen, {x, y + height}, {x + width, y + height});
    if (barWidth > 0)
        g.GradientFill({x, y, barWidth, height}, *m_lowColour, *m_highColour);
    return true;
}

bool GradientVis::HasNewPicture()
{
    // Before the first draw there is no width to compare with, so a new picture is reported.
    return !m_drawnWidth || BarWidth(*m_drawnWidth) != m_drawnBarWidth;
}

void RegisterThresholdVis()
{
    Orv::RegisterClass<GradientVis>(GradientVis::kTypeName, "",
                                    [](TiXmlElement* element) { return new GradientVis(element); });
}
