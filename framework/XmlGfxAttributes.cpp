/*
 * Reads the graphics layer's colour and font from XML for XMLLoadSave. A colour is comma-separated
 * text that ParseColor splits into exactly four integers, and the shared-pointer overload of
 * ConvertAttributeText only wraps ParseColor's result. A font is a child element rather than an
 * attribute: GetAttribute finds it by tag and hands it to ReadFont, which builds the font from
 * that element's own attributes.
 */
#include "framework/XmlGfxAttributes.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace {
constexpr int kColourFields = 4;
} // namespace

// When no comma is left, find returns npos, which min clamps to the text size. The last field
// therefore ends there, and start becomes size + 1, which ends the loop. For example,
// "255,0,0,128" yields four fields. Empty text yields none and fails. "1,,2,3,4" skips the empty
// field and succeeds.
bool ParseColor(const std::string& text, GdiplusGfxLayer::Color& out)
{
    int numbers[kColourFields];
    int count = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start) {
            // More numbers than a colour holds is as wrong as fewer.
            if (count == kColourFields)
                return false;
            numbers[count] = 0;
            ConvertAttributeText(text.substr(start, comma - start), numbers[count]);
            ++count;
        }
        start = comma + 1;
    }
    if (count != kColourFields)
        return false;
    // Alpha is the first argument, taken from the fourth field. For example, "255,0,0,128" becomes
    // Color(128, 255, 0, 0).
    out = GdiplusGfxLayer::Color(numbers[3], numbers[0], numbers[1], numbers[2]);
    return true;
}

bool ConvertAttributeText(const std::string& text, boost::shared_ptr<GdiplusGfxLayer::Color>& out)
{
    GdiplusGfxLayer::Color colour;
    if (!ParseColor(text, colour))
        return false;
    out = boost::make_shared<GdiplusGfxLayer::Color>(colour);
    return true;
}

template <>
bool XMLLoadSave::GetAttribute(boost::shared_ptr<GdiplusGfxLayer::Font>& out, TiXmlElement* element,
                               const std::string& name, bool required)
{
    if (!HasChild(element, name)) {
        if (required)
            ReportXMLError(element, name);
        return false;
    }
    return ReadFont(out, GetChild(element, name));
}

// A missing required attribute is reported by GetAttribute, and the font is still built from the
// defaults. A "Conversion" that is absent or unrecognised leaves PercentOfHeight.
template <>
bool XMLLoadSave::ReadFont(boost::shared_ptr<GdiplusGfxLayer::Font>& out, TiXmlElement* element)
{
    std::string family;
    float size = 0;
    FontStyle style = FontStyleRegular;
    GetAttribute(family, element, "Family", true);
    GetAttribute(size, element, "Size", true);
    GetAttribute(style, element, "Style", true);
    std::string conversionText;
    int conversion = GdiplusGfxLayer::Font::PercentOfHeight;
    if (GetAttribute(conversionText, element, "Conversion", false)) {
        if (conversionText == "Point")
            conversion = GdiplusGfxLayer::Font::Pixels;
        else if (conversionText == "Width")
            conversion = GdiplusGfxLayer::Font::PercentOfWidth;
    }
    out = boost::make_shared<GdiplusGfxLayer::Font>(family, size, style, conversion, nullptr);
    return true;
}
