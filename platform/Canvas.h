#pragma once

#include "platform/Geometry.h"
#include "platform/Region.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

class Surface;
class TextFont;

// Colours are straight (not premultiplied) ARGB: alpha << 24 | red << 16 | green << 8 | blue.
using Argb = std::uint32_t;

// Line ends, as GDI+ names them.
enum class LineCap { Flat, Round, ArrowAnchor };

struct LineStyle {
    Argb colour = 0xFF000000;
    float width = 1;             // user units
    LineCap startCap = LineCap::Flat;
    LineCap endCap = LineCap::Flat;
};

// How a scaled image is resampled.
enum class ImageFilter { Nearest, Bilinear, Good, Best };

// Horizontal placement of text in a rectangle, and how text that does not fit is cut (GDI+ values).
enum class TextAlignment { Near = 0, Center = 1, Far = 2 };
enum class TextTrimming { None = 0, Character = 1, Word = 2, EllipsisCharacter = 3, EllipsisWord = 4, EllipsisPath = 5 };

// Where drawing goes: the operations of GDI+ graphics that the framework uses, in GDI+'s pixel
// conventions. Coordinates are user space, mapped to device pixels by the transform; pixel (i, j)
// has its centre at (i, j) for lines (a one-pixel line from (0, 0) to (3, 0) covers pixels 0 to 3),
// and fills cover the pixels whose centres lie inside. Geometry is not antialiased; text is.
// The image alpha scales the alpha of drawn images only (the layer alpha of the framework);
// nothing else is faded. Implementations: CairoCanvas draws into a Surface; tests may record.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int Width() const = 0;    // device pixels
    virtual int Height() const = 0;

    virtual void FillRect(const RectF& rect, Argb colour) = 0;
    virtual void DrawLine(const LineStyle& style, PointF from, PointF to) = 0;
    // The lines from each point to the next, stroked together: a pixel where they meet is painted
    // once. The style's caps are taken as flat.
    virtual void DrawLines(const LineStyle& style, const std::vector<PointF>& points) = 0;
    // A linear gradient from colour1 at p1 to colour2 at p2, repeated beyond, filling rect.
    virtual void GradientFill(const RectF& rect, PointF p1, Argb colour1, PointF p2, Argb colour2) = 0;
    // One line of text with the top-left of its logical box at topLeft.
    virtual void DrawText(const TextFont& font, const std::string& text, Argb colour, PointF topLeft) = 0;
    // Text wrapped in rect; only whole lines that fit are drawn unless the trimming adds an ellipsis.
    virtual void DrawTextInRect(const TextFont& font, const std::string& text, Argb colour, const RectF& rect,
                                TextAlignment alignment, TextTrimming trimming) = 0;
    // The source rectangle of the image (its pixels) scaled into dest, under the image alpha.
    virtual void DrawImage(const Surface& image, const RectF& source, const RectF& dest) = 0;

    virtual void SetImageAlpha(float alpha) = 0;  // 0..1
    virtual float GetImageAlpha() const = 0;
    virtual void SetImageFilter(ImageFilter filter) = 0;
    virtual ImageFilter GetImageFilter() const = 0;

    // The clip in device pixels; the whole canvas when nothing clips.
    virtual Region GetClip() const = 0;
    virtual void SetClip(const Region& deviceRegion) = 0;
    virtual void IntersectClip(const RectF& rect) = 0;    // user space
    // False only when nothing drawn inside rect (user space) could reach a pixel: it lies wholly
    // outside the clip. Drawing passes skip such objects.
    virtual bool IsVisible(const RectF& rect) const { return GetClip().Intersects(DeviceBounds(rect)); }

    virtual Affine GetTransform() const = 0;
    virtual void SetTransform(const Affine& transform) = 0;
    // Each is applied to user coordinates before the current transform (GDI+'s prepend order).
    void Translate(float dx, float dy);
    void Rotate(float degrees);
    void Scale(float sx, float sy);

protected:
    // The device pixels rect (user space) touches, rounded outwards.
    RectI DeviceBounds(const RectF& rect) const;
};

inline RectI Canvas::DeviceBounds(const RectF& rect) const
{
    const Affine t = GetTransform();
    const PointF corners[] = {t.Apply(rect.x, rect.y), t.Apply(rect.x + rect.width, rect.y),
                              t.Apply(rect.x, rect.y + rect.height),
                              t.Apply(rect.x + rect.width, rect.y + rect.height)};
    float left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const PointF& c : corners) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        top = std::min(top, c.y);
        bottom = std::max(bottom, c.y);
    }
    const int x0 = static_cast<int>(std::floor(left));
    const int y0 = static_cast<int>(std::floor(top));
    return {x0, y0, static_cast<int>(std::ceil(right)) - x0, static_cast<int>(std::ceil(bottom)) - y0};
}

inline void Canvas::Translate(float dx, float dy)
{
    Affine t;
    t.x0 = dx;
    t.y0 = dy;
    SetTransform(GetTransform().Prepend(t));
}

inline void Canvas::Rotate(float degrees)
{
    const double radians = degrees * 3.14159265358979323846 / 180.0;
    Affine t;
    t.xx = std::cos(radians);
    t.yx = std::sin(radians);
    t.xy = -t.yx;
    t.yy = t.xx;
    SetTransform(GetTransform().Prepend(t));
}

inline void Canvas::Scale(float sx, float sy)
{
    Affine t;
    t.xx = sx;
    t.yy = sy;
    SetTransform(GetTransform().Prepend(t));
}
