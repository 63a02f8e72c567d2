#pragma once

#include "platform/Canvas.h"

#include <array>
#include <string>
#include <unordered_map>

class Surface;

// A Canvas drawing into a Surface with Cairo. The surface is not owned and must outlive the
// canvas. GUI thread only.
class CairoCanvas : public Canvas {
public:
    explicit CairoCanvas(Surface& target);
    ~CairoCanvas() override;
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    int Width() const override;
    int Height() const override;

    void FillRect(const RectF& rect, Argb colour) override;
    void DrawLine(const LineStyle& style, PointF from, PointF to) override;
    void DrawLines(const LineStyle& style, const std::vector<PointF>& points) override;
    void GradientFill(const RectF& rect, PointF p1, Argb colour1, PointF p2, Argb colour2) override;
    void DrawText(const TextFont& font, const std::string& text, Argb colour, PointF topLeft) override;
    void DrawTextInRect(const TextFont& font, const std::string& text, Argb colour, const RectF& rect,
                        TextAlignment alignment, TextTrimming trimming) override;
    void DrawImage(const Surface& image, const RectF& source, const RectF& dest) override;

    void SetImageAlpha(float alpha) override { m_imageAlpha = alpha; }
    float GetImageAlpha() const override { return m_imageAlpha; }
    void SetImageFilter(ImageFilter filter) override { m_filter = filter; }
    ImageFilter GetImageFilter() const override { return m_filter; }

    Region GetClip() const override;
    void SetClip(const Region& deviceRegion) override;
    void IntersectClip(const RectF& rect) override;
    bool IsVisible(const RectF& rect) const override;

    Affine GetTransform() const override;
    void SetTransform(const Affine& transform) override;

private:
    // The laid-out text for these settings, kept for the next frames: laying out is the dearest
    // part of drawing text. Owned by the canvas.
    void* TextLayout(const TextFont& font, const std::string& text, const RectF* rect, TextAlignment alignment,
                     TextTrimming trimming);

    Surface& m_target;
    void* m_cr; // cairo_t*
    void* m_textContext = nullptr;  // PangoContext*, made at the first text
    std::array<double, 4> m_textMatrix{};  // the transform's linear part the context was made for
    std::unordered_map<std::string, void*> m_layouts;  // PangoLayout* by text and settings
    // Every pixel the clip may let through (a little more where it cuts pixels): asking Cairo for
    // its clip on each test would cost more than the drawing it saves.
    Region m_clipCover;
    float m_imageAlpha = 1.0f;
    ImageFilter m_filter = ImageFilter::Bilinear;
};
