#pragma once

#include "platform/Geometry.h"

#include <string>

// A font for drawing and measuring text: a family name, a size in pixels and style bits, the
// stand-in for a GDI+ font in pixel units. Text is narrow: each byte is one character, bytes of
// 0x80 and above read as Latin-1. Measuring needs no surface. GUI thread only.
class TextFont {
public:
    // The style bits, the values GDI+ gives its FontStyle.
    enum StyleBits { Regular = 0, Bold = 1, Italic = 2, Underline = 4, Strikeout = 8 };

    TextFont(const std::string& family, float pixelSize, int style);
    ~TextFont();
    TextFont(const TextFont& other);
    TextFont& operator=(const TextFont& other);

    const std::string& Family() const { return m_family; }
    float PixelSize() const { return m_pixelSize; }
    int Style() const { return m_style; }

    // The logical box of the text laid out on one line from (0, 0).
    RectF Measure(const std::string& text) const;

    // The bounding box of characters first..last (inclusive; -1, -1 for the whole text) of the text
    // laid out from (0, 0), wrapped at layoutWidth. An empty range gives an empty box.
    RectF MeasureRange(const std::string& text, int first, int last, float layoutWidth) const;

    // The platform's font description (a PangoFontDescription*); only the platform layer looks inside.
    void* NativeDescription() const { return m_native; }

private:
    std::string m_family;
    float m_pixelSize;
    int m_style;
    void* m_native;
};
