/*
 * Shows one image file inside a GUI object, in one of two modes fixed at construction. A served
 * object asks the image server on every drawing pass for a copy at its current size, and draws
 * that copy as it comes. An unserved object keeps the address of the server's image from a 0 by 0
 * request and stretches it to its own size. SetImage is where a file is first checked: when the
 * server throws, it restores the previous name and gives false. LoadImage adds the ".jpg"
 * preference and the download cache before calling it, and LoadFromXML reads the element and calls
 * it without fitting.
 */
#include "framework/Image.h"

#include "framework/GfxLayerImageServer.h"
#include "framework/ImageUrlCache.h"
#include "framework/xml/LogMessage.h"

#include <cstdio>

namespace Orv {

namespace {

// The default interpolation; it equals the table's "HighQualityBicubic" entry.
constexpr int kHighQualityBicubic = 7;
// Equals the table's "Default" entry; passed wherever m_interpolation is not used.
constexpr int kInterpolationKeep = 0;
constexpr int kNotSelectable = 1;
constexpr int kNotSizeFixed = 0;

// Maps "InterpMode" text to a mode. The match is exact and case-sensitive, and an unknown name
// leaves m_interpolation unchanged.
struct InterpolationName {
    const char* name;
    int mode;
};
const InterpolationName kInterpolationNames[] = {
    {"NearestNeighbor", 5}, {"Default", 0},  {"LowQuality", 1},          {"HighQuality", 2},
    {"Bilinear", 3},        {"Bicubic", 4},  {"HighQualityBilinear", 6}, {"HighQualityBicubic", 7},
};

// Names are looked up where the image server will look for them.
bool FileOpens(const std::string& name)
{
    // ExpandImagePath rewrites its argument, so a copy keeps the caller's name unexpanded.
    std::string path = name;
    GfxLayerImageServer_::ExpandImagePath(path);
    // Opening for reading is the only existence test, so a file that exists but cannot be read
    // counts as missing.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

GdiplusGfxLayer::Image& SharedEmptyImage(const std::string& fileName)
{
    // The reference is stored by address in m_ownImage, which does not own it.
    return DllGfxLayerImageServerInstance().GetImage(true, fileName, 0, 0, kInterpolationKeep);
}

} // namespace

// Objects built from XML are always served. The interpolation stays HighQualityBicubic unless
// LoadFromXML finds a known "InterpMode".
Image::Image(TiXmlElement* element)
    : GuiObject(element, kNotSelectable, kNotSizeFixed), m_interpolation(kHighQualityBicubic), m_served(true)
{
    ConnectXMLLoader(element, this, &Image::LoadFromXML);
}

Image::Image(const std::string& fileName, bool served)
    : GuiObject(kNotSelectable, kNotSizeFixed), m_fileName(fileName), m_interpolation(kHighQualityBicubic),
      m_served(served)
{
    // An unserved object takes no size from the file, because FitToImage returns at once for it.
    if (!m_served)
        m_ownImage = &SharedEmptyImage(fileName);
    FitToImage();
}

bool Image::IsImage()
{
    return true;
}

void Image::FitToImage()
{
    if (!m_served)
        return;
    // The server answers a request for no size with its shared empty image, after making sure
    // the file loads; the object takes the file's own pixel size.
    DllGfxLayerImageServerInstance().GetImage(true, m_fileName, -1, -1, m_interpolation);
    // The size is read from the expanded path, the same file the server loads.
    std::string path = m_fileName;
    GfxLayerImageServer_::ExpandImagePath(path);
    int width = 0;
    int height = 0;
    if (!DllGfxLayerImageServerInstance().ReadImageSize(path, &width, &height))
        throw GdiplusGfxLayer::Image::InvalidImageException(path);
    // Resize runs only after a successful read, so a failure leaves the old size in place.
    Resize(width, height);
}

bool Image::SetImage(const std::string& name, bool fit)
{
    // A name that failed would make every later drawing pass throw.
    const std::string previous = m_fileName;
    try {
        if (m_served) {
            // Taken before the name changes, so the non-fit branch keeps the current size.
            const int width = GetWidth();
            const int height = GetHeight();
            m_fileName = name;
            if (fit) {
                FitToImage();
            } else {
                Resize(width, height);
                // Requests the copy at the kept size now, so a bad file throws here inside the try
                // rather than later.
                DllGfxLayerImageServerInstance().GetImage(true, m_fileName, width, height, kInterpolationKeep);
            }
        } else {
            m_fileName = name;
            // m_ownImage changes only when the call returns, so after a throw it still holds the
            // previous image, matching the restored name.
            m_ownImage = &SharedEmptyImage(name);
        }
    } catch (const GdiplusGfxLayer::Image::InvalidImageException&) {
        // Puts back the name so later drawing uses the last file that loaded.
        m_fileName = previous;
        LogMessage("Orv::Image::SetImage : Failed to create image " + name);
        return false;
    }
    return true;
}

bool Image::LoadImage(const std::string& name, const std::string& prefix, bool fit)
{
    if (!IsImageUrl(name)) {
        // For prefix "skins/" and name "logo", "skins/logo.jpg" is tried; when it does not open,
        // the bare "logo" is used without the prefix.
        const std::string candidate = prefix + name + ".jpg";
        return SetImage(FileOpens(candidate) ? candidate : name, fit);
    }
    // FileOpens expands the cache name itself, while the download gets the expanded path and
    // SetImage gets the unexpanded name. A file already in the cache is used without fetching it
    // again.
    const std::string cacheFile = ImageCacheFileName(prefix, name);
    std::string cachePath = cacheFile;
    GfxLayerImageServer_::ExpandImagePath(cachePath);
    if (!FileOpens(cacheFile) && !FetchImageToCache(name, cachePath))
        return false;
    return SetImage(cacheFile, fit);
}

const GdiplusGfxLayer::Image* Image::ServedImage()
{
    try {
        // The copy is asked for at the object's current size with its own interpolation mode.
        return &DllGfxLayerImageServerInstance().GetImage(true, m_fileName, GetWidth(), GetHeight(), m_interpolation);
    } catch (const GdiplusGfxLayer::Image::InvalidImageException&) {
        // The file went after it loaded: this object draws nothing, the rest of the window still paints.
        return nullptr;
    }
}

bool Image::Draw(GdiplusGfxLayer& g)
{
    // A hidden image counts as drawn.
    if (!IsVisible())
        return true;
    if (m_served) {
        const GdiplusGfxLayer::Image* image = ServedImage();
        // The served copy already has the object's size, so it is drawn at its own width and
        // height.
        return image && g.DrawImage(*image, GetX(), GetY(), image->GetWidth(), image->GetHeight(), kInterpolationKeep);
    }
    if (!m_ownImage)
        return false;
    // The unserved image is stretched to the object's size.
    return g.DrawImage(*m_ownImage, GetX(), GetY(), GetWidth(), GetHeight(), kInterpolationKeep);
}

bool Image::DrawPart(GdiplusGfxLayer& g, const GdiplusGfxLayer::Rect& source, const GdiplusGfxLayer::Rect& destination)
{
    if (m_served) {
        const GdiplusGfxLayer::Image* image = ServedImage();
        // The source rectangle passes unchanged, because the served copy is in the object's own
        // pixels.
        return image && g.DrawImagePart(*image, source, destination);
    }
    // An object without a size has no pixels to map the source from.
    if (!m_ownImage || GetWidth() < 1 || GetHeight() < 1)
        return false;
    // With the image at 400 by 200 and the object at 200 by 100, sx and sy are 2, so source
    // {10,10,50,20} becomes {20,20,100,40}; int() truncates fractions.
    const float sx = float(m_ownImage->GetWidth()) / float(GetWidth());
    const float sy = float(m_ownImage->GetHeight()) / float(GetHeight());
    const GdiplusGfxLayer::Rect scaled{int(source.x * sx), int(source.y * sy), int(source.width * sx),
                                       int(source.height * sy)};
    return g.DrawImagePart(*m_ownImage, scaled, destination);
}

bool Image::LoadFromXML(TiXmlElement* element)
{
    std::string name;
    // "Filename" is read only when "ImageFile" is absent.
    if (!GetAttribute(name, element, "ImageFile", false))
        GetAttribute(name, element, "Filename", true);
    if (name.empty()) {
        LogMessage("Image: ImageFile attribute missing in xml");
        return false;
    }
    std::string mode;
    if (GetAttribute(mode, element, "InterpMode", false))
        for (const InterpolationName& entry : kInterpolationNames)
            if (mode == entry.name)
                m_interpolation = entry.mode;
    // No fit, so an XML object keeps the size its element gave it.
    if (!SetImage(name, false)) {
        LogMessage("Image: failed to load image " + name);
        return false;
    }
    return true;
}

} // namespace Orv
