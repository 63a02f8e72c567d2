#pragma once

#include "framework/GdiplusGfxLayer.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

namespace Orv {

// The process-wide cache of images scaled to the sizes asked for. Each file keeps a list of
// copies; a copy of another size that nobody used for more than 5 s is dropped when the file is
// asked for again at a matching size (never in the background). GUI thread only; not locked.
class GfxLayerImageServer_ {
public:
    // One cached copy of a file at one size.
    struct ImageCache {
        int useCount = 0;
        double lastUse = 0.0;  // seconds since the server started
        std::unique_ptr<GdiplusGfxLayer::Image> image;
        int width = 0;
        int height = 0;
    };
    using CacheList = std::list<std::shared_ptr<ImageCache>>;

    GfxLayerImageServer_();
    GfxLayerImageServer_(const GfxLayerImageServer_&) = delete;
    GfxLayerImageServer_& operator=(const GfxLayerImageServer_&) = delete;

    // The file's image at width x height, built once and kept (the cache owns it). A width or
    // height below 1 gives the one shared empty image. The first copy of a file is always scaled
    // with interpolation 0, later ones with the interpolation asked for. Without matchSize the
    // last copy of the file is returned whatever its size. A file that does not load throws
    // GdiplusGfxLayer::Image::InvalidImageException.
    GdiplusGfxLayer::Image& GetImage(bool matchSize, const std::string& fileName, int width, int height,
                                     int interpolation);

    // "$ORV/..." becomes the library root + "/..."; a name with ":" or starting with "/" stays;
    // anything else is relative to the application root.
    static void ExpandImagePath(std::string& name);

    // The copies kept for an expanded file name; null when there are none. For tests.
    const CacheList* Entries(const std::string& expandedName) const;

private:
    std::shared_ptr<ImageCache> BuildEntry(const std::string& name, int width, int height, int interpolation) const;

    std::int64_t m_startMs;
    std::map<std::string, CacheList> m_images;
    std::unique_ptr<GdiplusGfxLayer::Image> m_empty;
};

} // namespace Orv

// The process-wide image server: made on first use, destroyed at exit; any use after that throws
// std::logic_error("Dead Reference Detected").
Orv::GfxLayerImageServer_& DllGfxLayerImageServerInstance();
