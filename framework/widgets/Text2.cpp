/*
 * A wrapping label built on Text: its loader adds an optional "MaxWidth" and never fails, Draw
 * centres the wrapped block vertically for every alignment, and SizeToText sizes the label from
 * the measured text plus a margin.
 */
#include "framework/widgets/Text2.h"

namespace Orv {

namespace {

constexpr int kWholeText = -1;
constexpr int kSizeMargin = 5;  // pixels added to the measured text each way

} // namespace

Text2::Text2(TiXmlElement* element) : Text(element)
{
    ConnectXMLLoader(element, this, &Text2::LoadFromXML);
}

Text2::~Text2() = default;

bool Text2::LoadFromXML(TiXmlElement* element)
{
    // A missing attribute leaves -1, so there is no maximum width.
    GetAttribute(m_maxWidth, element, "MaxWidth", false);
    return true;
}

bool Text2::Draw(GdiplusGfxLayer& g)
{
    RefreshFont();
    const boost::shared_ptr<GdiplusGfxLayer::Font> font = GetFont();
    if (!font)
        return false;
    const std::string& text = GetTextConst();
    int offset = 0;
    if (!text.empty()) {
        // A negative width measures in the font's own unbounded box.
        const GdiplusGfxLayer::Rect block =
            font->MeasureRange(text, kWholeText, kWholeText, static_cast<float>(m_maxWidth));
        // Integer halves: a 60-pixel label with a 33-pixel block gets 30 - 16 = 14; empty text
        // draws at the top.
        offset = GetHeight() / 2 - block.height / 2;
    }
    const GdiplusGfxLayer::Color& colour = IsSelected() ? GetSelectedColor() : GetColor();
    // The alignment value is converted by number, not through the Near, Center and Far choice
    // Text::Draw makes.
    return g.DrawStringInRect(*font, text, colour,
                              RectF{static_cast<float>(GetX()), static_cast<float>(GetY() + offset),
                                    static_cast<float>(GetWidth()), static_cast<float>(GetHeight())},
                              static_cast<GdiplusGfxLayer::StringAlignment>(GetAlignment()),
                              GdiplusGfxLayer::StringTrimming::None);
}

void Text2::SizeToText()
{
    const boost::shared_ptr<GdiplusGfxLayer::Font> font = GetFont();
    if (!font)
        return;
    const std::string& text = GetTextConst();
    if (m_maxWidth < 0) {
        const GdiplusGfxLayer::Rect line = font->MeasureString(text);
        Resize(line.x + line.width + kSizeMargin, line.y + line.height + kSizeMargin);
        return;
    }
    const GdiplusGfxLayer::Rect block =
        font->MeasureRange(text, kWholeText, kWholeText, static_cast<float>(m_maxWidth));
    // The maximum width itself, with no margin: a width of 200 and a block at 0 that is 48 high
    // gives 200 by 53.
    Resize(m_maxWidth, block.y + block.height + kSizeMargin);
}

} // namespace Orv
