/*
 * Builds Pango layouts for TextFont text and measures them. Each font owns a PangoFontDescription
 * made from its family, pixel size and bold and italic bits. Layouts come from a cairo context or
 * from a prepared Pango context, and both kinds get the same fixed font options, the narrow text
 * converted to UTF-8, and underline or strikeout attributes. Measuring lays the text out on one
 * shared 1x1 context and converts Pango units to pixels. MeasureRange maps character indexes to
 * UTF-8 byte offsets, because Pango positions are byte indexes.
 */
#include "platform/TextFont.h"

#include "platform/Latin1.h"
#include "platform/PangoText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pango_text {

namespace {

// Fixed options rather than the desktop's fontconfig choices, so drawn text is the same everywhere.
void SetFixedOptions(PangoContext* context)
{
    // Created on first call and shared by every context for the life of the process. With
    // glyph-position rounding turned off, characters may sit at fractional pixels, and measuring
    // and drawing both get these same settings.
    static cairo_font_options_t* const options = [] {
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        return o;
    }();
    pango_cairo_context_set_font_options(context, options);
    pango_context_set_round_glyph_positions(context, FALSE);
}

void SetFontAndText(PangoLayout* layout, const TextFont& font, const std::string& narrow)
{
    // The layout keeps its own copy of the description, so the font can change later without
    // affecting it.
    pango_layout_set_font_description(layout, static_cast<PangoFontDescription*>(font.NativeDescription()));
    if (font.Style() & (TextFont::Underline | TextFont::Strikeout)) {
        // Attributes created without a range cover the whole text; the layout takes its own
        // reference to the list, so it is released here.
        PangoAttrList* attrs = pango_attr_list_new();
        if (font.Style() & TextFont::Underline)
            pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font.Style() & TextFont::Strikeout)
            pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    // Pango takes UTF-8, so the narrow text is converted from Latin-1.
    const std::string utf8 = Latin1ToUtf8(narrow);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
}

} // namespace

PangoLayout* MakeLayout(cairo_t* cr, const TextFont& font, const std::string& narrow)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    SetFixedOptions(pango_layout_get_context(layout));
    // The options were changed on a context the layout already uses, so the layout must drop what
    // it had computed from the old ones.
    pango_layout_context_changed(layout);
    SetFontAndText(layout, font, narrow);
    return layout;
}

PangoContext* MakeContext(cairo_t* cr)
{
    // The caller owns the context; the other MakeLayout takes the fixed options from it instead of
    // setting them again.
    PangoContext* context = pango_cairo_create_context(cr);
    SetFixedOptions(context);
    return context;
}

PangoLayout* MakeLayout(PangoContext* context, const TextFont& font, const std::string& narrow)
{
    PangoLayout* layout = pango_layout_new(context);
    SetFontAndText(layout, font, narrow);
    return layout;
}

} // namespace pango_text

namespace {

PangoFontDescription* MakeDescription(const std::string& family, float pixelSize, int style)
{
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, family.c_str());
    // Absolute size is in device pixels, not points, scaled to Pango units: 12 px becomes 12 *
    // 1024 = 12288. Negative sizes become 0.
    pango_font_description_set_absolute_size(desc, std::max(0.0f, pixelSize) * PANGO_SCALE);
    pango_font_description_set_weight(desc, (style & TextFont::Bold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, (style & TextFont::Italic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return desc;
}

// Measuring needs a context but no real surface: one tiny surface serves every measurement.
cairo_t* MeasuringContext()
{
    static cairo_t* const cr = [] {
        // cairo_create takes its own reference to the surface, so releasing it here leaves the
        // context as its only owner; the context is never freed.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* c = cairo_create(s);
        cairo_surface_destroy(s);
        return c;
    }();
    return cr;
}

// Where each character of narrow text starts in its UTF-8 form, and one more entry for the end.
std::vector<int> Utf8Offsets(const std::string& narrow)
{
    std::vector<int> offsets;
    offsets.reserve(narrow.size() + 1);
    int offset = 0;
    for (unsigned char c : narrow) {
        offsets.push_back(offset);
        offset += c < 0x80 ? 1 : 2;  // Latin-1 above 0x7F takes two bytes
    }
    offsets.push_back(offset);
    return offsets;
}

RectF FromPango(const PangoRectangle& r)
{
    // Pango units to pixels: 12288 becomes 12.0.
    const float scale = 1.0f / PANGO_SCALE;
    return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

} // namespace

TextFont::TextFont(const std::string& family, float pixelSize, int style)
    : m_family(family), m_pixelSize(pixelSize), m_style(style), m_native(MakeDescription(family, pixelSize, style))
{
}

TextFont::~TextFont()
{
    pango_font_description_free(static_cast<PangoFontDescription*>(m_native));
}

TextFont::TextFont(const TextFont& other)
    : m_family(other.m_family), m_pixelSize(other.m_pixelSize), m_style(other.m_style),
      m_native(pango_font_description_copy(static_cast<PangoFontDescription*>(other.m_native)))
{
}

TextFont& TextFont::operator=(const TextFont& other)
{
    if (this != &other) {
        // Copy first, then swap: the old description leaves with the copy and is freed by its
        // destructor, and a copy that throws leaves this font unchanged.
        TextFont copy(other);
        std::swap(m_family, copy.m_family);
        std::swap(m_pixelSize, copy.m_pixelSize);
        std::swap(m_style, copy.m_style);
        std::swap(m_native, copy.m_native);
    }
    return *this;
}

RectF TextFont::Measure(const std::string& text) const
{
    PangoLayout* layout = pango_text::MakeLayout(MeasuringContext(), *this, text);
    PangoRectangle logical;
    // The logical rectangle covers the line's full ascent and descent, not just the inked parts of
    // the glyphs.
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return FromPango(logical);
}

RectF TextFont::MeasureRange(const std::string& text, int first, int last, float layoutWidth) const
{
    const int count = static_cast<int>(text.size());
    // Example: text "abc" with -1, -1 becomes 0..2, and with 1, 9 it is clamped to 1..2; empty
    // text gives last = -1, so the box is empty.
    if (first == -1 && last == -1) {
        first = 0;
        last = count - 1;
    }
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    if (first > last)
        return {};

    // Pango positions are byte indexes into the UTF-8 text, so character i is looked up at
    // offsets[i].
    const std::vector<int> offsets = Utf8Offsets(text);
    PangoLayout* layout = pango_text::MakeLayout(MeasuringContext(), *this, text);
    pango_layout_set_width(layout, static_cast<int>(std::lround(layoutWidth * PANGO_SCALE)));
    // Breaks lines between words, and inside a word only when the word does not fit on a line by
    // itself.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);

    double left = 0, top = 0, right = 0, bottom = 0;
    for (int i = first; i <= last; ++i) {
        PangoRectangle pos;
        pango_layout_index_to_pos(layout, offsets[i], &pos);
        const RectF r = FromPango(pos);
        // A right-to-left character's box has a negative width, so its edges are put in order
        // before the union.
        const double x0 = std::min(r.x, r.x + r.width);
        const double x1 = std::max(r.x, r.x + r.width);
        // The first character starts the box and every later one widens it, so a range that spans
        // wrapped lines covers all of them.
        if (i == first) {
            left = x0, top = r.y, right = x1, bottom = r.y + r.height;
        } else {
            left = std::min(left, x0);
            top = std::min<double>(top, r.y);
            right = std::max(right, x1);
            bottom = std::max<double>(bottom, r.y + r.height);
        }
    }
    g_object_unref(layout);
    return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
            static_cast<float>(bottom - top)};
}
