/*
 * Packs XML-created children along one axis. LoadFromXML reads the packing and expanding kinds
 * and, when asked to create objects, builds the children. AddObject places each child it is given
 * at m_offset and then advances m_offset by that child's size, so the order of additions is the
 * order on screen.
 */
#include "framework/widgets/PackedLayout.h"

#include "framework/GridVal.h"
#include "framework/LayoutObject.h"

#include <boost/make_shared.hpp>

#include <string>

namespace Orv {

namespace {

// An absolute size: the pixel count with a zero fraction of the parent.
GridVal Pixels(int pixels)
{
    return GridVal(static_cast<float>(pixels), 0.0f);
}

} // namespace

PackedLayout::PackedLayout(TiXmlElement* element, bool createObjects)
    : GridLayout(element, false), m_createObjects(createObjects)
{
    ConnectXMLLoader(element, this, &PackedLayout::LoadFromXML);
}

PackedLayout::~PackedLayout() = default;

bool PackedLayout::LoadFromXML(TiXmlElement* element)
{
    std::string packing;
    GetAttribute(packing, element, "PackingType", true);
    m_packing = packing == "Horizontal" ? Horizontal : Vertical;

    std::string expanding;
    GetAttribute(expanding, element, "ExpandingType", false);
    if (expanding == "Horizontal")
        m_expanding = ExpandHorizontal;
    else if (expanding == "Vertical")
        m_expanding = ExpandVertical;
    else if (expanding == "Both")
        m_expanding = ExpandBoth;
    else
        m_expanding = ExpandNone;

    // Without createObjects nothing is built and the load reports failure.
    if (!m_createObjects)
        return false;
    return CreateObjects(element);
}

bool PackedLayout::AddObject(GuiObject* child, TiXmlElement* element, const Animation* animation)
{
    child->FitToContent();
    const int x = m_packing == Horizontal ? m_offset : 0;
    const int y = m_packing == Horizontal ? 0 : m_offset;
    // In a horizontal layout, children 40 and 60 wide land at x 0 and x 40, leaving m_offset at
    // 100.
    m_offset += m_packing == Horizontal ? child->GetWidth() : child->GetHeight();

    const bool added = AddLayoutObject(
        child, boost::make_shared<LayoutObject>(child, Pixels(x), Pixels(y), Pixels(child->GetWidth()),
                                                Pixels(child->GetHeight()), element, animation));
    AddTabStop(child, m_tabColumn, m_tabRow);
    // The layout takes the largest child on each axis, not the packed total.
    if (m_expanding == ExpandBoth)
        Resize(GetMaxChildWidth(), GetMaxChildHeight());

    if (m_packing == Horizontal) {
        ++m_tabColumn;
        return added;
    }
    // The whole of the layout's width, so that the children still fill it once the layout's own
    // parent places it: a layout built from XML packs its children before it has any size.
    const GridVal fullWidth(0.0f, 1.0f);
    // Every vertical child is placed again on each addition, keeping its x, y and height; only the
    // width changes.
    for (GuiObject* packed : GetChildren()) {
        LayoutObject record;
        if (GetLayoutObject(packed, record))
            UpdateObjectPlacement(packed, record.x, record.y, fullWidth, record.height, false);
    }
    ++m_tabRow;
    return added;
}

} // namespace Orv
