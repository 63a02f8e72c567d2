#include "framework/GfxWindowBuffer.h"

#include "framework/BitmapToRegion.h"

namespace {
// Pixels at least this opaque belong to a shaped window.
constexpr int kShapeAlphaThreshold = 10;
} // namespace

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
