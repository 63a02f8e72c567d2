/*
 * Implements Canvas over a Cairo context made on the target surface, turning GDI+ pixel
 * conventions into Cairo calls. Line drawing starts with BeginLines, which saves the Cairo state
 * and shifts by half a device pixel, so each line method ends with cairo_restore; fills and images
 * use the transform unshifted. Text goes through TextLayout, which keeps one Pango context and a
 * bounded cache of layouts keyed by the text and its settings. The clip lives in Cairo and is
 * mirrored, rounded outwards, in m_clipCover so IsVisible need not ask Cairo.
 */
#include "platform/CairoCanvas.h"

#include "platform/PangoText.h"
#include "platform/Surface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

cairo_t* Cr(void* handle)
{
    return static_cast<cairo_t*>(handle);
}

// A colour's channels as Cairo takes them, 0..1.
struct Rgba {
    double red, green, blue, alpha;
};

// Each 8-bit channel is divided by 255: 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255,
// about 0.502.
Rgba ToRgba(Argb colour)
{
    return {((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0,
            (colour >> 24) / 255.0};
}

void SetSource(cairo_t* cr, Argb colour)
{
    const Rgba c = ToRgba(colour);
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

void AddColourStop(cairo_pattern_t* pattern, double offset, Argb colour)
{
    const Rgba c = ToRgba(colour);
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.red, c.green, c.blue, c.alpha);
}

cairo_filter_t ToCairo(ImageFilter filter)
{
    switch (filter) {
    case ImageFilter::Nearest:
        return CAIRO_FILTER_NEAREST;
    case ImageFilter::Bilinear:
        return CAIRO_FILTER_BILINEAR;
    case ImageFilter::Good:
        return CAIRO_FILTER_GOOD;
    case ImageFilter::Best:
        return CAIRO_FILTER_BEST;
    }
    // Reached only for a value outside the four enumerators.
    return CAIRO_FILTER_BILINEAR;
}

// GDI+ puts pixel centres on whole coordinates; Cairo puts them half a pixel further on. Lines are
// drawn through this shift so that a one-pixel line at y = 10 covers row 10.
void ShiftToPixelCentres(cairo_t* cr)
{
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    // The matrix becomes the user transform followed by a half-pixel translation in device space,
    // so the shift stays half a device pixel at any scale: with an identity user transform (0, 10)
    // lands at (0.5, 10.5).
    cairo_identity_matrix(cr);
    cairo_translate(cr, 0.5, 0.5);
    cairo_transform(cr, &user);
}

// A thin GDI+ line covers both of its end pixels; a square cap of half a pixel does the same.
void SetFlatCap(cairo_t* cr, double width)
{
    // With the shift, a width-1 line from x = 0 to x = 3 runs from 0.5 to 3.5, and the square cap
    // stretches it to 0..4, covering pixels 0 to 3.
    cairo_set_line_cap(cr, width <= 1.0 ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
}

// Saves the state and sets the pen for lines through pixel centres; returns the pen's width.
double BeginLines(cairo_t* cr, const LineStyle& style)
{
    // Each caller must pair this save with cairo_restore, which also drops the half-pixel shift
    // and the cap setting.
    cairo_save(cr);
    ShiftToPixelCentres(cr);
    SetSource(cr, style.colour);
    // Widths under one user unit are drawn one unit wide.
    const double width = std::max(1.0f, style.width);
    cairo_set_line_width(cr, width);
    return width;
}

// An arrow head with its tip at the line's end, two pen widths long.
void FillArrowHead(cairo_t* cr, PointF tip, double dx, double dy, double width)
{
    // A base half-width of length/sqrt(3) makes an equilateral triangle: with width 1 the head is
    // 2 long and its base corners lie about 1.155 to each side of the line, 2 back from the tip.
    const double length = 2.0 * width;
    const double half = length / std::sqrt(3.0);
    const double bx = tip.x - dx * length;
    const double by = tip.y - dy * length;
    cairo_move_to(cr, tip.x, tip.y);
    cairo_line_to(cr, bx - dy * half, by + dx * half);
    cairo_line_to(cr, bx + dy * half, by - dx * half);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void DrawCap(cairo_t* cr, LineCap cap, PointF end, double dx, double dy, double width)
{
    if (cap == LineCap::Round) {
        // A round cap is a filled disc of the pen's diameter centred on the end point; a Flat cap
        // adds nothing.
        cairo_arc(cr, end.x, end.y, width / 2, 0, 2 * M_PI);
        cairo_fill(cr);
    } else if (cap == LineCap::ArrowAnchor) {
        FillArrowHead(cr, end, dx, dy, width);
    }
}

} // namespace

// The cover starts as the whole surface, matching a new Cairo context that has no clip.
CairoCanvas::CairoCanvas(Surface& target)
    : m_target(target), m_cr(cairo_create(static_cast<cairo_surface_t*>(target.NativeHandle()))),
      m_clipCover(RectI{0, 0, target.Width(), target.Height()})
{
    // Geometry is drawn without antialiasing, as the Canvas contract requires.
    cairo_set_antialias(Cr(m_cr), CAIRO_ANTIALIAS_NONE);
}

CairoCanvas::~CairoCanvas()
{
    // The layouts are released before the context they were made from, and the Cairo context last.
    for (const auto& entry : m_layouts)
        g_object_unref(entry.second);
    if (m_textContext)
        g_object_unref(m_textContext);
    cairo_destroy(Cr(m_cr));
}

int CairoCanvas::Width() const
{
    return m_target.Width();
}

int CairoCanvas::Height() const
{
    return m_target.Height();
}

void CairoCanvas::FillRect(const RectF& rect, Argb colour)
{
    cairo_t* cr = Cr(m_cr);
    SetSource(cr, colour);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(cr);
}

void CairoCanvas::DrawLine(const LineStyle& style, PointF from, PointF to)
{
    cairo_t* cr = Cr(m_cr);
    const double width = BeginLines(cr, style);
    // When both ends share a Cairo cap (both flat or both round) the stroke draws it; any other
    // mix is stroked with butt ends and gets its caps drawn one by one below.
    const bool flat = style.startCap == LineCap::Flat && style.endCap == LineCap::Flat;
    const bool round = style.startCap == LineCap::Round && style.endCap == LineCap::Round;
    if (flat)
        SetFlatCap(cr, width);
    else
        cairo_set_line_cap(cr, round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    cairo_stroke(cr);

    if (!flat && !round) {
        const double length = std::hypot(to.x - from.x, to.y - from.y);
        // A zero-length line has no direction, so it gets no separate caps.
        if (length > 0) {
            const double dx = (to.x - from.x) / length;
            const double dy = (to.y - from.y) / length;
            // The start cap is given the reversed direction, so its arrow points away from the
            // line, out of the start point.
            DrawCap(cr, style.startCap, from, -dx, -dy, width);
            DrawCap(cr, style.endCap, to, dx, dy, width);
        }
    }
    cairo_restore(cr);
}

void CairoCanvas::DrawLines(const LineStyle& style, const std::vector<PointF>& points)
{
    if (points.size() < 2)
        return;
    cairo_t* cr = Cr(m_cr);
    // The style's caps are not looked at; every segment gets the flat cap of DrawLine.
    SetFlatCap(cr, BeginLines(cr, style));
    // Each line its own piece, without joins, as DrawLine would draw it; one stroke for all of them
    // costs a third of a stroke each.
    for (std::size_t i = 1; i < points.size(); ++i) {
        cairo_move_to(cr, points[i - 1].x, points[i - 1].y);
        cairo_line_to(cr, points[i].x, points[i].y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CairoCanvas::GradientFill(const RectF& rect, PointF p1, Argb colour1, PointF p2, Argb colour2)
{
    cairo_t* cr = Cr(m_cr);
    // Colours are taken at GDI+'s pixel centres, so the first pixel has exactly colour1.
    cairo_pattern_t* pattern = cairo_pattern_create_linear(p1.x + 0.5, p1.y + 0.5, p2.x + 0.5, p2.y + 0.5);
    AddColourStop(pattern, 0.0, colour1);
    AddColourStop(pattern, 1.0, colour2);
    // REPEAT continues the gradient in cycles past p2 (and before p1) instead of holding the end
    // colours.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(cr);
    // cairo_set_source took its own reference, so the pattern can be released here while the
    // context still uses it.
    cairo_pattern_destroy(pattern);
}

void* CairoCanvas::TextLayout(const TextFont& font, const std::string& text, const RectF* rect,
                              TextAlignment alignment, TextTrimming trimming)
{
    cairo_t* cr = Cr(m_cr);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // Only the linear part is compared: a change of translation alone keeps the context as it is.
    const std::array<double, 4> linear{matrix.xx, matrix.yx, matrix.xy, matrix.yy};
    if (!m_textContext) {
        m_textContext = pango_text::MakeContext(cr);
        m_textMatrix = linear;
    } else if (linear != m_textMatrix) {
        // Text is laid out for the transform without its shift; the context's layouts lay themselves
        // out again after this. Called on every draw it would make them do so each time.
        pango_cairo_update_context(cr, static_cast<PangoContext*>(m_textContext));
        m_textMatrix = linear;
    }

    // The font's description is made from its family, pixel size and style alone.
    char settings[128];
    // The %a hex form writes each float exactly, so rectangles that differ in any bit get
    // different keys; -1 stands for no rectangle.
    std::snprintf(settings, sizeof settings, "%d %a %a %a %d %d|", font.Style(), font.PixelSize(),
                  rect ? rect->width : -1.0f, rect ? rect->height : -1.0f, static_cast<int>(alignment),
                  static_cast<int>(trimming));
    std::string key = settings;
    key += font.Family();
    key += '|';
    key += text;
    if (const auto found = m_layouts.find(key); found != m_layouts.end())
        return found->second;

    // Texts that change on every frame (a frequency) would otherwise pile up.
    constexpr std::size_t kMaxKeptLayouts = 64;
    // The whole cache is dropped at once when it holds 64 layouts, so the 65th distinct text
    // starts it afresh.
    if (m_layouts.size() >= kMaxKeptLayouts) {
        for (const auto& entry : m_layouts)
            g_object_unref(entry.second);
        m_layouts.clear();
    }
    PangoLayout* layout = pango_text::MakeLayout(static_cast<PangoContext*>(m_textContext), font, text);
    if (rect) {
        // A width of 0 or less leaves the layout unwrapped.
        if (rect->width > 0) {
            pango_layout_set_width(layout, static_cast<int>(std::lround(rect->width * PANGO_SCALE)));
            pango_layout_set_wrap(layout,
                                  trimming == TextTrimming::Character ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        }
        pango_layout_set_alignment(layout, alignment == TextAlignment::Center ? PANGO_ALIGN_CENTER
                                           : alignment == TextAlignment::Far  ? PANGO_ALIGN_RIGHT
                                                                              : PANGO_ALIGN_LEFT);
        const bool ellipsis = trimming == TextTrimming::EllipsisCharacter ||
                              trimming == TextTrimming::EllipsisWord || trimming == TextTrimming::EllipsisPath;
        if (ellipsis) {
            pango_layout_set_ellipsize(layout, trimming == TextTrimming::EllipsisPath ? PANGO_ELLIPSIZE_MIDDLE
                                                                                       : PANGO_ELLIPSIZE_END);
            // The height tells Pango where to cut the text and put the ellipsis.
            pango_layout_set_height(layout, static_cast<int>(std::lround(rect->height * PANGO_SCALE)));
        }
    }
    m_layouts.emplace(std::move(key), layout);
    return layout;
}

void CairoCanvas::DrawText(const TextFont& font, const std::string& text, Argb colour, PointF topLeft)
{
    cairo_t* cr = Cr(m_cr);
    // DrawText's layout has no rectangle, so it is neither wrapped nor aligned.
    auto* layout = static_cast<PangoLayout*>(TextLayout(font, text, nullptr, TextAlignment::Near, TextTrimming::None));
    SetSource(cr, colour);
    cairo_move_to(cr, topLeft.x, topLeft.y);
    pango_cairo_show_layout(cr, layout);
    // Clears the current point left by cairo_move_to, so the next path does not start from it.
    cairo_new_path(cr);
}

void CairoCanvas::DrawTextInRect(const TextFont& font, const std::string& text, Argb colour, const RectF& rect,
                                 TextAlignment alignment, TextTrimming trimming)
{
    cairo_t* cr = Cr(m_cr);
    auto* layout = static_cast<PangoLayout*>(TextLayout(font, text, &rect, alignment, trimming));
    SetSource(cr, colour);

    // Only whole lines that fit in the rectangle are drawn, as GDI+ does with its line limit.
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        // A height of 0 or less sets no limit. With rect.height = 20, a line whose bottom lies at
        // 20.4 is drawn, and one ending at 20.6 stops the drawing.
        if (rect.height > 0 && (logical.y + logical.height) / double(PANGO_SCALE) > rect.height + 0.5)
            break;
        const double baseline = pango_layout_iter_get_baseline(iter) / double(PANGO_SCALE);
        // The line's logical x carries its alignment offset; cairo_move_to sets the line's
        // baseline, not its top.
        cairo_move_to(cr, rect.x + logical.x / double(PANGO_SCALE), rect.y + baseline);
        pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    cairo_new_path(cr);
}

void CairoCanvas::DrawImage(const Surface& image, const RectF& source, const RectF& dest)
{
    // Empty rectangles and an image alpha of 0 or less draw nothing.
    if (source.width <= 0 || source.height <= 0 || dest.width <= 0 || dest.height <= 0 || m_imageAlpha <= 0)
        return;
    cairo_t* cr = Cr(m_cr);
    cairo_save(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(static_cast<cairo_surface_t*>(image.NativeHandle()));
    const double sx = source.width / dest.width;
    const double sy = source.height / dest.height;
    cairo_matrix_t toImage;
    // The matrix maps user space to image pixels: x_image = source.x + (x - dest.x) * sx. For
    // source (0, 0, 100, 100) into dest (10, 10, 50, 50), sx = 2 and x0 = -20, so x = 10 maps to
    // pixel 0 and x = 60 to pixel 100.
    cairo_matrix_init(&toImage, sx, 0, 0, sy, source.x - dest.x * sx, source.y - dest.y * sy);
    cairo_pattern_set_matrix(pattern, &toImage);
    cairo_pattern_set_filter(pattern, ToCairo(m_filter));
    // Edges are repeated rather than faded to transparent when an image is scaled.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, dest.x, dest.y, dest.width, dest.height);
    // The clip keeps the padded pattern inside dest; the cairo_restore below removes it again.
    cairo_clip(cr);
    if (m_imageAlpha >= 1.0f)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, m_imageAlpha);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
}

Region CairoCanvas::GetClip() const
{
    cairo_t* cr = Cr(m_cr);
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    // With the identity matrix Cairo reports the clip in device pixels; the user matrix is put
    // back below.
    cairo_identity_matrix(cr);
    Region clip;
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    if (list->status == CAIRO_STATUS_SUCCESS) {
        for (int i = 0; i < list->num_rectangles; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            const int x0 = static_cast<int>(std::lround(r.x));
            const int y0 = static_cast<int>(std::lround(r.y));
            clip.Union(RectI{x0, y0, static_cast<int>(std::lround(r.x + r.width)) - x0,
                             static_cast<int>(std::lround(r.y + r.height)) - y0});
        }
    } else {
        // A rotated clip has no exact pixel form; its extents are the closest we keep.
        double x1, y1, x2, y2;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        // Rounding outwards keeps every pixel the clip may touch: extents 2.3..7.6 give x 2 and
        // width 6.
        clip = Region(RectI{int(std::floor(x1)), int(std::floor(y1)), int(std::ceil(x2) - std::floor(x1)),
                            int(std::ceil(y2) - std::floor(y1))});
    }
    cairo_rectangle_list_destroy(list);
    cairo_set_matrix(cr, &user);
    // Trims the clip to the canvas, so an unclipped context comes out as the whole canvas.
    clip.Intersect(RectI{0, 0, Width(), Height()});
    return clip;
}

void CairoCanvas::SetClip(const Region& deviceRegion)
{
    cairo_t* cr = Cr(m_cr);
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    cairo_identity_matrix(cr);
    // The clip is replaced, not narrowed; the rectangles are added in device pixels under the
    // identity matrix.
    cairo_reset_clip(cr);
    for (const RectI& r : deviceRegion.Rects())
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    // An empty region leaves an empty path, and clipping to it lets nothing through.
    cairo_clip(cr);
    cairo_set_matrix(cr, &user);
    m_clipCover = deviceRegion;
}

void CairoCanvas::IntersectClip(const RectF& rect)
{
    cairo_t* cr = Cr(m_cr);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cr);
    // The cover is narrowed by the rectangle's device bounds rounded outwards, so after a rotation
    // it covers more than the true clip.
    m_clipCover.Intersect(DeviceBounds(rect));
}

bool CairoCanvas::IsVisible(const RectF& rect) const
{
    // Tests the cover kept alongside the clip instead of the clip read back from Cairo, as the
    // base class does.
    return m_clipCover.Intersects(DeviceBounds(rect));
}

Affine CairoCanvas::GetTransform() const
{
    cairo_matrix_t m;
    cairo_get_matrix(Cr(m_cr), &m);
    Affine a;
    a.xx = m.xx;
    a.yx = m.yx;
    a.xy = m.xy;
    a.yy = m.yy;
    a.x0 = m.x0;
    a.y0 = m.y0;
    return a;
}

void CairoCanvas::SetTransform(const Affine& a)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, a.xx, a.yx, a.xy, a.yy, a.x0, a.y0);
    cairo_set_matrix(Cr(m_cr), &m);
}
