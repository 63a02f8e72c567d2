/*
 * Stands in for a real Canvas in tests: each draw call becomes an Op in m_ops, and nothing is
 * rendered. Begin stamps each Op with the current transform's translation and image alpha.
 * Transform, clip, alpha and filter are plain state that is set and read back unchanged. Tests
 * read Ops or OpsOf and can call Clear between frames.
 */
#pragma once

#include "platform/Canvas.h"
#include "platform/Surface.h"
#include "platform/TextFont.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// A Canvas that draws nothing and remembers every operation with the transform's translation and
// the image alpha in force at the time, so tests can check what an object drew, where and how faded.
class RecordingCanvas : public Canvas {
public:
    enum class Kind { FillRect, DrawLine, GradientFill, DrawText, DrawTextInRect, DrawImage };

    // One recorded call. Fields a kind does not use keep the defaults Begin gives them through
    // Op{}, so tests should read only the fields listed for that kind.
    struct Op {
        Kind kind;
        RectF rect;          // FillRect, GradientFill, DrawTextInRect, DrawImage (destination)
        RectF source;        // DrawImage
        PointF from, to;     // DrawLine; DrawText uses from as its top-left
        Argb colour = 0;     // colour1 for gradients
        Argb colour2 = 0;
        std::string text;
        float lineWidth = 0;
        int imageWidth = 0, imageHeight = 0;
        // Only the transform's x0 and y0 are copied, so any scale in force at the time is not
        // recorded.
        float dx = 0, dy = 0;  // translation of the transform
        float alpha = 1;       // image alpha
    };

    // The clip starts as the whole canvas, width by height from the origin.
    RecordingCanvas(int width, int height) : m_width(width), m_height(height), m_clip(RectI{0, 0, width, height}) {}

    const std::vector<Op>& Ops() const { return m_ops; }
    // The operations of one kind, in order.
    std::vector<Op> OpsOf(Kind kind) const
    {
        std::vector<Op> ops;
        for (const Op& op : m_ops)
            if (op.kind == kind)
                ops.push_back(op);
        return ops;
    }
    void Clear() { m_ops.clear(); }

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }

    void FillRect(const RectF& rect, Argb colour) override
    {
        Op op = Begin(Kind::FillRect);
        op.rect = rect;
        op.colour = colour;
        m_ops.push_back(op);
    }
    void DrawLine(const LineStyle& style, PointF from, PointF to) override
    {
        Op op = Begin(Kind::DrawLine);
        op.from = from;
        op.to = to;
        op.colour = style.colour;
        op.lineWidth = style.width;
        m_ops.push_back(op);
    }
    // Recorded as the lines it is made of.
    void DrawLines(const LineStyle& style, const std::vector<PointF>& points) override
    {
        // Consecutive points are joined: three points give two DrawLine ops, and fewer than two
        // points give none.
        for (std::size_t i = 1; i < points.size(); ++i)
            DrawLine(style, points[i - 1], points[i]);
    }
    void GradientFill(const RectF& rect, PointF p1, Argb colour1, PointF p2, Argb colour2) override
    {
        Op op = Begin(Kind::GradientFill);
        op.rect = rect;
        op.from = p1;
        op.to = p2;
        op.colour = colour1;
        op.colour2 = colour2;
        m_ops.push_back(op);
    }
    void DrawText(const TextFont&, const std::string& text, Argb colour, PointF topLeft) override
    {
        Op op = Begin(Kind::DrawText);
        op.text = text;
        op.colour = colour;
        op.from = topLeft;
        m_ops.push_back(op);
    }
    // Neither the font nor the alignment and trimming are recorded, so tests can check only the
    // text, colour and rectangle.
    void DrawTextInRect(const TextFont&, const std::string& text, Argb colour, const RectF& rect, TextAlignment,
                        TextTrimming) override
    {
        Op op = Begin(Kind::DrawTextInRect);
        op.text = text;
        op.colour = colour;
        op.rect = rect;
        m_ops.push_back(op);
    }
    void DrawImage(const Surface& image, const RectF& source, const RectF& dest) override
    {
        Op op = Begin(Kind::DrawImage);
        op.rect = dest;
        op.source = source;
        // Only the image's size is kept, not its pixels, so the Surface need not outlive the call.
        op.imageWidth = image.Width();
        op.imageHeight = image.Height();
        m_ops.push_back(op);
    }

    // The new alpha reaches only ops recorded after this call, through Begin.
    void SetImageAlpha(float alpha) override { m_alpha = alpha; }
    float GetImageAlpha() const override { return m_alpha; }
    void SetImageFilter(ImageFilter filter) override { m_filter = filter; }
    ImageFilter GetImageFilter() const override { return m_filter; }

    Region GetClip() const override { return m_clip; }
    void SetClip(const Region& deviceRegion) override { m_clip = deviceRegion; }
    // Exact for translations and scales, which is all the framework applies.
    void IntersectClip(const RectF& rect) override
    {
        // Both corners go through the transform into device space, where m_clip is kept.
        const PointF a = m_transform.Apply(rect.x, rect.y);
        const PointF b = m_transform.Apply(rect.x + rect.width, rect.y + rect.height);
        // min and max put the corners back in order if a negative scale flips them, and lround
        // snaps them to whole pixels: x coordinates of 2.4 and 7.6 give x0 2 and a width of 6.
        const int x0 = int(std::lround(std::min(a.x, b.x))), y0 = int(std::lround(std::min(a.y, b.y)));
        const int x1 = int(std::lround(std::max(a.x, b.x))), y1 = int(std::lround(std::max(a.y, b.y)));
        m_clip.Intersect(RectI{x0, y0, x1 - x0, y1 - y0});
    }

    Affine GetTransform() const override { return m_transform; }
    void SetTransform(const Affine& transform) override { m_transform = transform; }

private:
    Op Begin(Kind kind) const
    {
        Op op{};
        op.kind = kind;
        op.dx = float(m_transform.x0);
        op.dy = float(m_transform.y0);
        op.alpha = m_alpha;
        return op;
    }

    int m_width;
    int m_height;
    // Kept in device pixels; GetClip and SetClip pass it through unchanged.
    Region m_clip;
    Affine m_transform;
    float m_alpha = 1;
    // Only stored and returned; it changes nothing that is recorded.
    ImageFilter m_filter = ImageFilter::Bilinear;
    std::vector<Op> m_ops;
};
