#pragma once

#include "framework/GdiplusGfxLayer.h"

#include <boost/shared_ptr.hpp>

class TiXmlElement;

// The font of a "Font" element, without a reference object: "Family", "Size" and "Style" are
// required (a missing one is reported and throws XMLLoadSave::XMLLoadSaveException); "Conversion"
// "Point" gives a size in pixels, "Width" a percentage of a width, anything else of a height.
boost::shared_ptr<GdiplusGfxLayer::Font> ReadFontElement(TiXmlElement* font);
