#pragma once

#include "framework/GdiplusGfxLayer.h"
#include "framework/GridLayout.h"

#include <boost/shared_ptr.hpp>

#include <string>

class TiXmlElement;

namespace Orv {

// A label: one string in one font, in a normal or a selected colour, left-aligned at the top or
// centred both ways. A stretchable label rebuilds its font against the window that shows it
// whenever it is resized, so its text grows and shrinks with that window. It is a grid layout,
// so it may hold child objects of its own. Built from XML only. GUI thread only.
class Text : public GridLayout {
public:
    enum Alignment { Left = 0, Centered = 1, Right = 2 };

    // Throws XMLLoadSave::XMLLoadSaveException when the element lacks what the label needs.
    explicit Text(TiXmlElement* element);
    ~Text() override;

    // Children first, then the label takes its measured text size and counts as auto-sized.
    void FitToContent() override;
    bool Resize(int width, int height) override;
    // False, drawing nothing, while the label has no area.
    bool Draw(GdiplusGfxLayer& g) override;

    virtual std::string& GetText() { return m_text; }
    virtual const std::string& GetTextConst() const { return m_text; }
    // Redraws; the label keeps its size.
    void SetText(const std::string& text);
    // Shared with the label: a new nominal size set on it is what the next rebuild uses.
    boost::shared_ptr<GdiplusGfxLayer::Font> GetFont() const { return m_font; }
    // 0 percent of the height, 1 percent of the width, 2 pixels; used from the next rebuild.
    void SetFontConversion(int conversion) { m_fontConversion = conversion; }
    // Rebuilds a stretchable label's font when a resize asked for it and a window is there to
    // measure against; otherwise leaves it.
    void RefreshFont();
    // The measured text size plus one pixel each way.
    void SizeToText();

    bool IsStretchable() const { return m_stretchable; }
    int GetAlignment() const { return m_alignment; }
    const GdiplusGfxLayer::Color& GetColor() const { return *m_colour; }
    const GdiplusGfxLayer::Color& GetSelectedColor() const { return *m_selectedColour; }

private:
    bool LoadFromXML(TiXmlElement* element);
    void RebuildFont(GuiObject* reference);

    bool m_stretchable = false;
    bool m_fontNeedsRebuild = true;
    int m_alignment = Left;
    int m_fontConversion = GdiplusGfxLayer::Font::PercentOfHeight;
    std::string m_text;
    boost::shared_ptr<GdiplusGfxLayer::Font> m_font;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_colour;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_selectedColour;
};

} // namespace Orv
