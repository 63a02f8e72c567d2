/*
 * Implements a GDI+-style drawing layer on a platform Canvas. Colours become packed ARGB values,
 * pens become canvas line styles, and fonts convert their sizes to pixels and cache their last
 * measurements. Images are surfaces, each with its own CairoCanvas for drawing into it. The layer
 * forwards each call to the canvas it was given and keeps its alpha clamped and matched to the
 * canvas's image alpha, while the scope types save clip, translation or alpha on construction and
 * restore them on destruction.
 */
#include "framework/GdiplusGfxLayer.h"

#include "framework/GuiObject.h"
#include "platform/CairoCanvas.h"
#include "platform/MainWindow.h"

#include <algorithm>
#include <cmath>

namespace {

// MeasureRange replaces a negative layout width with this width.
constexpr float kUnboundedLayoutWidth = 10000.0f;
// An interpolation of 0 leaves the canvas's current image filter unchanged.
constexpr int kInterpolationKeep = 0;

float Clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value >= 1.0f ? 1.0f : value);
}

// GDI+ InterpolationMode values to the filters this platform has.
ImageFilter FilterFor(int interpolation)
{
    // Any value not listed here falls back to bilinear filtering.
    switch (interpolation) {
    case 5: // NearestNeighbor
        return ImageFilter::Nearest;
    case 6: // HighQualityBilinear
        return ImageFilter::Good;
    case 2: // HighQuality
    case 4: // Bicubic
    case 7: // HighQualityBicubic
        return ImageFilter::Best;
    default: // Default, LowQuality, Bilinear
        return ImageFilter::Bilinear;
    }
}

RectF ToRectF(const RectI& r)
{
    return {float(r.x), float(r.y), float(r.width), float(r.height)};
}

// The cast truncates toward zero, so the half added or subtracted first makes halves round away
// from zero: -1.5 gives -2.
int RoundHalfAwayFromZero(float value)
{
    return static_cast<int>(value >= 0 ? value + 0.5f : value - 0.5f);
}

struct Hsv {
    double h, s, v;
};

// Gives hue, saturation and value, each from 0 to 1, with hue in turns rather than degrees. Pure
// green (0,255,0) gives rc 1, gc 0 and bc 1, so h is 2 + 1 - 1 = 2, which is 120 degrees and
// becomes a hue of 1/3.
Hsv ToHsv(const GdiplusGfxLayer::Color& c)
{
    const double r = c.red / 255.0, g = c.green / 255.0, b = c.blue / 255.0;
    const double largest = std::max({r, g, b});
    const double smallest = std::min({r, g, b});
    Hsv hsv{0.0, largest == 0.0 ? 0.0 : (largest - smallest) / largest, largest};
    // Greys return early with hue 0, which avoids dividing by a span of zero below.
    if (hsv.s == 0.0)
        return hsv;
    const double span = largest - smallest;
    const double rc = (largest - r) / span, gc = (largest - g) / span, bc = (largest - b) / span;
    double h;
    if (r == largest)
        h = bc - gc;
    else if (g == largest)
        h = 2 + rc - bc;
    else
        h = 4 + gc - rc;
    h *= 60;
    // Red largest with blue above green gives a negative hue: (255,0,128) yields about -30
    // degrees, which wraps to about 330.
    if (h < 0)
        h += 360;
    hsv.h = h / 360;
    return hsv;
}

void ToRgb(const Hsv& hsv, double* r, double* g, double* b)
{
    const double v = hsv.v, s = hsv.s;
    if (s <= 0) {
        *r = *g = *b = v;
        return;
    }
    // A hue of exactly 1 wraps to 0, so the sector index i stays within 0 to 5.
    const double h = hsv.h >= 1.0 ? 0.0 : hsv.h * 6;
    const int i = static_cast<int>(h);
    const double f = h - i;
    const double p = v * (1 - s), q = v * (1 - s * f), u = v * (1 - s * (1 - f));
    switch (i) {
    case 0: *r = v, *g = u, *b = p; break;
    case 1: *r = q, *g = v, *b = p; break;
    case 2: *r = p, *g = v, *b = u; break;
    case 3: *r = p, *g = q, *b = v; break;
    case 4: *r = u, *g = p, *b = v; break;
    default: *r = v, *g = p, *b = q; break;
    }
}

} // namespace

// ---- Color

std::uint32_t GdiplusGfxLayer::Color::ToArgb() const
{
    // Each channel is masked to 8 bits and packed alpha, red, green, blue from high to low byte:
    // (255,1,2,3) gives 0xFF010203.
    return std::uint32_t(alpha & 0xFF) << 24 | std::uint32_t(red & 0xFF) << 16 | std::uint32_t(green & 0xFF) << 8 |
           std::uint32_t(blue & 0xFF);
}

