#pragma once

#include "framework/xml/XMLLoadSave.h"

#include <string>

class TiXmlElement;

namespace Orv {

// The first child of element with tag, for members built from their owner's child elements before
// the owner can read XML itself. A missing child is reported as an XML error and throws
// XMLLoadSave::XMLLoadSaveException.
inline TiXmlElement* RequiredChild(TiXmlElement* element, const std::string& tag)
{
    XMLLoadSave reader;
    return reader.GetChild(element, tag);
}

} // namespace Orv
