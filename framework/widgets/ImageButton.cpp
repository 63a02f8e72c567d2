/*
 * Builds a push button from three look objects on a GridLayout, each added over the whole grid.
 * The looks come either from the element's Selected, UnSelected and MouseOver children, each built
 * by the global object factory, or from the three-object constructor. Draw hides every look and
 * shows the one for the current state before the grid draws, and Contains asks the first visible
 * look.
 */
#include "framework/widgets/ImageButton.h"

#include "framework/GlobalObjectFactory.h"

#include <tinyxml.h>

namespace Orv {

namespace {

// A look from the first child node of the look element tag; empty when there is none.
boost::shared_ptr<GuiObject> CreateLook(XMLLoadSave& reader, TiXmlElement* element, const char* tag)
{
    // A missing tag, or a first child that is not an element, gives an empty look, which makes
    // LoadFromXML return false.
    if (!XMLLoadSave::HasChild(element, tag))
        return {};
    TiXmlElement* look = reader.GetChild(element, tag);
    TiXmlNode* first = look->FirstChild();
    if (!first || !first->ToElement())
        return {};
    return DllGlobalObjectFactoryInstance().CreateObjectFromElement(reader.ResolveElement(first->ToElement()));
}

} // namespace

ImageButton::ImageButton(TiXmlElement* element) : GridLayout(element, true)
{
    ConnectXMLLoader(element, this, &ImageButton::LoadFromXML);
}

ImageButton::ImageButton(const boost::shared_ptr<GuiObject>& pressed, const boost::shared_ptr<GuiObject>& normal,
                         const boost::shared_ptr<GuiObject>& selected)
    : GridLayout(nullptr, true), m_pressed(pressed), m_normal(normal), m_selected(selected)
{
    AddLooks();
    SetNotSelectable(0);
}

ImageButton::~ImageButton() = default;

bool ImageButton::LoadFromXML(TiXmlElement* element)
{
    SetNotSelectable(0);
    // The guard keeps a second load from adding the looks again; the SetNotSelectable call above
    // still runs each time.
    if (m_loaded)
        return true;
    m_loaded = true;
    boost::shared_ptr<GuiObject> pressed = CreateLook(*this, element, "Selected");
    boost::shared_ptr<GuiObject> normal = CreateLook(*this, element, "UnSelected");
    boost::shared_ptr<GuiObject> selected = CreateLook(*this, element, "MouseOver");
    // If one look is missing, no look is added and the old members stay as they were.
    if (!pressed || !normal || !selected)
        return false;
    m_pressed = pressed;
    m_normal = normal;
    m_selected = selected;
    AddLooks();
    return true;
}

void ImageButton::AddLooks()
{
    for (GuiObject* look : {m_pressed.get(), m_normal.get(), m_selected.get()})
        AddObjectFractions(look, 0, 0, 1, 1, nullptr, nullptr);
}

bool ImageButton::Contains(int x, int y)
{
    if (!GridLayout::Contains(x, y))
        return false;
    for (GuiObject* look : {m_normal.get(), m_selected.get(), m_pressed.get()})
        if (look && look->IsVisible())
            return look->Contains(x, y);
    return false;
}

bool ImageButton::Draw(GdiplusGfxLayer& g)
{
    for (GuiObject* look : {m_pressed.get(), m_selected.get(), m_normal.get()})
        if (look)
            look->SetVisible(false);
    // Pressed wins over selected, and selected over normal.
    GuiObject* shown = IsPressed() ? m_pressed.get() : IsSelected() ? m_selected.get() : m_normal.get();
    if (shown)
        shown->SetVisible(true);
    return GridLayout::Draw(g);
}

} // namespace Orv
