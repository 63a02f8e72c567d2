#include "vis/StaticLayer.h"

#include "platform/CairoCanvas.h"

#include <cmath>

namespace {

bool IsWholePixelShift(const Affine& t)
{
    return t.xx == 1 && t.yx == 0 && t.xy == 0 && t.yy == 1 && t.x0 == std::floor(t.x0) && t.y0 == std::floor(t.y0);
}

} // namespace

StaticLayer::StaticLayer() = default;

StaticLayer::~StaticLayer() = default;

void StaticLayer::Paint(GdiplusGfxLayer& g, const GdiplusGfxLayer::Rect& area,
                        const std::function<void(GdiplusGfxLayer&)>& draw)
{
    Canvas& canvas = g.GetGraphics();
    const Affine transform = canvas.GetTransform();
    // The picture is Cairo's pixels: only a Cairo canvas would have drawn the same ones.
    if (!dynamic_cast<CairoCanvas*>(&canvas) || !IsWholePixelShift(transform) || area.width < 1 ||
        area.height < 1) {
        draw(g);
        return;
    }
    // Under a whole-pixel shift the picture does not depend on the shift, only where it goes.
    if (!m_valid || !m_picture || !(area == m_area)) {
        m_picture = std::make_unique<GdiplusGfxLayer::Image>(area.width, area.height);
        Canvas& pictureCanvas = m_picture->GetGraphics();
        Affine toPicture;
        toPicture.x0 = -area.x;
        toPicture.y0 = -area.y;
        pictureCanvas.SetTransform(toPicture);
        GdiplusGfxLayer layer(pictureCanvas, g.GetWidth(), g.GetHeight());
        draw(layer);
        m_area = area;
        m_valid = true;
    }
    // Pixel for pixel and not faded: the layer alpha fades images only, and these parts are none.
    const float alpha = g.GetAlpha();
    canvas.SetTransform(Affine());
    g.SetAlpha(1.0f);
    const GdiplusGfxLayer::Rect device{area.x + static_cast<int>(transform.x0), area.y + static_cast<int>(transform.y0),
                                       area.width, area.height};
    g.DrawImagePart(*m_picture, {0, 0, area.width, area.height}, device);
    g.SetAlpha(alpha);
    canvas.SetTransform(transform);
}
