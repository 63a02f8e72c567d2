/*
 * Loads a label's stretch flag, alignment, string, font and two colours from XML, then draws the
 * string in that font into the label's rectangle. Resizing marks the font for a rebuild and, for a
 * stretchable label with a host window object, rebuilds it at once. Draw calls RefreshFont first,
 * so a rebuild put off for lack of a host happens at the next paint, against the host or the
 * window. Each rebuild replaces the shared font with a new one of the same family, size and style.
 */
#include "framework/widgets/Text.h"

#include <boost/make_shared.hpp>

namespace Orv {

namespace {

constexpr int kMeasureWholeText = -1;

} // namespace

Text::Text(TiXmlElement* element) : GridLayout(element, true)
{
    ConnectXMLLoader(element, this, &Text::LoadFromXML);
}

Text::~Text() = default;

bool Text::LoadFromXML(TiXmlElement* element)
{
    int stretchable = 0;
    // A stretchable label needs the attribute read and nonzero; otherwise the flag stays false.
    m_stretchable = GetAttribute(stretchable, element, "Stretchable", true) && stretchable != 0;

    std::string alignment;
    GetAttribute(alignment, element, "Alignment", false);
    // Only the exact value "Centered" centres; any other value, or none, gives Left.
    m_alignment = alignment == "Centered" ? Centered : Left;

    if (!GetAttribute(m_text, element, "Text", true))
        return false;
    boost::shared_ptr<GdiplusGfxLayer::Font> font;
    // Without a font, Draw returns false and SizeToText does nothing; the font's conversion is
    // kept so each rebuild reuses it.
    if (GetAttribute(font, element, "Font", true) && font) {
        m_font = font;
        m_fontConversion = font->GetConversion();
    }
    if (!GetAttribute(m_colour, element, "Color", true))
        return false;
    return GetAttribute(m_selectedColour, element, "SelectedColor", true);
}

void Text::RebuildFont(GuiObject* reference)
{
    m_font = boost::make_shared<GdiplusGfxLayer::Font>(m_font->GetFamily(), m_font->GetSize(), m_font->GetStyle(),
                                                       m_fontConversion, reference);
    m_fontNeedsRebuild = false;
}

void Text::RefreshFont()
{
    if (!m_stretchable || !m_fontNeedsRebuild || !m_font)
        return;
    GuiObject* reference = GetHostWindowObject();
    // With neither window, the flag stays set and the next call tries again.
    if (!reference)
        reference = GetWindow();
    if (reference)
        RebuildFont(reference);
}

bool Text::Resize(int width, int height)
{
    m_fontNeedsRebuild = true;
    if (m_stretchable && m_font)
        if (GuiObject* host = GetHostWindowObject())
            RebuildFont(host);
    return GridLayout::Resize(width, height);
}

bool Text::Draw(GdiplusGfxLayer& g)
{
    RefreshFont();
    if (GetWidth() == 0 || GetHeight() == 0 || !m_font)
        return false;
    const GdiplusGfxLayer::Rect bounds =
        m_font->MeasureRange(m_text, kMeasureWholeText, kMeasureWholeText, static_cast<float>(GetWidth()));
    // Only centred text uses this: a 40-pixel label with a 16-pixel block gets 20 - 8 = 12.
    const int offset = GetHeight() / 2 - bounds.height / 2;

    int top = GetY();
    GdiplusGfxLayer::StringAlignment alignment = GdiplusGfxLayer::StringAlignment::Near;
    if (m_alignment == Centered) {
        alignment = GdiplusGfxLayer::StringAlignment::Center;
        top += offset;
    } else if (m_alignment == Right) {
        alignment = GdiplusGfxLayer::StringAlignment::Far;
    }
    const GdiplusGfxLayer::Color& colour = IsSelected() ? *m_selectedColour : *m_colour;
    return g.DrawStringInRect(*m_font, m_text, colour,
                              RectF{static_cast<float>(GetX()), static_cast<float>(top),
                                    static_cast<float>(GetWidth()), static_cast<float>(GetHeight())},
                              alignment, GdiplusGfxLayer::StringTrimming::None);
}

void Text::SetText(const std::string& text)
{
    m_text = text;
    Redraw();
}

void Text::SizeToText()
{
    if (!m_font)
        return;
    const GdiplusGfxLayer::Rect measured = m_font->MeasureString(m_text);
    Resize(measured.width + 1, measured.height + 1);
}

void Text::FitToContent()
{
    GuiObject::FitToContent();
    SizeToText();
    SetAutoSized(true);
}

} // namespace Orv
