#pragma once

// Plain geometry shared by the drawing layer. Units are pixels; y grows downwards.

struct RectI {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline bool operator==(const RectI& a, const RectI& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

struct PointF {
    float x = 0;
    float y = 0;
};

struct RectF {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// An affine map from user space to device space: device = (xx*x + xy*y + x0, yx*x + yy*y + y0).
struct Affine {
    double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;

    PointF Apply(double x, double y) const
    {
        return {static_cast<float>(xx * x + xy * y + x0), static_cast<float>(yx * x + yy * y + y0)};
    }

    // this ∘ inner: inner is applied first, as GDI+ does when it prepends a transform.
    Affine Prepend(const Affine& inner) const
    {
        Affine r;
        r.xx = xx * inner.xx + xy * inner.yx;
        r.yx = yx * inner.xx + yy * inner.yx;
        r.xy = xx * inner.xy + xy * inner.yy;
        r.yy = yx * inner.xy + yy * inner.yy;
        r.x0 = xx * inner.x0 + xy * inner.y0 + x0;
        r.y0 = yx * inner.x0 + yy * inner.y0 + y0;
        return r;
    }
};