bool GdiplusGfxLayer::Color::operator==(const Color& o) const
{
    return alpha == o.alpha && red == o.red && green == o.green && blue == o.blue;
}

// The mix runs in HSV space, and hue is mixed without wrapping: halfway from red (hue 0) to blue
// (hue 2/3) gives hue 1/3, which is green. Alpha is mixed linearly, and every channel is truncated
// when cast to int.
GdiplusGfxLayer::Color GdiplusGfxLayer::Color::Interpolate(const Color& c1, const Color& c2, float t)
{
    const Hsv a = ToHsv(c1);
    const Hsv b = ToHsv(c2);
    auto mix = [t](double x, double y) { return (1 - t) * x + t * y; };
    double r, g, bl;
    ToRgb({mix(a.h, b.h), mix(a.s, b.s), mix(a.v, b.v)}, &r, &g, &bl);
    return Color(static_cast<int>(mix(c1.alpha, c2.alpha)), static_cast<int>(r * 255), static_cast<int>(g * 255),
                 static_cast<int>(bl * 255));
}

// ---- Pen

GdiplusGfxLayer::Pen::Pen(const Color& colour, float width)
{
    m_style.colour = colour.ToArgb();
    m_style.width = width;
}

namespace {
// An unmapped value returns false and leaves the cap unchanged.
bool ToLineCap(int value, LineCap* cap)
{
    switch (value) {
    case GdiplusGfxLayer::LineCapFlat:
        *cap = LineCap::Flat;
        return true;
    case GdiplusGfxLayer::LineCapRound:
        *cap = LineCap::Round;
        return true;
    case GdiplusGfxLayer::LineCapArrowAnchor:
        *cap = LineCap::ArrowAnchor;
        return true;
    default:
        return false;
    }
}
} // namespace

bool GdiplusGfxLayer::Pen::SetStartCap(int lineCap)
{
    return ToLineCap(lineCap, &m_style.startCap);
}

bool GdiplusGfxLayer::Pen::SetEndCap(int lineCap)
{
    return ToLineCap(lineCap, &m_style.endCap);
}

// ---- Font

namespace {
// A percentage size is measured against relativeTo when given, otherwise against the main window's
// client area, and the raw size is kept when neither exists. Only PercentOfHeight uses a height;
// any other conversion uses a width. Example: size 5 as a percent of a 200-pixel height gives 10
// pixels.
float PixelSizeOf(float size, int conversion, Orv::GuiObject* relativeTo)
{
    if (conversion == GdiplusGfxLayer::Font::Pixels)
        return size;
    if (relativeTo)
        return size * 0.01f *
               (conversion == GdiplusGfxLayer::Font::PercentOfHeight ? relativeTo->GetHeight() : relativeTo->GetWidth());
    if (const auto window = MainWindowClientSize())
        return size * 0.01f * (conversion == GdiplusGfxLayer::Font::PercentOfHeight ? window->height : window->width);
    return size;
}
} // namespace

// The text font is built from the converted pixel size, not from the raw size.
GdiplusGfxLayer::Font::Font(const std::string& family, float size, int style, int conversion,
                            Orv::GuiObject* relativeTo)
    : m_family(family), m_relativeTo(relativeTo), m_conversion(conversion),
      m_pixelSize(PixelSizeOf(size, conversion, relativeTo)), m_size(size), m_style(style),
      m_font(family, m_pixelSize, style)
{
}

// The copy builds its own text font from the same family, pixel size and style, and does not copy
// the measurement cache.
GdiplusGfxLayer::Font::Font(const Font& other)
    : m_family(other.m_family), m_relativeTo(other.m_relativeTo), m_conversion(other.m_conversion),
      m_pixelSize(other.m_pixelSize), m_size(other.m_size), m_style(other.m_style),
      m_font(other.m_family, other.m_pixelSize, other.m_style)
{
}

// The text is compared last of the fields, after the cheaper numeric ones.
const GdiplusGfxLayer::Font::Measured* GdiplusGfxLayer::Font::FindMeasured(bool whole, const std::string& text,
                                                                           int first, int last,
                                                                           float layoutWidth) const
{
    for (const Measured& measured : m_measured)
        if (measured.whole == whole && measured.first == first && measured.last == last &&
            measured.layoutWidth == layoutWidth && measured.text == text)
            return &measured;
    return nullptr;
}

