/*
 * A GridLayout that stacks shared item objects from the top at full width, each one offset by the
 * summed heights of the items above it. It keeps two non-owning pointers: the remembered selected
 * item and the active item. AddItem appends an item and enlarges the box, while RemoveItem and
 * Clear drop items but park them in m_retiredItems. OnSelectObject and OnSelectNextObject move the
 * selection among the items, and Draw paints the active item's overlay before the layout draws its
 * children.
 */
#include "framework/widgets/NewListBox.h"

#include "framework/Signals.h"

#include <tinyxml.h>

#include <algorithm>

namespace Orv {

NewListBox::NewListBox(TiXmlElement* element, bool createObjects) : GridLayout(element, createObjects)
{
    ConnectXMLLoader(element, this, &NewListBox::LoadFromXML);
}

NewListBox::~NewListBox()
{
    // The items leave as children before they can die with the lists.
    for (const boost::shared_ptr<GuiObject>& item : m_items)
        RemoveChild(item.get(), false);
}

bool NewListBox::LoadFromXML(TiXmlElement* element)
{
    GetAttribute(m_activeOverlayColor, element, "ActiveOverlayColor", true);
    return static_cast<bool>(m_activeOverlayColor);
}

// Only items count, not other children. With heights 20 and 30 this is 50, which AddItem uses as
// the next item's offset.
int NewListBox::GetHeight()
{
    int height = 0;
    for (const boost::shared_ptr<GuiObject>& item : m_items)
        height += item->GetHeight();
    return height;
}

int NewListBox::IndexOf(const GuiObject* item) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

// The remembered item is grabbed again if it is still an item; otherwise the first item is chosen,
// which does nothing on an empty list.
void NewListBox::SelectByKey()
{
    if (m_selectedItem && IndexOf(m_selectedItem) >= 0)
        m_selectedItem->GrabSelection();
    else
        SelectItem(0);
}

bool NewListBox::Draw(GdiplusGfxLayer& g)
{
    // The overlay spans the box's full width at the item's row, and is painted before the children
    // so they cover it.
    if (m_activeItem && m_activeOverlayColor)
        g.FillRect({m_activeItem->GetX() + GetX(), m_activeItem->GetY() + GetY(), GetWidth(),
                    m_activeItem->GetHeight()},
                   *m_activeOverlayColor);
    GridLayout::Draw(g);
    return true;
}

int NewListBox::OnSelectObject(Signal::Base* signal, GuiObject* object)
{
    GridLayout::OnSelectObject(signal, object);
    // While SelectByKey below runs, a nested call stops after the base handler, so reselection
    // never starts twice.
    if (m_reselecting)
        return 0;
    // A box that holds the selection with no selected descendant passes it to the remembered item
    // or the first one.
    if (IsSelected() && !HasSelectedDescendant() && !m_items.empty()) {
        m_reselecting = true;
        SelectByKey();
        m_reselecting = false;
        Redraw();
    }
    // The pointer leaving every item must not forget which one to select again when it returns.
    if (GuiObject* selected = GetFirstSelectedItem())
        m_selectedItem = selected;
    return 0;
}

int NewListBox::OnSelectNextObject(Signal::Base* signal, GuiObject*)
{
    auto* next = static_cast<Signal::SelectNextObject*>(signal);
    if (next->handled)
        return 0;
    const int current = GetFirstSelectedIndex();
    if (current < 0) {
        SelectByKey();
        Redraw();
        return 0;
    }
    int target = -1;
    // With 3 items and item 2 selected, Down finds 3 < 3 false; at either end the signal stays
    // unhandled and selection does not wrap.
    if (next->direction == Signal::SelectNextObject::Down && current + 1 < GetItemCount())
        target = current + 1;
    else if (next->direction == Signal::SelectNextObject::Up && current > 0)
        target = current - 1;
    if (target < 0)
        return 0;
    GuiObject* item = m_items[static_cast<std::size_t>(target)].get();
    item->GrabSelection();
    m_selectedItem = item;
    next->handled = item;
    Redraw();
    return 0;
}

bool NewListBox::SelectItem(int index)
{
    GuiObject* item = GetItem(index);
    if (!item)
        return false;
    item->GrabSelection();
    m_selectedItem = item;
    return true;
}

bool NewListBox::SetActiveItem(int index)
{
    GuiObject* item = GetItem(index);
    if (!item)
        return false;
    m_activeItem = item;
    return true;
}

void NewListBox::OnItemActivated(Signal::Base*, GuiObject* sender)
{
    if (IndexOf(sender) >= 0)
        m_activeItem = sender;
}

boost::shared_ptr<GuiObject> NewListBox::AddItem(const boost::shared_ptr<GuiObject>& item, bool)
{
    if (!item || IndexOf(item.get()) >= 0)
        return item;
    // Taken before the add, so the selection can be restored afterwards.
    const int previous = GetFirstSelectedIndex();
    // Each item starts where the ones before it end.
    const int offset = GetHeight();
    m_items.push_back(item);
    const int itemHeight = item->GetHeight();
    // The box widens to the widest item. Adding a 120-wide, 25-high item to a 100-wide box holding
    // heights 20 and 30 gives Resize(120, 75), with the item at offset 50.
    Resize(std::max(GetWidth(), item->GetWidth()), offset + itemHeight);
    // Placed at the left edge, offset pixels down, across the box's full width and at the item's
    // own height.
    AddObjectAt(item.get(), GridVal(0, 0), GridVal(static_cast<float>(offset), 0), GridVal(0, 1),
                GridVal(static_cast<float>(itemHeight), 0), nullptr, nullptr);
    Layout();
    // Clicks on the item make it the active item through OnItemActivated.
    ConnectSignal<Signal::Activate>(item.get(), &NewListBox::OnItemActivated, this, nullptr);
    // If the item selected before the add is not the remembered one, it is laid out again,
    // reselected and remembered.
    if (previous >= 0 && GetItem(previous) != m_selectedItem) {
        Layout();
        SelectItem(previous);
    }
    return item;
}

void NewListBox::RestackItems()
{
    // After removing the middle of heights 20, 30 and 25, the rest sit at 0 and 20 and the box
    // becomes 45 high.
    int offset = 0;
    for (const boost::shared_ptr<GuiObject>& item : m_items) {
        const int height = item->GetHeight();
        UpdateObjectPlacement(item.get(), GridVal(0, 0), GridVal(static_cast<float>(offset), 0), GridVal(0, 1),
                              GridVal(static_cast<float>(height), 0), false);
        offset += height;
    }
    Resize(GetWidth(), offset);
}

void NewListBox::RemoveItem(int index)
{
    GuiObject* item = GetItem(index);
    if (!item)
        return;
    if (m_activeItem == item)
        m_activeItem = nullptr;
    if (m_selectedItem == item)
        m_selectedItem = nullptr;
    RemoveChild(item, false);
    // Kept until the next Clear: the item may be the sender whose handler is removing it.
    m_retiredItems.push_back(m_items[static_cast<std::size_t>(index)]);
    m_items.erase(m_items.begin() + index);
    // The items below close the gap, so that the list stays one stack from the top.
    RestackItems();
}

void NewListBox::Clear()
{
    // Only the items go: children the box's own document created stay.
    for (const boost::shared_ptr<GuiObject>& item : m_items)
        RemoveChild(item.get(), false);
    // Only the last generation is kept alive (see RemoveItem); older ones are freed now.
    m_retiredItems = std::move(m_items);
    // A moved-from vector is left in an unspecified state, so it is cleared explicitly.
    m_items.clear();
    m_selectedItem = nullptr;
    m_activeItem = nullptr;
    InvalidateLayout();
}

GuiObject* NewListBox::GetSelectedItem()
{
    // Stays set after the pointer leaves every item; GetFirstSelectedItem reports the live
    // selection instead.
    return m_selectedItem;
}

GuiObject* NewListBox::GetFirstSelectedItem()
{
    return GetItem(GetFirstSelectedIndex());
}

GuiObject* NewListBox::GetItem(int index)
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

int NewListBox::GetActiveIndex()
{
    return m_activeItem ? IndexOf(m_activeItem) : -1;
}

int NewListBox::GetFirstSelectedIndex()
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->IsSelected())
            return static_cast<int>(i);
    return -1;
}

} // namespace Orv
