#pragma once

#include "framework/GdiplusGfxLayer.h"

#include <cstdint>
#include <filesystem>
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

    // The pixel size an expanded file name declares, as Surface::ReadFileSize reads it; false
    // when the file is no image. Asked again for an unchanged file, the file is not read again.
    bool ReadImageSize(const std::string& expandedName, int* width, int* height);

    // The copies kept for an expanded file name; null when there are none. For tests.
    const CacheList* Entries(const std::string& expandedName) const;
    // How many times a file was decoded, and its header read. For tests.
    int DecodeCount() const { return m_decodeCount; }
    int HeaderReadCount() const { return m_headerReadCount; }

private:
    // What is known of one file while it stays as it was (same modification time and length):
    // its declared size, and once it has been drawn at some size, its decoded pixels, from which
    // every further size is scaled.
    struct KnownFile {
        std::filesystem::file_time_type modified;
        std::uintmax_t length = 0;
        int width = 0;
        int height = 0;
        std::unique_ptr<GdiplusGfxLayer::Image> decoded;
    };

    std::shared_ptr<ImageCache> BuildEntry(const std::string& name, int width, int height, int interpolation);
    // The file's decoded image, read only when it is not known or changed; throws
    // GdiplusGfxLayer::Image::InvalidImageException when it does not load.
    const GdiplusGfxLayer::Image& DecodedFile(const std::string& name);
    // The file's entry when it is unchanged since it was read, else null (and the entry is gone).
    KnownFile* UnchangedFile(const std::string& name, std::filesystem::file_time_type& modified,
                             std::uintmax_t& length, bool& exists);

    std::int64_t m_startMs;
    std::map<std::string, CacheList> m_images;
    std::unique_ptr<GdiplusGfxLayer::Image> m_empty;
    std::map<std::string, KnownFile> m_files;
    std::size_t m_decodedBytes = 0;
    int m_decodeCount = 0;
    int m_headerReadCount = 0;
};

} // namespace Orv

// The process-wide image server: made on first use, destroyed at exit; any use after that throws
// std::logic_error("Dead Reference Detected").
Orv::GfxLayerImageServer_& DllGfxLayerImageServerInstance();