// This is a ring of eight entries: it grows to eight, then overwrites entries in turn starting at
// m_nextMeasured. The method is const, yet it changes the cache.
GdiplusGfxLayer::Rect GdiplusGfxLayer::Font::KeepMeasured(Measured measured) const
{
    constexpr std::size_t kMeasuredKept = 8;
    // The box is copied before measured is moved from.
    const Rect box = measured.box;
    if (m_measured.size() < kMeasuredKept) {
        m_measured.push_back(std::move(measured));
    } else {
        m_measured[m_nextMeasured] = std::move(measured);
        m_nextMeasured = (m_nextMeasured + 1) % kMeasuredKept;
    }
    return box;
}

GdiplusGfxLayer::Rect GdiplusGfxLayer::Font::MeasureString(const std::string& text) const
{
    // Whole-string entries use 0 for first, last and width, and the whole flag keeps them apart
    // from a range measured with those same numbers.
    if (const Measured* measured = FindMeasured(true, text, 0, 0, 0))
        return measured->box;
    const RectF box = m_font.Measure(text);
    // The width gains a pixel before truncation: 41.7 becomes 42, while x, y and height are simply
    // truncated.
    return KeepMeasured({true, text, 0, 0, 0,
                         Rect{static_cast<int>(box.x), static_cast<int>(box.y), static_cast<int>(box.width + 1),
                              static_cast<int>(box.height)}});
}

GdiplusGfxLayer::Rect GdiplusGfxLayer::Font::MeasureRange(const std::string& text, int first, int last,
                                                          float layoutWidth) const
{
    if (const Measured* measured = FindMeasured(false, text, first, last, layoutWidth))
        return measured->box;
    const RectF box = m_font.MeasureRange(text, first, last, layoutWidth < 0 ? kUnboundedLayoutWidth : layoutWidth);
    // Unlike MeasureString, the cache key keeps the caller's layout width, including a negative
    // one.
    return KeepMeasured({false, text, first, last, layoutWidth,
                         Rect{RoundHalfAwayFromZero(box.x), RoundHalfAwayFromZero(box.y),
                              RoundHalfAwayFromZero(box.width), RoundHalfAwayFromZero(box.height)}});
}

// ---- Image

GdiplusGfxLayer::Image::Image(Surface surface)
    : m_surface(std::move(surface)), m_canvas(std::make_unique<CairoCanvas>(m_surface))
{
}

GdiplusGfxLayer::Image::Image(int width, int height) : Image(Surface(width, height))
{
}

namespace {
// A failed load throws InvalidImageException carrying the path.
Surface LoadOrThrow(const std::string& path)
{
    std::unique_ptr<Surface> loaded = Surface::LoadFile(path);
    if (!loaded)
        throw GdiplusGfxLayer::Image::InvalidImageException(path);
    return std::move(*loaded);
}
} // namespace

GdiplusGfxLayer::Image::Image(const std::string& path) : Image(LoadOrThrow(path))
{
}

// The window buffer argument is not used; the result is a blank image of the given size.
GdiplusGfxLayer::Image::Image(int width, int height, const GfxWindowBuffer&) : Image(width, height)
{
}

// The image argument is not used; the result is a blank image of the given size.
GdiplusGfxLayer::Image::Image(int width, int height, const Image&) : Image(width, height)
{
}

GdiplusGfxLayer::Image::~Image()
{
    m_canvas.reset(); // the canvas draws into the surface, so it goes first
}

bool GdiplusGfxLayer::Image::DrawImage(const Image& source, int x, int y, int width, int height, int interpolation)
{
    // A filter set here stays on this image's canvas for later draws.
    if (interpolation != kInterpolationKeep)
        m_canvas->SetImageFilter(FilterFor(interpolation));
    m_canvas->DrawImage(source.m_surface, {0, 0, float(source.GetWidth()), float(source.GetHeight())},
                        {float(x), float(y), float(width), float(height)});
    return true;
}

bool GdiplusGfxLayer::Image::GradientFill(const Rect& rect, const Color& colour1, const Color& colour2)
{
    // The gradient runs diagonally, from the top-left corner to the bottom-right corner.
    m_canvas->GradientFill(ToRectF(rect), {float(rect.x), float(rect.y)}, colour1.ToArgb(),
                           {float(rect.x + rect.width), float(rect.y + rect.height)}, colour2.ToArgb());
    return true;
}

