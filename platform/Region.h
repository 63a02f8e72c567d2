#pragma once

#include "platform/Geometry.h"

#include <utility>
#include <vector>

// A set of whole pixels in device space, kept as horizontal bands of disjoint x-spans (the shape X
// regions have). Equal sets compare equal whatever rectangles built them. Stands in for GDI+
// regions: the dirty region, clip regions and window shapes.
class Region {
public:
    struct Span {
        int x0; // first pixel
        int x1; // one past the last pixel
        bool operator==(const Span& o) const { return x0 == o.x0 && x1 == o.x1; }
    };

    Region() = default;                        // empty
    explicit Region(const RectI& rect);        // empty when width or height is below 1

    bool IsEmpty() const { return m_bands.empty(); }
    RectI Bounds() const;                      // {0, 0, 0, 0} when empty
    bool Contains(int x, int y) const;
    bool Intersects(const RectI& rect) const;  // shares at least one pixel with rect
    std::vector<Span> RowSpans(int y) const;   // the spans of one pixel row, left to right
    std::vector<RectI> Rects() const;          // disjoint rectangles, top to bottom, left to right

    void MakeEmpty() { m_bands.clear(); }
    void Union(const Region& other);
    void Union(const RectI& rect) { Union(Region(rect)); }
    void Intersect(const Region& other);
    void Intersect(const RectI& rect) { Intersect(Region(rect)); }
    void Offset(int dx, int dy);

    // Builds a region row by row, for callers that scan pixels top to bottom: rows must come in
    // increasing order and spans in a row sorted and disjoint.
    void AppendRow(int y, const std::vector<Span>& spans);

    bool operator==(const Region& other) const { return m_bands == other.m_bands; }
    bool operator!=(const Region& other) const { return !(*this == other); }

private:
    struct Band {
        int y0;
        int y1;
        std::vector<Span> spans;
        bool operator==(const Band& o) const { return y0 == o.y0 && y1 == o.y1 && spans == o.spans; }
    };

    template <class Op>
    void Combine(const Region& other, Op keep);
    void AppendBand(int y0, int y1, std::vector<Span> spans);

    std::vector<Band> m_bands; // sorted by y, disjoint, no two adjacent bands with equal spans
};
