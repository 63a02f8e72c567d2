#pragma once

#include "framework/GdiplusGfxLayer.h"
#include "platform/Region.h"
#include "platform/WindowSurface.h"

#include <memory>

// A host window's drawing buffer: a back-buffer image the size of the window's client area and
// the layer drawing into it. Frames are drawn into the back buffer and presented in one copy.
// The window is not owned and must outlive the buffer. GUI thread only.
class GfxWindowBuffer {
public:
    explicit GfxWindowBuffer(WindowSurface& window);
    ~GfxWindowBuffer();
    GfxWindowBuffer(const GfxWindowBuffer&) = delete;
    GfxWindowBuffer& operator=(const GfxWindowBuffer&) = delete;

    // Takes the window's size again; a new back buffer and layer only when it changed. The
    // window's clip is reset.
    void Refresh();
    // Clips both drawing into the back buffer and presenting to the window.
    void SetClipRegion(const Region& region);
    // Makes the region's pixels transparent, as in a new back buffer, so that a pass draws there on
    // nothing rather than over its own last picture.
    void ClearRegion(const Region& region);
    void Present();
    GdiplusGfxLayer& GetLayer() { return *m_layer; }
    const GdiplusGfxLayer::Image& GetBackBuffer() const { return *m_backBuffer; }
    int GetWidth() const { return m_window.ClientWidth(); }
    int GetHeight() const { return m_window.ClientHeight(); }

    // The pixels of the back buffer whose own alpha is 10 or more: the shape of a shaped window.
    Region ImageToRegion() const;

private:
    WindowSurface& m_window;
    Region m_windowClip;
    std::unique_ptr<GdiplusGfxLayer::Image> m_backBuffer;
    std::unique_ptr<GdiplusGfxLayer> m_layer;
};
