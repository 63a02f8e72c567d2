#pragma once

#include "framework/GdiplusGfxLayer.h"
#include "framework/GuiObject.h"

#include <string>

class TiXmlElement;

namespace Orv {

// The framework's picture object: shows one image file scaled to the object's own size. A served
// image takes its scaled copy from the image server (every object made from XML is served); an
// image that is not served draws its own image stretched. GUI thread only.
class Image : public GuiObject {
public:
    // Reads "ImageFile" (or "Filename") and "InterpMode"; a failure throws
    // XMLLoadSave::XMLLoadSaveException.
    explicit Image(TiXmlElement* element);
    // Sized to the file's own pixel size when served. A file that does not load throws
    // GdiplusGfxLayer::Image::InvalidImageException.
    Image(const std::string& fileName, bool served);

    // A served file that no longer loads draws nothing and gives false.
    bool Draw(GdiplusGfxLayer& g) override;

    // Always true: this object is an image.
    virtual bool IsImage();
    // Shows another file; fit sizes the object to the file, else the size stays. False (and a
    // log message) when the file does not load.
    virtual bool SetImage(const std::string& name, bool fit);
    // Prefers prefix + name + ".jpg" when that file exists. A name holding an "http://" or
    // "https://" address is fetched once into the cache file named from prefix and the address
    // (a complete 2xx answer only), and read from that file ever after. False on failure.
    virtual bool LoadImage(const std::string& name, const std::string& prefix, bool fit);
    // Draws the source part (in the object's own pixels) into the destination; false, as Draw,
    // when a served file no longer loads.
    virtual bool DrawPart(GdiplusGfxLayer& g, const GdiplusGfxLayer::Rect& source,
                          const GdiplusGfxLayer::Rect& destination);

    // Served images only: sizes the object to the file's own pixel size; a file that does not
    // load throws GdiplusGfxLayer::Image::InvalidImageException.
    void FitToImage();
    bool LoadFromXML(TiXmlElement* element);

    const std::string& GetFileName() const { return m_fileName; }
    int GetInterpolation() const { return m_interpolation; }
    bool IsServed() const { return m_served; }

private:
    // The server's copy at this object's size; null when the file does not load.
    const GdiplusGfxLayer::Image* ServedImage();

    std::string m_fileName;       // as given, not expanded
    int m_interpolation;          // GDI+ InterpolationMode
    GdiplusGfxLayer::Image* m_ownImage = nullptr;  // not owned
    bool m_served;
};

} // namespace Orv
