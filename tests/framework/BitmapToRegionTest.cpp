/*
 * Checks how BitmapToRegion turns a surface's per-pixel alpha into a region. Each row becomes
 * half-open [start, end) spans of the pixels on one side of an alpha threshold, and the boolean
 * picks the opaque or the clear side. FromPicture lets each case draw its rows as text.
 */
#include "framework/BitmapToRegion.h"

#include "platform/Surface.h"

#include <gtest/gtest.h>

namespace {

// A surface whose alpha per pixel comes from a picture: '#' 255, '+' 10, '-' 9, '.' 0.
Surface FromPicture(const std::vector<std::string>& rows)
{
    Surface s(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            const char c = rows[y][x];
            // '+' sits exactly on the threshold of 10 that the tests pass, and '-' sits one below
            // it, so together they probe the boundary.
            const std::uint32_t alpha = c == '#' ? 255 : c == '+' ? 10 : c == '-' ? 9 : 0;
            s.SetPixel(x, y, alpha << 24 | 0x00FFFFFF);
        }
    return s;
}

} // namespace

TEST(BitmapToRegion, NoBitmapGivesNoRegion)
{
    EXPECT_FALSE(BitmapToRegion(nullptr, 10, true).has_value());
}

TEST(BitmapToRegion, AllTransparentGivesAnEmptyRegion)
{
    const Surface s = FromPicture({"....", "-..-"});
    const auto region = BitmapToRegion(&s, 10, true);
    ASSERT_TRUE(region.has_value());
    EXPECT_TRUE(region->IsEmpty());
}

TEST(BitmapToRegion, AllOpaqueGivesOneFullRunPerRow)
{
    const Surface s = FromPicture({"#####", "#####", "#####"});
    const auto region = BitmapToRegion(&s, 10, true);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(region->RowSpans(y), (std::vector<Region::Span>{{0, 5}})) << y;
    EXPECT_EQ(*region, Region(RectI{0, 0, 5, 3}));
}

TEST(BitmapToRegion, RunsFollowTheThresholdAndReachTheRowsEnd)
{
    const Surface s = FromPicture({
        "#.#+-#",
        "..-+##",
        "------",
    });
    const auto opaque = BitmapToRegion(&s, 10, true);
    // '+' at x = 3 joins the run that starts at x = 2, so an alpha equal to the threshold counts
    // as opaque; '-' at x = 4 ends that run.
    EXPECT_EQ(opaque->RowSpans(0), (std::vector<Region::Span>{{0, 1}, {2, 4}, {5, 6}}));
    // This run touches the right edge and is closed at the width, 6.
    EXPECT_EQ(opaque->RowSpans(1), (std::vector<Region::Span>{{3, 6}}));
    EXPECT_TRUE(opaque->RowSpans(2).empty());

    // With false, the spans cover alpha below the threshold, here the '.' and '-' pixels.
    const auto clear = BitmapToRegion(&s, 10, false);
    EXPECT_EQ(clear->RowSpans(0), (std::vector<Region::Span>{{1, 2}, {4, 5}}));
    EXPECT_EQ(clear->RowSpans(2), (std::vector<Region::Span>{{0, 6}}));
}

TEST(BitmapToRegion, ManyRunsGiveTheSameRegionAsTheirUnion)
{
    Surface s(101, 60);
    Region expected;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = (y % 2); x < s.Width(); x += 2) {
            s.SetPixel(x, y, 0xFF000000);
            expected.Union(RectI{x, y, 1, 1});
        }
    EXPECT_EQ(*BitmapToRegion(&s, 10, true), expected);
}
