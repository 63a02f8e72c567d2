#include "vis/StaticLayer.h"

#include "platform/CairoCanvas.h"

#include <cmath>

namespace {

bool IsWholePixelShift(const Affine& t)
{
    return t.xx == 1 && t.yx == 0 && t.xy == 0 && t.yy == 1 && t.x0 == std::floor(t.x0) && t.y0 == std::floor(t.y0);
}

bool SameTransform(const Affine& a, const Affine& b)
{
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

} // namespace

StaticLayer::StaticLayer() = default;

StaticLayer::~StaticLayer() = default;

void StaticLayer::Paint(GdiplusGfxLayer& g, const std::function<void(GdiplusGfxLayer&)>& draw)
{
    Canvas& canvas = g.GetGraphics();
    const Affine transform = canvas.GetTransform();
    // The picture is Cairo's pixels: only a Cairo canvas would have drawn the same ones.
    if (!dynamic_cast<CairoCanvas*>(&canvas) || !IsWholePixelShift(transform) || canvas.Width() < 1 ||
        canvas.Height() < 1) {
        draw(g);
        return;
    }
    const int width = canvas.Width();
    const int height = canvas.Height();
    if (!m_valid || !m_picture || m_picture->GetWidth() != width || m_picture->GetHeight() != height ||
        !SameTransform(transform, m_transform)) {
        m_picture = std::make_unique<GdiplusGfxLayer::Image>(width, height);
        Canvas& pictureCanvas = m_picture->GetGraphics();
        pictureCanvas.SetTransform(transform);
        GdiplusGfxLayer layer(pictureCanvas, g.GetWidth(), g.GetHeight());
        draw(layer);
        m_transform = transform;
        m_valid = true;
    }
    // Pixel for pixel and not faded: the layer alpha fades images only, and these parts are none.
    const float alpha = g.GetAlpha();
    canvas.SetTransform(Affine());
    g.SetAlpha(1.0f);
    g.DrawImagePart(*m_picture, {0, 0, width, height}, {0, 0, width, height});
    g.SetAlpha(alpha);
    canvas.SetTransform(transform);
}
