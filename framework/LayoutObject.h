#pragma once

#include "framework/GridVal.h"
#include "framework/XmlObjectHolder.h"
#include "framework/xml/XMLLoadSave.h"

class TiXmlElement;

namespace Orv {

class GuiObject;

// The placement of one child in a grid layout: four grid values resolved against the layout's size,
// the element they were read from and the child's key-frame animation.
class LayoutObject : public XMLLoadSave {
public:
    LayoutObject() = default;
    LayoutObject(const LayoutObject& other) = default;
    // Copies the animation when one is given.
    LayoutObject(GuiObject* object, const GridVal& x, const GridVal& y, const GridVal& width, const GridVal& height,
                 TiXmlElement* element, const Animation* animation);
    // Reads "XPos", "YPos", "Width" and "Height" (all required, each within GridVal's range) from
    // element; a null element leaves all four at 0.
    LayoutObject(GuiObject* object, TiXmlElement* element, const Animation* animation);
    ~LayoutObject() override = default;
    LayoutObject& operator=(const LayoutObject& other) = default;

    bool LoadFromXML(TiXmlElement* element);

    // Same object and the same four values; element and animation are not compared.
    bool operator==(const LayoutObject& other) const;
    bool operator!=(const LayoutObject& other) const { return !(*this == other); }

    TiXmlElement* element = nullptr;  // not owned; null when placed in code
    GuiObject* object = nullptr;      // not owned
    GridVal x;
    GridVal y;
    GridVal width;
    GridVal height;
    Animation animation;
};

} // namespace Orv
