/*
 * Implements the pixel sets declared in Region.h as y-sorted bands of sorted, disjoint x-spans.
 * Queries walk the bands directly. Union and Intersect go through Combine, which cuts both regions
 * at every band edge and merges each slice's spans with CombineSpans. It then rebuilds through
 * AppendBand, so equal sets always end with equal bands.
 */
#include "platform/Region.h"

#include <algorithm>

Region::Region(const RectI& rect)
{
    if (rect.width >= 1 && rect.height >= 1)
        m_bands.push_back({rect.y, rect.y + rect.height, {{rect.x, rect.x + rect.width}}});
}

RectI Region::Bounds() const
{
    if (m_bands.empty())
        return {};
    // Spans in a band are sorted, so a band's leftmost pixel is its front span and its rightmost
    // its back span; bands are sorted by y, so top and bottom come from the first and last band.
    // Example: bands [0,2) {1,3} and [2,4) {0,2} give {0, 0, 3, 4}.
    int left = m_bands.front().spans.front().x0;
    int right = m_bands.front().spans.back().x1;
    for (const Band& b : m_bands) {
        left = std::min(left, b.spans.front().x0);
        right = std::max(right, b.spans.back().x1);
    }
    const int top = m_bands.front().y0;
    return {left, top, right - left, m_bands.back().y1 - top};
}

bool Region::Contains(int x, int y) const
{
    // Hit tests run on every mouse move: look in place rather than copy the row's spans.
    for (const Band& b : m_bands)
        if (y >= b.y0 && y < b.y1)
            return std::any_of(b.spans.begin(), b.spans.end(), [x](const Span& s) { return x >= s.x0 && x < s.x1; });
    return false;
}

bool Region::Intersects(const RectI& rect) const
{
    if (rect.width < 1 || rect.height < 1)
        return false;
    const int right = rect.x + rect.width;
    const int bottom = rect.y + rect.height;
    for (const Band& b : m_bands)
        if (b.y0 < bottom && rect.y < b.y1)
            for (const Span& s : b.spans)
                if (s.x0 < right && rect.x < s.x1)
                    return true;
    return false;
}

std::vector<Region::Span> Region::RowSpans(int y) const
{
    for (const Band& b : m_bands)
        if (y >= b.y0 && y < b.y1)
            return b.spans;
    return {};
}

std::vector<RectI> Region::Rects() const
{
    std::vector<RectI> rects;
    for (const Band& b : m_bands)
        for (const Span& s : b.spans)
            rects.push_back({s.x0, b.y0, s.x1 - s.x0, b.y1 - b.y0});
    return rects;
}

// A shift keeps the order and disjointness of bands and spans, so no rebuild is needed.
void Region::Offset(int dx, int dy)
{
    for (Band& b : m_bands) {
        b.y0 += dy;
        b.y1 += dy;
        for (Span& s : b.spans) {
            s.x0 += dx;
            s.x1 += dx;
        }
    }
}

void Region::AppendBand(int y0, int y1, std::vector<Span> spans)
{
    // Dropping empty spans means no band ever has an empty span list, which Bounds relies on when
    // it calls front().
    if (spans.empty() || y1 <= y0)
        return;
    // A slice that touches the last band and has the same spans extends it, which keeps the
    // canonical form operator== depends on. Bands must be appended top to bottom.
    if (!m_bands.empty() && m_bands.back().y1 == y0 && m_bands.back().spans == spans) {
        m_bands.back().y1 = y1;
        return;
    }
    m_bands.push_back({y0, y1, std::move(spans)});
}

void Region::AppendRow(int y, const std::vector<Span>& spans)
{
    AppendBand(y, y + 1, spans);
}

namespace {

using Span = Region::Span;

// Merges two sorted span lists by sweeping their edges; keep(inA, inB) says which pixels stay.
template <class Op>
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, Op keep)
{
    // Between two neighbouring edges each list is wholly inside or wholly outside, so testing the
    // left edge decides the whole piece. Example: a {0,4} and b {2,6} give edges 0, 2, 4, 6; a
    // union keeps all three pieces, and an intersection keeps only [2,4).
    std::vector<int> edges;
    for (const Span& s : a) {
        edges.push_back(s.x0);
        edges.push_back(s.x1);
    }
    for (const Span& s : b) {
        edges.push_back(s.x0);
        edges.push_back(s.x1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    auto inside = [](const std::vector<Span>& spans, int x) {
        for (const Span& s : spans)
            if (x >= s.x0 && x < s.x1)
                return true;
        return false;
    };
    std::vector<Span> out;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const int x0 = edges[i];
        if (!keep(inside(a, x0), inside(b, x0)))
            continue;
        // Touching pieces are joined so output spans stay maximal.
        if (!out.empty() && out.back().x1 == x0)
            out.back().x1 = edges[i + 1];
        else
            out.push_back({x0, edges[i + 1]});
    }
    return out;
}

} // namespace

template <class Op>
void Region::Combine(const Region& other, Op keep)
{
    // Between consecutive band edges of either region, both regions' spans are constant.
    std::vector<int> ys;
    for (const Band& b : m_bands) {
        ys.push_back(b.y0);
        ys.push_back(b.y1);
    }
    for (const Band& b : other.m_bands) {
        ys.push_back(b.y0);
        ys.push_back(b.y1);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    // The old bands are moved out because AppendBand writes into m_bands; clear makes the
    // moved-from vector surely empty.
    const std::vector<Band> mine = std::move(m_bands);
    m_bands.clear();
    static const std::vector<Span> none;
    // The ys only increase, so each cursor only moves forward. A slice in a gap of one region
    // yields no spans.
    auto spansAt = [](const std::vector<Band>& bands, std::size_t& cursor, int y) -> const std::vector<Span>& {
        while (cursor < bands.size() && bands[cursor].y1 <= y)
            ++cursor;
        if (cursor < bands.size() && bands[cursor].y0 <= y)
            return bands[cursor].spans;
        return none;
    };
    std::size_t ca = 0;
    std::size_t cb = 0;
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        const auto& a = spansAt(mine, ca, ys[i]);
        const auto& b = spansAt(other.m_bands, cb, ys[i]);
        AppendBand(ys[i], ys[i + 1], CombineSpans(a, b, keep));
    }
}

void Region::Union(const Region& other)
{
    // Combine empties m_bands first, so passing this would read an empty region; a union with
    // itself is itself anyway.
    if (&other == this)
        return;
    Combine(other, [](bool a, bool b) { return a || b; });
}

void Region::Intersect(const Region& other)
{
    if (&other == this)
        return;
    Combine(other, [](bool a, bool b) { return a && b; });
}
