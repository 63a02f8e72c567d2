#include "framework/GridVal.h"

#include "framework/xml/LogMessage.h"
#include "platform/CNumbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <tinyxml.h>

namespace Orv {

namespace {

// The class name that load wrappers record; GridVal is no registered type.
const std::string kGridValTypeName;

void SkipSpace(const std::string& text, std::size_t& cursor)
{
    while (cursor < text.size() && std::isspace(static_cast<unsigned char>(text[cursor])))
        ++cursor;
}

bool IsDigitAt(const std::string& text, std::size_t index)
{
    return index < text.size() && std::isdigit(static_cast<unsigned char>(text[index]));
}

// The number read includes an exponent ("1e2" is 100), so the cursor passes it too, or "1e2px"
// would end at the 'e' as a fraction of 100 and drop everything after it.
void SkipExponent(const std::string& text, std::size_t& cursor)
{
    if (cursor >= text.size() || (text[cursor] != 'e' && text[cursor] != 'E'))
        return;
    std::size_t digits = cursor + 1;
    if (digits < text.size() && (text[digits] == '+' || text[digits] == '-'))
        ++digits;
    if (!IsDigitAt(text, digits))
        return;
    while (IsDigitAt(text, digits))
        ++digits;
    cursor = digits;
}

// Six significant digits like "%g", but never in exponent form, which readers that stop at the
// 'e' would take for a fraction ("1.23457e+06px" for 1.23457).
std::string FormatWithoutExponent(double value)
{
    std::string text = FormatC("%g", value);
    if (text.find('e') == std::string::npos)
        return text;
    constexpr int kSignificantDigits = 6;
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    text = FormatC("%.*f", std::max(0, kSignificantDigits - 1 - exponent), value);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

} // namespace

GridVal::GridVal(float pixels, float fraction)
    : m_pixels(pixels), m_fraction(fraction)
{
}

GridVal::GridVal(const std::string& text)
{
    Parse(text);
}

GridVal::GridVal(TiXmlElement* element)
{
    LoadFromXML(element);
}

GridVal& GridVal::operator=(const GridVal& other)
{
    Assign(other);
    return *this;
}

void GridVal::Assign(const GridVal& other)
{
    XMLLoadSave::operator=(other);
    m_pixels = other.m_pixels;
    m_fraction = other.m_fraction;
}

float GridVal::Resolve(float size) const
{
    return size * m_fraction + m_pixels;
}

GridVal GridVal::operator+(const GridVal& other) const
{
    return GridVal(m_pixels + other.m_pixels, m_fraction + other.m_fraction);
}

GridVal GridVal::operator-(const GridVal& other) const
{
    return GridVal(m_pixels - other.m_pixels, m_fraction - other.m_fraction);
}

GridVal& GridVal::operator+=(const GridVal& other)
{
    m_pixels += other.m_pixels;
    m_fraction += other.m_fraction;
    return *this;
}

GridVal& GridVal::operator-=(const GridVal& other)
{
    m_pixels -= other.m_pixels;
    m_fraction -= other.m_fraction;
    return *this;
}

bool GridVal::operator==(const GridVal& other) const
{
    return m_pixels == other.m_pixels && m_fraction == other.m_fraction;
}

void GridVal::Parse(const std::string& text)
{
    m_pixels = 0;
    m_fraction = 0;
    std::size_t cursor = 0;
    float value = 0;
    Unit unit = Unit::Fraction;
    while (ParseTerm(text, cursor, value, unit)) {
        float& sum = unit == Unit::Pixels ? m_pixels : m_fraction;
        // Finite terms can add up to infinity, which is written back as "inf" and read as nothing.
        if (!std::isfinite(sum + value))
            return;
        sum += value;
    }
}

bool GridVal::IsInRange() const
{
    return std::fabs(m_pixels) <= kLargestPixels && std::fabs(m_fraction) <= kLargestFraction;
}

bool GridVal::ReadAttribute(XMLLoadSave& reader, TiXmlElement* element, const std::string& name, GridVal& out)
{
    std::string text;
    if (!reader.GetAttribute(text, element, name, true))
        return false;
    out.Parse(text);
    if (!out.IsInRange()) {
        LogMessage("Orv::GridVal - " + name + " \"" + text + "\" is beyond " + FormatC("%.0f", kLargestPixels) +
                   " pixels or " + FormatC("%.0f", kLargestFraction) + " times the layout's size");
        ReportXMLError(element, name);
    }
    return true;
}

bool GridVal::ParseTerm(const std::string& text, std::size_t& cursor, float& value, Unit& unit)
{
    // The cursor must pass white space, or the same term would be read for ever.
    SkipSpace(text, cursor);
    if (cursor >= text.size())
        return false;
    float sign = 1;
    if (text[cursor] == '-' || text[cursor] == '+') {
        sign = text[cursor] == '-' ? -1.f : 1.f;
        ++cursor;
        SkipSpace(text, cursor);
    }
    float number = 0;
    // "inf" and "nan" read as numbers that the cursor cannot pass, so they would be read for ever.
    if (ReadCNumberPrefix(text.c_str() + cursor, number) == 0 || !std::isfinite(number))
        return false;
    while (cursor < text.size() && (std::isdigit(static_cast<unsigned char>(text[cursor])) || text[cursor] == '.'))
        ++cursor;
    SkipExponent(text, cursor);

    unit = Unit::Fraction;
    if (cursor < text.size() && text[cursor] == 'p') {
        ++cursor;
        if (cursor >= text.size() || text[cursor] != 'x')
            return false;
        ++cursor;
        unit = Unit::Pixels;
    } else if (cursor < text.size() && text[cursor] == '%') {
        ++cursor;
    }
    value = sign * number;
    return true;
}

void GridVal::LoadFromXML(TiXmlElement* element)
{
    Load(element, this, kGridValTypeName, &GridVal::ReadXML);
}

bool GridVal::ReadXML(TiXmlElement* element)
{
    return GetAttribute(m_pixels, element, "Units", true) && GetAttribute(m_fraction, element, "Percentage", true);
}

std::ostream& operator<<(std::ostream& out, const GridVal& value)
{
    const float fraction = value.GetFraction();
    const char* joint = fraction >= 0 ? "px+" : "px-";
    return out << FormatWithoutExponent(value.GetPixels()) << joint << FormatWithoutExponent(std::fabs(fraction));
}

} // namespace Orv
