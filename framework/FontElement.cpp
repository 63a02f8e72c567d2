/*
 * Reads a Font element through a temporary XMLLoadSave reader and returns the font that the reader
 * filled.
 */
#include "framework/FontElement.h"

#include "framework/xml/XMLLoadSave.h"

boost::shared_ptr<GdiplusGfxLayer::Font> ReadFontElement(TiXmlElement* font)
{
    XMLLoadSave reader;
    boost::shared_ptr<GdiplusGfxLayer::Font> read;
    reader.ReadFont(read, font);
    return read;
}
