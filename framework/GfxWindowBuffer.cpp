/*
 * Keeps a back buffer the size of the window's client area and a layer drawing into it, and on
 * Present copies the buffer to the window through the clip region. The layer holds the back
 * buffer's canvas by reference, so each rebuild and teardown drops the layer before the buffer it
 * draws into. Refresh follows client-size changes, while SetClipRegion, ClearRegion and
 * ImageToRegion act on the current buffer.
 */
#include "framework/GfxWindowBuffer.h"

#include "framework/BitmapToRegion.h"

#include <algorithm>

namespace {
// Pixels at least this opaque belong to a shaped window.
constexpr int kShapeAlphaThreshold = 10;
} // namespace

// Members start in declaration order, so the back buffer exists before the layer takes its canvas;
// this object serves as the compatible source only for its pixel format.
GfxWindowBuffer::GfxWindowBuffer(WindowSurface& window)
    : m_window(window), m_windowClip(RectI{0, 0, window.ClientWidth(), window.ClientHeight()}),
      m_backBuffer(std::make_unique<GdiplusGfxLayer::Image>(window.ClientWidth(), window.ClientHeight(), *this)),
      m_layer(std::make_unique<GdiplusGfxLayer>(m_backBuffer->GetGraphics(), window.ClientWidth(), window.ClientHeight()))
{
}

GfxWindowBuffer::~GfxWindowBuffer()
{
    m_layer.reset();
    m_backBuffer.reset();
}

void GfxWindowBuffer::Refresh()
{
    const int width = m_window.ClientWidth();
    const int height = m_window.ClientHeight();
    // Only the presenting clip is reset; a layer kept because the size is unchanged keeps the clip
    // SetClipRegion last gave it.
    m_windowClip = Region(RectI{0, 0, width, height});
    if (m_backBuffer->GetWidth() == width && m_backBuffer->GetHeight() == height)
        return;
    m_layer.reset();
    m_backBuffer = std::make_unique<GdiplusGfxLayer::Image>(width, height, *this);
    m_layer = std::make_unique<GdiplusGfxLayer>(m_backBuffer->GetGraphics(), width, height);
}

void GfxWindowBuffer::SetClipRegion(const Region& region)
{
    m_windowClip = region;
    m_layer->SetClip(region);
}

void GfxWindowBuffer::ClearRegion(const Region& region)
{
    Surface& surface = m_backBuffer->GetSurface();
    Region area = region;
    // Keeps the rows and columns written inside the buffer; zero is a fully transparent pixel.
    area.Intersect(RectI{0, 0, surface.Width(), surface.Height()});
    for (const RectI& r : area.Rects())
        for (int y = r.y; y < r.y + r.height; ++y)
            std::fill_n(surface.Row(y) + r.x, r.width, 0u);
    surface.MarkDirty();
}

void GfxWindowBuffer::Present()
{
    m_window.Present(m_backBuffer->GetSurface(), m_windowClip);
}

Region GfxWindowBuffer::ImageToRegion() const
{
    // The back buffer's own alpha decides: composing it on an opaque background first would make
    // every pixel opaque and the shape the whole window.
    return *BitmapToRegion(&m_backBuffer->GetSurface(), kShapeAlphaThreshold, true);
}
