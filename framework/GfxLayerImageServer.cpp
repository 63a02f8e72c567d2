#include "framework/GfxLayerImageServer.h"

#include "framework/xml/DocMap.h"
#include "platform/Clock.h"
#include "platform/Surface.h"
#include "platform/Singletons.h"

namespace Orv {

namespace {
constexpr double kIdleSeconds = 5.0;
constexpr int kNaturalSize = -1;
constexpr int kInterpolationDefault = 0;
} // namespace

GfxLayerImageServer_::GfxLayerImageServer_() : m_startMs(NowMs())
{
}

void GfxLayerImageServer_::ExpandImagePath(std::string& name)
{
    const std::size_t macro = name.find("$ORV/");
    if (macro != std::string::npos) {
        name = DllDocMapInstance().GetLibraryRoot() + "/" + name.substr(macro + 4);
        return;
    }
    // An absolute path needs no root in front of it.
    if (name.find(':') != std::string::npos || (!name.empty() && name[0] == '/'))
        return;
    name = DllDocMapInstance().GetApplicationRoot() + "/" + name;
}

std::shared_ptr<GfxLayerImageServer_::ImageCache> GfxLayerImageServer_::BuildEntry(const std::string& name, int width,
                                                                                   int height, int interpolation) const
{
    auto entry = std::make_shared<ImageCache>();
    auto file = std::make_unique<GdiplusGfxLayer::Image>(name);
    if (width != kNaturalSize && height != kNaturalSize) {
        entry->image = std::make_unique<GdiplusGfxLayer::Image>(width, height, *file);
        entry->image->DrawImage(*file, 0, 0, width, height, interpolation);
    } else {
        entry->image = std::move(file);
    }
    entry->width = width;
    entry->height = height;
    return entry;
}

GdiplusGfxLayer::Image& GfxLayerImageServer_::GetImage(bool matchSize, const std::string& fileName, int width,
                                                       int height, int interpolation)
{
    std::string name = fileName;
    ExpandImagePath(name);

    if (width < 1 || height < 1) {
        if (!m_empty) {
            const GdiplusGfxLayer::Image file(name);
            m_empty = std::make_unique<GdiplusGfxLayer::Image>(0, 0, file);
        } else if (!Surface::ReadFileSize(name, nullptr, nullptr)) {
            // Passed now, a missing file would throw at the first draw with a size instead.
            throw GdiplusGfxLayer::Image::InvalidImageException(name);
        }
        return *m_empty;
    }

    const double now = (NowMs() - m_startMs) * 0.001;
    std::shared_ptr<ImageCache> result;
    auto found = m_images.find(name);
    if (found == m_images.end()) {
        result = BuildEntry(name, width, height, kInterpolationDefault);
        m_images[name].push_back(result);
    } else {
        CacheList& list = found->second;
        for (auto it = list.begin(); it != list.end();) {
            const std::shared_ptr<ImageCache>& entry = *it;
            if (!matchSize) {
                result = entry;
            } else if (entry->width == width && entry->height == height) {
                result = entry;
            } else if (list.size() > 1 && (entry->useCount == 0 || now - entry->lastUse > kIdleSeconds)) {
                it = list.erase(it);
                continue;
            }
            ++it;
        }
        if (!result) {
            result = BuildEntry(name, width, height, interpolation);
            list.push_back(result);
        }
    }
    result->lastUse = now;
    ++result->useCount;
    return *result->image;
}

const GfxLayerImageServer_::CacheList* GfxLayerImageServer_::Entries(const std::string& expandedName) const
{
    const auto found = m_images.find(expandedName);
    return found == m_images.end() ? nullptr : &found->second;
}

} // namespace Orv

Orv::GfxLayerImageServer_& DllGfxLayerImageServerInstance()
{
    return Singleton<Orv::GfxLayerImageServer_>::Instance();
}
