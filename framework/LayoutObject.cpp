/*
 * Builds grid-layout placement records, either from four given grid values or by reading them from
 * an element through XMLLoadSave's Load wrapper. Records compare equal by object and values only.
 */
#include "framework/LayoutObject.h"

#include <tinyxml.h>

namespace Orv {

namespace {

// The type name a placement record's load wrapper records; LayoutObject is no registered type.
const std::string kLayoutObjectTypeName;

} // namespace

LayoutObject::LayoutObject(GuiObject* object, const GridVal& x, const GridVal& y, const GridVal& width,
                           const GridVal& height, TiXmlElement* element, const Animation* animation)
    : element(element), object(object), x(x), y(y), width(width), height(height)
{
    // The animation is copied by value, so the caller's animation need not outlive the record.
    if (animation)
        this->animation = *animation;
}

LayoutObject::LayoutObject(GuiObject* object, TiXmlElement* element, const Animation* animation)
    : element(element), object(object)
{
    if (animation)
        this->animation = *animation;
    // Load passes this record to LoadFromXML.
    Load(element, this, kLayoutObjectTypeName, &LayoutObject::LoadFromXML);
}

bool LayoutObject::LoadFromXML(TiXmlElement* element)
{
    // && stops at the first attribute that fails, leaving the values after it as they were.
    return GridVal::ReadAttribute(*this, element, "XPos", x) && GridVal::ReadAttribute(*this, element, "YPos", y) &&
           GridVal::ReadAttribute(*this, element, "Width", width) &&
           GridVal::ReadAttribute(*this, element, "Height", height);
}

bool LayoutObject::operator==(const LayoutObject& other) const
{
    return object == other.object && x == other.x && y == other.y && width == other.width && height == other.height;
}

} // namespace Orv
