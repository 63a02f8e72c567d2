/*
 * Keeps track of which objects are selected and moves the selection either by a point or by arrow
 * keys over a grid of tab stops. GrabSelection sends SelectObject through the whole window tree
 * twice. The first pass selects objects under the point and records their ids. The second pass
 * deselects selected objects that were neither recorded nor under the point. Select and Deselect
 * run the ObjectSelected or ObjectDeselected handlers before changing the flag. OnSelectNextObject
 * steps from a container's current tab stop and selects the stop it reaches, and the signal's
 * handled field keeps any later container from acting.
 */
#include "framework/GuiObject.h"

#include "framework/Signals.h"

#include <algorithm>
#include <climits>

namespace Orv {

// ---- selection and keyboard navigation ---------------------------------------------------------

bool GuiObject::Select(Signal::SelectObject* signal)
{
    // Handlers run before m_selected is set, so during ObjectSelected the object still reads as
    // unselected.
    if (!m_visible || m_notSelectable || IsSelected())
        return false;
    // The deselecting pass of GrabSelection checks this recorded id to spare this object.
    if (signal)
        signal->selectedIds.push_back(m_id);
    if (m_handlers.count(Signal::GetId<Signal::ObjectSelected>())) {
        Signal::ObjectSelected selected;
        InvokeHandlers(selected, selected.GetTypeId(), signal ? signal->GetSender() : nullptr, this);
    }
    m_selected = true;
    return true;
}

bool GuiObject::Deselect()
{
    // When nothing changes, the flag is still cleared and false is returned.
    if (!IsSelected()) {
        m_selected = false;
        return false;
    }
    if (m_handlers.count(Signal::GetId<Signal::ObjectDeselected>())) {
        Signal::ObjectDeselected deselected;
        InvokeHandlers(deselected, deselected.GetTypeId(), nullptr, this);
    }
    m_selected = false;
    return true;
}

bool GuiObject::SetSelected(bool selected)
{
    if (selected && !IsSelected())
        return Select(nullptr);
    if (!selected && IsSelected())
        return Deselect();
    // Returns true when the state already matches, so false only means that Select or Deselect
    // refused.
    return true;
}

bool GuiObject::SetSelectedRecorded(Signal::SelectObject& signal, bool selected)
{
    const bool before = IsSelected();
    const bool result = SetSelected(selected);
    // Records the id only on a real change to selected, because Select(nullptr) records nothing
    // itself.
    if (result && !before && IsSelected())
        signal.selectedIds.push_back(m_id);
    return result;
}

void GuiObject::GrabSelection()
{
    Signal::SelectObject signal(GetAbsoluteX(), GetAbsoluteY(), this);
    signal.SetSender(this);
    GuiObject* window = GetWindow();
    window->DispatchSignal(signal, true);
    DeliverToConnected(signal, nullptr);
    // The deselecting pass must not deliver the selecting pass's targets a second time.
    signal.ClearTargets();
    // Second pass: only objects left out of selectedIds by the first pass can be deselected.
    signal.select = false;
    signal.SetSender(this);
    window->DispatchSignal(signal, true);
    DeliverToConnected(signal, nullptr);
}

int GuiObject::OnSelectObject(Signal::Base* signal, GuiObject*)
{
    auto* select = static_cast<Signal::SelectObject*>(signal);
    if (select->select) {
        // Selecting pass: only visible, unselected objects under the point are selected.
        if (!IsSelected() && m_visible && Contains(select->x, select->y) && Select(select))
            Redraw();
        return 0;
    }
    const auto& ids = select->selectedIds;
    const bool selectedNow = std::find(ids.begin(), ids.end(), m_id) != ids.end();
    // Ids gathered across the whole tree in the first pass decide this, so an object selected
    // moments ago is never undone by the same grab.
    if (IsSelected() && !selectedNow && m_visible && !Contains(select->x, select->y) && Deselect())
        Redraw();
    return 0;
}

void GuiObject::ClearSelectionTree()
{
    // Clears the flags directly, so no ObjectDeselected handlers run anywhere in the subtree.
    m_selected = false;
    for (GuiObject* child : m_children)
        child->ClearSelectionTree();
}

bool GuiObject::HasSelectedDescendant()
{
    return std::any_of(m_children.begin(), m_children.end(),
                       [](GuiObject* c) { return c->IsSelected() || c->HasSelectedDescendant(); });
}

void GuiObject::SelectByKey()
{
    GrabSelection();
}

bool GuiObject::AcceptsNavigationKey(int)
{
    // The base object accepts every direction; returning false makes OnSelectNextObject skip that
    // stop.
    return true;
}

bool GuiObject::AddTabStop(GuiObject* object, int tabX, int tabY)
{
    // A stop that is itself selected holds the selection too, so only the first stop takes it.
    const bool holdsSelection = std::any_of(m_tabStops.begin(), m_tabStops.end(), [](const TabStop& stop) {
        return stop.object->IsVisible() && (stop.object->IsSelected() || stop.object->HasSelectedDescendant());
    });
    // Only the first visible stop added to a container that holds no selection grabs it.
    if (!holdsSelection && object->IsVisible())
        object->GrabSelection();
    m_tabStops.push_back({tabX, tabY, object});
    return true;
}

bool GuiObject::LoadTabCoords(GuiObject* child, TiXmlElement* element)
{
    int x = 0;
    int y = 0;
    const bool hasX = GetAttribute(x, element, "TabCoordX", false);
    const bool hasY = GetAttribute(y, element, "TabCoordY", false);
    // Both coordinates are required; a child with only one of them does not become a tab stop.
    if (hasX && hasY)
        return AddTabStop(child, x, y);
    return false;
}

Point GuiObject::StepTabCoord(int x, int y, int direction)
{
    // Left and Up clamp at zero, so Left from (0,2) stays at (0,2); Right and Down are unbounded
    // here, and FindTabStop rejects points past the grid.
    switch (direction) {
    case Signal::SelectNextObject::Left:
        return {x - 1 < 0 ? 0 : x - 1, y};
    case Signal::SelectNextObject::Right:
        return {x + 1, y};
    case Signal::SelectNextObject::Up:
        return {x, y - 1 < 0 ? 0 : y - 1};
    case Signal::SelectNextObject::Down:
        return {x, y + 1};
    default:
        return {x, y};
    }
}

GuiObject* GuiObject::FindTabStop(int x, int y, GuiObject* exclude)
{
    // An exact visible match wins. Otherwise the point must lie inside the bounding box of all
    // stops. Example: with stops at (0,0), (1,0) and (0,1), stepping Right from (1,0) gives (2,0),
    // which is past maxX 1, so the result is null. With no stops, minX stays INT_MAX and every
    // point is rejected.
    int maxX = 0;
    int minX = INT_MAX;
    int maxY = 0;
    int minY = INT_MAX;
    GuiObject* exact = nullptr;
    for (const TabStop& stop : m_tabStops) {
        maxX = std::max(maxX, stop.tabX);
        minX = std::min(minX, stop.tabX);
        maxY = std::max(maxY, stop.tabY);
        minY = std::min(minY, stop.tabY);
        if (!exact && stop.tabX == x && stop.tabY == y && stop.object->IsVisible())
            exact = stop.object;
    }
    if (exact)
        return exact;
    if (x < minX || x > maxX || y < minY || y > maxY)
        return nullptr;
    // Every clause applies: never a hidden stop, never the one we are leaving.
    for (const TabStop& stop : m_tabStops)
        if (stop.object != exclude && stop.object->IsVisible() && (stop.tabX == x || stop.tabY == y))
            return stop.object;
    return nullptr;
}

int GuiObject::OnSelectNextObject(Signal::Base* signal, GuiObject*)
{
    auto* next = static_cast<Signal::SelectNextObject*>(signal);
    // Set by the first container that moved the selection, so later containers receiving the same
    // signal do nothing.
    if (next->handled)
        return 0;
    // With nothing selected below, each stop is tried in order, and the first step that reaches a
    // stop selects it.
    if (!HasSelectedDescendant()) {
        for (const TabStop& stop : m_tabStops) {
            if (!stop.object->AcceptsNavigationKey(next->direction))
                continue;
            const Point step = StepTabCoord(stop.tabX, stop.tabY, next->direction);
            if (GuiObject* found = FindTabStop(step.x, step.y, stop.object)) {
                found->SelectByKey();
                next->handled = found;
                break;
            }
        }
    } else {
        // Otherwise the step starts from the stop holding the selection, whether that stop is
        // selected itself or through a descendant.
        const auto current = std::find_if(m_tabStops.begin(), m_tabStops.end(), [](const TabStop& stop) {
            return stop.object->IsSelected() || stop.object->HasSelectedDescendant();
        });
        if (current != m_tabStops.end() && current->object->AcceptsNavigationKey(next->direction)) {
            const Point step = StepTabCoord(current->tabX, current->tabY, next->direction);
            if (GuiObject* found = FindTabStop(step.x, step.y, current->object)) {
                found->SelectByKey();
                next->handled = found;
            }
        }
    }
    Redraw();
    return 0;
}

bool GuiObject::FindSelectedChild(std::vector<GuiObject*>::iterator& position)
{
    // Only direct children are checked; position is left at end() when none of them is selected.
    position = std::find_if(m_children.begin(), m_children.end(), [](GuiObject* c) { return c->IsSelected(); });
    return position != m_children.end();
}

bool GuiObject::IsFirstChild(std::vector<GuiObject*>::iterator position)
{
    return position == m_children.begin();
}

} // namespace Orv