bool GdiplusGfxLayer::Image::FourCornerGradient(const Rect& rect, const Color& topLeft, const Color& topRight,
                                                const Color& bottomLeft, const Color& bottomRight)
{
    // Rows are measured from the rectangle's own top, wherever it stands.
    for (int row = 0; row < rect.height; ++row) {
        // t never reaches 1, so the bottom colours are approached but not drawn: a height of 4
        // gives t values of 0, 0.25, 0.5 and 0.75.
        const float t = float(row) / float(rect.height);
        const Color left = Color::Interpolate(topLeft, bottomLeft, t);
        const Color right = Color::Interpolate(topRight, bottomRight, t);
        const float y = float(rect.y + row);
        // The one-pixel line (x, y)-(x + width, y) covers width + 1 pixels.
        m_canvas->GradientFill({float(rect.x), y, float(rect.width + 1), 1.0f}, {float(rect.x), y}, left.ToArgb(),
                               {float(rect.x + rect.width), y}, right.ToArgb());
    }
    return true;
}

GdiplusGfxLayer::Color GdiplusGfxLayer::Image::GetPixel(int x, int y) const
{
    std::uint32_t argb;
    // A pixel the surface cannot read comes back as opaque black.
    if (!m_surface.GetPixel(x, y, &argb))
        return Color(255, 0, 0, 0);
    return Color(int(argb >> 24), int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF));
}

bool GdiplusGfxLayer::Image::SetPixel(int x, int y, const Color& colour)
{
    return m_surface.SetPixel(x, y, colour.ToArgb());
}

std::unique_ptr<GdiplusGfxLayer::Image> GdiplusGfxLayer::Image::CloneArea(const Rect& rect) const
{
    // An empty or negative area gives null instead of an image.
    if (rect.width < 1 || rect.height < 1)
        return nullptr;
    return std::unique_ptr<Image>(new Image(std::move(*m_surface.CopyArea(rect.x, rect.y, rect.width, rect.height))));
}

std::unique_ptr<GdiplusGfxLayer::Image> GdiplusGfxLayer::Image::GetThumbnail(int width, int height) const
{
    std::unique_ptr<Image> thumbnail(new Image(width, height));
    // An interpolation of 7 selects the best filter.
    thumbnail->DrawImage(*this, 0, 0, width, height, 7);
    return thumbnail;
}

// ---- Scopes

GdiplusGfxLayer::ClipScope::ClipScope(GdiplusGfxLayer& layer, const RectF& rect)
    : m_layer(layer), m_saved(layer.m_graphics.GetClip())
{
    // The new clip is intersected with the current one, so nested scopes can only narrow it; the
    // destructor restores the saved region.
    layer.m_graphics.IntersectClip(rect);
}

GdiplusGfxLayer::ClipScope::~ClipScope()
{
    m_layer.SetClip(m_saved);
}

// Only modes 0 and 1 translate, and the three unnamed floats are not used; any other mode leaves
// the layer unchanged on both construction and destruction.
GdiplusGfxLayer::TranslateScope::TranslateScope(GdiplusGfxLayer& layer, float dx, float dy, float, float, float,
                                                int mode)
    : m_layer(layer), m_dx(dx), m_dy(dy), m_applied(mode == 0 || mode == 1)
{
    if (m_applied)
        m_layer.Translate(dx, dy);
}

GdiplusGfxLayer::TranslateScope::~TranslateScope()
{
    if (m_applied)
        m_layer.Translate(-m_dx, -m_dy);
}

// The factor multiplies the current alpha: 0.5 with a factor of 0.5 gives 0.25 inside the scope,
// and 0.5 again after it.
GdiplusGfxLayer::AlphaScope::AlphaScope(GdiplusGfxLayer& layer, float factor) : m_layer(layer), m_saved(layer.GetAlpha())
{
    m_layer.MultiplyAlpha(factor);
}

GdiplusGfxLayer::AlphaScope::~AlphaScope()
{
    m_layer.SetAlpha(m_saved);
}

// ---- Layer

GdiplusGfxLayer::GdiplusGfxLayer(Canvas& graphics, int width, int height)
    : m_width(width), m_height(height), m_graphics(graphics)
{
    // This makes the canvas's image alpha match m_alpha from the start.
    m_graphics.SetImageAlpha(m_alpha);
}

GdiplusGfxLayer::~GdiplusGfxLayer() = default;

bool GdiplusGfxLayer::FillRect(const Rect& rect, const Color& colour)
{
    m_graphics.FillRect(ToRectF(rect), colour.ToArgb());
    return true;
}

bool GdiplusGfxLayer::DrawLine(const Pen& pen, const Point& p1, const Point& p2)
{
    m_graphics.DrawLine(pen.GetStyle(), {float(p1.x), float(p1.y)}, {float(p2.x), float(p2.y)});
    return true;
}

