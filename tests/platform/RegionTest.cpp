/*
 * Checks Region, a set of pixels built from rectangles or from per-row spans. Zero or negative
 * sizes give an empty set, and sets built different ways compare equal. Union and intersection are
 * checked by counting covered pixels, row spans survive an offset, and Intersects must agree with
 * an actual intersection.
 */
#include "platform/Region.h"

#include <gtest/gtest.h>

TEST(Region, RectanglesBelowOnePixelGiveAnEmptyRegion)
{
    EXPECT_TRUE(Region(RectI{3, 3, 0, 5}).IsEmpty());
    EXPECT_TRUE(Region(RectI{3, 3, 5, -1}).IsEmpty());
    // A default region reports all-zero bounds rather than something undefined.
    EXPECT_EQ(Region().Bounds(), (RectI{0, 0, 0, 0}));
}

TEST(Region, EqualPixelSetsCompareEqualWhateverBuiltThem)
{
    Region halves(RectI{0, 0, 5, 10});
    halves.Union(RectI{5, 0, 5, 10});
    Region rows;
    for (int y = 0; y < 10; ++y)
        rows.Union(RectI{0, y, 10, 1});
    EXPECT_EQ(halves, Region(RectI{0, 0, 10, 10}));
    EXPECT_EQ(rows, Region(RectI{0, 0, 10, 10}));
    // Ten stacked one-pixel rows are stored as a single rectangle, not ten.
    EXPECT_EQ(rows.Rects().size(), 1u);
}

TEST(Region, UnionAndIntersectionCoverTheRightPixels)
{
    Region a(RectI{0, 0, 4, 4});
    a.Union(RectI{2, 2, 4, 4});
    EXPECT_EQ(a.Bounds(), (RectI{0, 0, 6, 6}));
    EXPECT_TRUE(a.Contains(0, 0));
    EXPECT_TRUE(a.Contains(5, 5));
    // (5,0) and (0,5) lie inside the union's 6x6 bounds but in neither square.
    EXPECT_FALSE(a.Contains(5, 0));
    EXPECT_FALSE(a.Contains(0, 5));
    EXPECT_FALSE(a.Contains(6, 6));

    Region b = a;
    b.Intersect(RectI{3, 0, 10, 10});
    int pixels = 0;
    for (const RectI& r : b.Rects())
        pixels += r.width * r.height;
    EXPECT_EQ(pixels, 2 * 1 + 4 * 3); // rows 0-1: x 3; rows 2-5: x 3..5
    b.Intersect(Region());
    EXPECT_TRUE(b.IsEmpty());
}

TEST(Region, RowSpansListTheRunsOfOneRow)
{
    Region r;
    r.AppendRow(0, {{0, 2}, {5, 7}});
    r.AppendRow(1, {{0, 2}, {5, 7}});
    r.AppendRow(3, {{1, 3}});
    const std::vector<Region::Span> expected{{0, 2}, {5, 7}};
    EXPECT_EQ(r.RowSpans(1), expected);
    EXPECT_TRUE(r.RowSpans(2).empty());
    EXPECT_EQ(r.RowSpans(3), (std::vector<Region::Span>{{1, 3}}));
    // The offset is (10,1), so row 3's span {1,3} becomes row 4's {11,13}.
    r.Offset(10, 1);
    EXPECT_EQ(r.RowSpans(4), (std::vector<Region::Span>{{11, 13}}));
}

TEST(Region, IntersectsWhenAtLeastOnePixelIsShared)
{
    // An L: the notch at its top right and the pixels beyond its corners belong to neither arm.
    Region shape(RectI{0, 0, 4, 10});
    shape.Union(RectI{0, 6, 10, 4});
    // The rectangles touch the notch, lie wholly outside, have zero width, or enclose the whole L.
    // No answer is listed: each is derived from Intersect.
    const RectI cases[] = {
        {3, 0, 1, 1}, {4, 0, 6, 6}, {4, 5, 2, 2}, {9, 9, 5, 5}, {10, 6, 3, 3}, {-3, -3, 3, 3},
        {2, 2, 0, 4}, {5, 7, 1, 1}, {-1, -1, 20, 20},
    };
    for (const RectI& r : cases) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " " << r.width << "x" << r.height);
        Region shared = shape;
        shared.Intersect(r);
        EXPECT_EQ(shape.Intersects(r), !shared.IsEmpty());
    }
}
