/*
 * Scans the bitmap row by row, collecting each maximal run of selected pixels as a half-open span
 * and appending that row's spans to the region.
 */
#include "framework/BitmapToRegion.h"

#include "platform/Surface.h"

#include <vector>

std::optional<Region> BitmapToRegion(const Surface* bitmap, int alphaThreshold, bool selectOpaque)
{
    if (!bitmap)
        return std::nullopt;
    Region region;
    std::vector<Region::Span> runs;
    const int w = bitmap->Width();
    for (int y = 0; y < bitmap->Height(); ++y) {
        const std::uint32_t* row = bitmap->Row(y);
        // The top byte of each 32-bit pixel is its alpha.
        auto selected = [&](int x) { return (static_cast<int>(row[x] >> 24) >= alphaThreshold) == selectOpaque; };
        runs.clear();
        for (int x = 0; x < w;) {
            const int x0 = x;
            while (x < w && selected(x))
                ++x;
            if (x > x0)
                runs.push_back({x0, x});
            // This steps past the unselected pixel that ended the run.
            ++x;
        }
        region.AppendRow(y, runs);
    }
    return region;
}