bool GdiplusGfxLayer::DrawLines(const Pen& pen, const std::vector<Point>& points)
{
    std::vector<PointF> device;
    device.reserve(points.size());
    for (const Point& p : points)
        device.push_back({float(p.x), float(p.y)});
    m_graphics.DrawLines(pen.GetStyle(), device);
    return true;
}

// colour1 draws the top and left edges and colour2 the bottom and right ones. The second pair
// stops one pixel short of the top-right and bottom-left corners, so those corners keep colour1.
bool GdiplusGfxLayer::DrawFrame(const Rect& rect, const Color& colour1, const Color& colour2, float width)
{
    const Pen first(colour1, width);
    const Pen second(colour2, width);
    const int right = rect.x + rect.width;
    const int bottom = rect.y + rect.height;
    DrawLine(first, {rect.x, rect.y}, {right, rect.y});
    DrawLine(first, {rect.x, rect.y}, {rect.x, bottom});
    DrawLine(second, {right, bottom}, {right, rect.y + 1});
    return DrawLine(second, {right, bottom}, {rect.x + 1, bottom});
}

bool GdiplusGfxLayer::GradientFill(const Rect& rect, const Color& colour1, const Color& colour2)
{
    m_graphics.GradientFill(ToRectF(rect), {float(rect.x), float(rect.y)}, colour1.ToArgb(),
                            {float(rect.x + rect.width), float(rect.y + rect.height)}, colour2.ToArgb());
    return true;
}

bool GdiplusGfxLayer::DrawString(const Font& font, const std::string& text, const Color& colour, float x, float y)
{
    m_graphics.DrawText(font.GetTextFont(), text, colour.ToArgb(), {x, y});
    return true;
}

bool GdiplusGfxLayer::DrawStringInRect(const Font& font, const std::string& text, const Color& colour,
                                       const RectF& rect, StringAlignment alignment, StringTrimming trimming)
{
    m_graphics.DrawTextInRect(font.GetTextFont(), text, colour.ToArgb(), rect, alignment, trimming);
    return true;
}

bool GdiplusGfxLayer::DrawImage(const Image& image, int x, int y, int width, int height, int interpolation)
{
    if (interpolation != kInterpolationKeep)
        m_graphics.SetImageFilter(FilterFor(interpolation));
    // The filter stays set on the shared canvas for later image draws.
    return DrawImagePart(image, {0, 0, image.GetWidth(), image.GetHeight()}, {x, y, width, height});
}

bool GdiplusGfxLayer::DrawImageAt(const Image& image, int x, int y)
{
    return DrawImagePart(image, {0, 0, image.GetWidth(), image.GetHeight()}, {x, y, image.GetWidth(), image.GetHeight()});
}

bool GdiplusGfxLayer::DrawImageInRect(const Image& image, const Rect& rect)
{
    return DrawImagePart(image, {0, 0, image.GetWidth(), image.GetHeight()}, rect);
}

bool GdiplusGfxLayer::DrawImagePart(const Image& image, const Rect& source, const Rect& destination)
{
    // Only image drawing checks alpha; at zero it is skipped but still reports success.
    if (m_alpha <= 0.0f)
        return true;
    m_graphics.DrawImage(image.GetSurface(), ToRectF(source), ToRectF(destination));
    return true;
}

void GdiplusGfxLayer::SetAlpha(float alpha)
{
    // The canvas receives the clamped value, so the two never differ.
    m_alpha = Clamp01(alpha);
    m_graphics.SetImageAlpha(m_alpha);
}

void GdiplusGfxLayer::MultiplyAlpha(float factor)
{
    // 0.8 multiplied by 2 clamps to 1.
    SetAlpha(m_alpha * factor);
}

void GdiplusGfxLayer::SetClip(const Region& deviceRegion)
{
    // The region replaces the current clip and is taken in device coordinates.
    m_graphics.SetClip(deviceRegion);
}

bool GdiplusGfxLayer::IsVisible(const Rect& rect) const
{
    // This asks the canvas whether any part of the rectangle lies in the visible area.
    return m_graphics.IsVisible(ToRectF(rect));
}

void GdiplusGfxLayer::Translate(float dx, float dy)
{
    m_graphics.Translate(dx, dy);
}

void GdiplusGfxLayer::Rotate(float degrees)
{
    m_graphics.Rotate(degrees);
}

void GdiplusGfxLayer::Scale(float sx, float sy)
{
    m_graphics.Scale(sx, sy);
}
