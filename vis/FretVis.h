#pragma once

#include "framework/GdiplusGfxLayer.h"
#include "vis/VisBase.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

class Note;
class TiXmlElement;

// A horizontal strip on which reference notes (such as an instrument's open strings) stand as
// short marks with names alternating above and below, and the measured frequency as a wider
// marker, on one linear frequency axis spanning the notes with a tenth of their range to spare.
// GUI thread only.
//
// XML, read in the constructor: "Labels" with a "Font" child and "Color"; "Analog"/"Color" (the
// marks); "Main"/"Color" (axis and marker). All required.
template <class FrequencySource>
class FretVis : public VisBase {
public:
    FretVis(TiXmlElement* element, const FrequencySource& frequency);
    ~FretVis() override;

    using VisBase::Draw;
    bool Draw(GdiplusGfxLayer& g, int x, int y, int width, int height) override;
    virtual std::string GetCaption() const;
    // text centred on centreX, a fifth of height tall, at the top of the strip or its bottom.
    virtual void DrawLabel(GdiplusGfxLayer& g, int x, int y, int width, int height, int centreX,
                           const std::string& text, bool atBottom);

    // A frequency already present keeps its first name; one that is not a number is left out.
    void AddEntry(const Note& note);
    void ClearEntries() { m_entries.clear(); }
    const std::map<float, std::string>& GetEntries() const { return m_entries; }

    // The axis for the entries: its start (Hz) and span (Hz, above 0). False without entries.
    bool GetAxis(float& lo, float& span) const;

private:
    boost::shared_ptr<GdiplusGfxLayer::Pen> m_axisPen;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_analogColour;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_mainColour;
    boost::shared_ptr<GdiplusGfxLayer::Font> m_labelFont;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_labelColour;
    FrequencySource m_frequency;
    std::map<float, std::string> m_entries;   // Hz to name, drawn in ascending order
};
