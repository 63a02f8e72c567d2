#pragma once

#include "framework/xml/XMLLoadSave.h"

#include <ostream>
#include <string>

class TiXmlElement;

namespace Orv {

// One coordinate or extent of a child in a grid layout: a number of pixels plus a fraction of the
// layout's size (1 is the whole size; no percent scaling anywhere, so "50%" is fifty times it).
//
// Text form: terms such as '10px+0.5', '0.25-4px', '1', '-2px', '1.5e2px'; a term with "px" adds
// to the pixels, any other term to the fraction. Reading stops at the first text that is no term;
// white space before a term or its number is passed over. Written form: '10px+0.5', '3px-0.25'.
class GridVal : public XMLLoadSave {
public:
    // The largest magnitudes a placement read from XML may have: far beyond any screen, while a
    // position plus a size made of them stays well inside the drawing layer's coordinates.
    static constexpr float kLargestPixels = 1 << 20;
    static constexpr float kLargestFraction = 1 << 10;

    GridVal() = default;
    GridVal(float pixels, float fraction);
    explicit GridVal(const std::string& text);
    // Attributes "Units" (pixels) and "Percentage" (fraction), both required; a null element
    // gives 0 and 0.
    explicit GridVal(TiXmlElement* element);

    GridVal(const GridVal& other) = default;
    GridVal& operator=(const GridVal& other);
    void Assign(const GridVal& other);

    float GetPixels() const { return m_pixels; }
    float GetFraction() const { return m_fraction; }

    // size × fraction + pixels, in single precision.
    float Resolve(float size) const;

    GridVal operator+(const GridVal& other) const;
    GridVal operator-(const GridVal& other) const;
    GridVal& operator+=(const GridVal& other);
    GridVal& operator-=(const GridVal& other);
    bool operator==(const GridVal& other) const;

    void Parse(const std::string& text);
    // Both parts within the largest magnitudes above.
    bool IsInRange() const;
    // Reads the text form from a required attribute of element into out. A value out of range is
    // logged and reported as an XML error (XMLLoadSave::ReportXMLError throws), like a missing one.
    static bool ReadAttribute(XMLLoadSave& reader, TiXmlElement* element, const std::string& name, GridVal& out);

private:
    enum class Unit { Pixels, Fraction };
    // Reads one term at cursor and moves it on; false when there is none.
    static bool ParseTerm(const std::string& text, std::size_t& cursor, float& value, Unit& unit);
    void LoadFromXML(TiXmlElement* element);
    bool ReadXML(TiXmlElement* element);

    float m_pixels = 0;
    float m_fraction = 0;
};

std::ostream& operator<<(std::ostream& out, const GridVal& value);

} // namespace Orv
