/*
 * Serves images from files at the sizes asked for. It keeps two maps keyed by expanded path: one
 * holds each file's scaled copies, the other what is known of the file itself (modification time,
 * length, declared size and possibly its decoded pixels). GetImage expands the name, then finds or
 * builds a copy, and BuildEntry scales new copies from the pixels DecodedFile returns.
 * UnchangedFile forgets a file whenever its time or length on disk differs. Decoded pixels are
 * held within a byte budget and are all released together when a new decode would exceed it.
 */
#include "framework/GfxLayerImageServer.h"

#include "framework/xml/DocMap.h"
#include "platform/Clock.h"
#include "platform/Surface.h"
#include "platform/Singletons.h"

namespace Orv {

namespace {
constexpr double kIdleSeconds = 5.0;
// Either dimension at this value makes BuildEntry load the file at its natural size instead of
// scaling, and the entry records the -1.
constexpr int kNaturalSize = -1;
constexpr int kInterpolationDefault = 0;
// Decoded files kept for scaling to new sizes; beyond this the kept ones are let go and read again.
constexpr std::size_t kDecodedBudgetBytes = 32u << 20;
} // namespace

GfxLayerImageServer_::GfxLayerImageServer_() : m_startMs(NowMs())
{
}

void GfxLayerImageServer_::ExpandImagePath(std::string& name)
{
    // Anything in front of "$ORV/" is discarded, and the name is not then checked for being
    // absolute.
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

GfxLayerImageServer_::KnownFile* GfxLayerImageServer_::UnchangedFile(const std::string& name,
                                                                      std::filesystem::file_time_type& modified,
                                                                      std::uintmax_t& length, bool& exists)
{
    // Time and length are read fresh on every call and handed back, so a caller that goes on to
    // read the file records exactly what was compared. A failed query of either counts as the file
    // not existing.
    std::error_code error;
    modified = std::filesystem::last_write_time(name, error);
    exists = !error;
    length = exists ? std::filesystem::file_size(name, error) : 0;
    exists = exists && !error;
    const auto found = m_files.find(name);
    if (found == m_files.end())
        return nullptr;
    // A known file that vanished, or whose time or length differs, is forgotten entirely, size and
    // decoded pixels included.
    if (exists && found->second.modified == modified && found->second.length == length)
        return &found->second;
    // The pixels leave the budget with the entry; width * height * 4 matches what DecodedFile
    // added.
    if (found->second.decoded)
        m_decodedBytes -= static_cast<std::size_t>(found->second.width) * found->second.height * 4;
    m_files.erase(found);
    return nullptr;
}

bool GfxLayerImageServer_::ReadImageSize(const std::string& expandedName, int* width, int* height)
{
    std::filesystem::file_time_type modified;
    std::uintmax_t length = 0;
    bool exists = false;
    const KnownFile* known = UnchangedFile(expandedName, modified, length, exists);
    if (!known) {
        int fileWidth = 0;
        int fileHeight = 0;
        // Counted for every attempt, a missing file included.
        ++m_headerReadCount;
        // Failures are not remembered, so a missing or unreadable file is queried again on each
        // call.
        if (!exists || !Surface::ReadFileSize(expandedName, &fileWidth, &fileHeight))
            return false;
        KnownFile& added = m_files[expandedName];
        added.modified = modified;
        added.length = length;
        added.width = fileWidth;
        added.height = fileHeight;
        known = &added;
    }
    if (width)
        *width = known->width;
    if (height)
        *height = known->height;
    return true;
}

const GdiplusGfxLayer::Image& GfxLayerImageServer_::DecodedFile(const std::string& name)
{
    std::filesystem::file_time_type modified;
    std::uintmax_t length = 0;
    bool exists = false;
    // A file known only from its header (ReadImageSize) still gets a full decode below.
    if (KnownFile* known = UnchangedFile(name, modified, length, exists); known && known->decoded)
        return *known->decoded;
    ++m_decodeCount;
    // Throws before anything is recorded when the file does not load.
    auto decoded = std::make_unique<GdiplusGfxLayer::Image>(name);
    const std::size_t bytes = static_cast<std::size_t>(decoded->GetWidth()) * decoded->GetHeight() * 4;
    // Example: a 2048x2048 image takes 16 MiB, so two fit the 32 MiB budget exactly, and a third
    // releases both before it is kept. An image larger than the whole budget is still kept after
    // the release.
    if (m_decodedBytes + bytes > kDecodedBudgetBytes) {
        // Only pixels are dropped; sizes and times stay, so header queries remain cached.
        for (auto& [fileName, file] : m_files)
            file.decoded.reset();
        m_decodedBytes = 0;
    }
    KnownFile& file = m_files[name];
    file.modified = modified;
    file.length = length;
    file.width = decoded->GetWidth();
    file.height = decoded->GetHeight();
    file.decoded = std::move(decoded);
    m_decodedBytes += bytes;
    return *file.decoded;
}

std::shared_ptr<GfxLayerImageServer_::ImageCache> GfxLayerImageServer_::BuildEntry(const std::string& name, int width,
                                                                                   int height, int interpolation)
{
    auto entry = std::make_shared<ImageCache>();
    // Scaled copies come from the decoded pixels, so a file drawn at many sizes is read from disk
    // once while it stays unchanged.
    if (width != kNaturalSize && height != kNaturalSize) {
        const GdiplusGfxLayer::Image& file = DecodedFile(name);
        entry->image = std::make_unique<GdiplusGfxLayer::Image>(width, height, file);
        entry->image->DrawImage(file, 0, 0, width, height, interpolation);
    } else {
        entry->image = std::make_unique<GdiplusGfxLayer::Image>(name);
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

    // The empty image is built once, decoding the first file asked for this way, and is then
    // shared by every file; later calls only check that the named file reads as an image.
    if (width < 1 || height < 1) {
        if (!m_empty) {
            m_empty = std::make_unique<GdiplusGfxLayer::Image>(0, 0, DecodedFile(name));
        } else if (!ReadImageSize(name, nullptr, nullptr)) {
            // Passed now, a missing file would throw at the first draw with a size instead.
            throw GdiplusGfxLayer::Image::InvalidImageException(name);
        }
        return *m_empty;
    }

    // Seconds since construction, the unit of lastUse and kIdleSeconds.
    const double now = (NowMs() - m_startMs) * 0.001;
    std::shared_ptr<ImageCache> result;
    auto found = m_images.find(name);
    if (found == m_images.end()) {
        result = BuildEntry(name, width, height, kInterpolationDefault);
        m_images[name].push_back(result);
    } else {
        CacheList& list = found->second;
        // Example with matchSize: given copies at 100x100 (last used at 2 s) and 50x50, a request
        // for 50x50 at 10 s erases the 100x100 copy, idle for 8 s, and returns the 50x50 one. The
        // size test sees the list as it shrinks, so the last remaining copy is never erased.
        for (auto it = list.begin(); it != list.end();) {
            const std::shared_ptr<ImageCache>& entry = *it;
            // Each entry overwrites result, so the last copy wins, and nothing is erased in this
            // mode.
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
    // Every hit or build refreshes the use time and raises the count; nothing here lowers the
    // count.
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
