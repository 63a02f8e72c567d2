#pragma once

#include "framework/GridVal.h"
#include "framework/GuiObject.h"
#include "framework/LayoutObject.h"
#include "framework/XmlObjectHolder.h"

#include <boost/shared_ptr.hpp>

#include <utility>
#include <vector>

class TiXmlElement;

namespace Orv {

// Placement records of a layout's children, in the order the children were added.
using LayoutObjects = std::vector<std::pair<GuiObject*, boost::shared_ptr<LayoutObject>>>;

// A container that places its children and builds them from XML. Layouts built from an element are
// not selectable; children are owned by whoever created them, never by the layout.
class LayoutBase : public GuiObject, public XmlObjectHolder {
public:
    LayoutBase();
    explicit LayoutBase(TiXmlElement* element);

    GuiObject* GetObject() override { return this; }
    // The owner is this object, so both bases find the same object.
    using GuiObject::GetXMLObject;

    virtual bool AddObject(GuiObject* child, TiXmlElement* element, const Animation* animation) = 0;
    // Integer "XPos", "YPos", "Width", "Height" applied directly; no placement record.
    virtual bool PlaceFromXML(GuiObject* child, TiXmlElement* element) = 0;
    // The same four as grid values, stored in the child's placement record.
    virtual bool UpdatePlacementFromXML(GuiObject* child, TiXmlElement* element) = 0;
    // The next Layout places every child even when the layout rectangle did not change.
    virtual void InvalidateLayout() = 0;
    virtual LayoutObjects& GetLayoutObjects() = 0;
    // Rounds half away from zero and stores the values in the child's record.
    virtual void PlaceObject(GuiObject* child, GridVal& x, GridVal& y, GridVal& width, GridVal& height) = 0;
    // Truncates toward zero and stores nothing.
    virtual void PlaceObjectAt(GuiObject* child, const GridVal& x, const GridVal& y, const GridVal& width,
                               const GridVal& height) = 0;
};

} // namespace Orv
