#pragma once

#include "framework/GdiplusGfxLayer.h"
#include "framework/xml/XMLLoadSave.h"

#include <boost/shared_ptr.hpp>
#include <tinyxml.h>

#include <string>

// The XML readers of the graphics layer's colour and font, for XMLLoadSave::GetAttribute.

// Colour text: "red,green,blue,alpha", empty fields skipped; anything but four numbers fails.
bool ConvertAttributeText(const std::string& text, boost::shared_ptr<GdiplusGfxLayer::Color>& out);
bool ParseColor(const std::string& text, GdiplusGfxLayer::Color& out);

// A font is not an attribute: out := ReadFont of the child element whose tag is name. False when
// there is none; with required that is reported.
template <>
bool XMLLoadSave::GetAttribute(boost::shared_ptr<GdiplusGfxLayer::Font>& out, TiXmlElement* element,
                               const std::string& name, bool required);

// A font from its element: "Family", "Size" and "Style" are required; "Conversion" "Point" gives a
// size in pixels, "Width" a percentage of a width, anything else a percentage of a height.
template <>
bool XMLLoadSave::ReadFont(boost::shared_ptr<GdiplusGfxLayer::Font>& out, TiXmlElement* element);
