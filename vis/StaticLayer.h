#pragma once

#include "framework/GdiplusGfxLayer.h"
#include "platform/Geometry.h"

#include <functional>
#include <memory>

// The parts of a display that change only with its geometry (background, scale, labels), drawn
// once into a picture of the display's area and copied at each paint instead of being drawn again.
// The picture is drawn anew after Invalidate, or when the area changed. The copy gives the same
// pixels as drawing only where the parts cover what lies beneath (an opaque background) and stay
// inside the area; the caller decides that. GUI thread only.
class StaticLayer {
public:
    StaticLayer();
    ~StaticLayer();
    StaticLayer(const StaticLayer&) = delete;
    StaticLayer& operator=(const StaticLayer&) = delete;

    // Copies the picture of area (in g's user coordinates) into g, drawing it through draw first
    // when it is out of date. Into a canvas that is not Cairo's, or under a transform that is more
    // than a whole-pixel shift, draws straight into g instead.
    void Paint(GdiplusGfxLayer& g, const GdiplusGfxLayer::Rect& area,
               const std::function<void(GdiplusGfxLayer&)>& draw);
    void Invalidate() { m_valid = false; }

private:
    std::unique_ptr<GdiplusGfxLayer::Image> m_picture;
    GdiplusGfxLayer::Rect m_area;  // what it holds, in user coordinates
    bool m_valid = false;
};
