#pragma once

#include "framework/GdiplusGfxLayer.h"
#include "framework/GridLayout.h"

#include <boost/shared_ptr.hpp>

#include <vector>

class TiXmlElement;

namespace Orv {

// A vertical list of item objects stacked from the top at the box's full width. The selected item
// follows the pointer and the Up and Down keys; the active item (the last clicked, or set by the
// program) has an overlay in "ActiveOverlayColor" drawn behind it.
//
// Indexes count the items in the order they were added, whatever other children the box has. The
// box keeps its items alive; cleared items stay alive until the next Clear, so that an item whose
// own click cleared the list outlives its handler. GUI thread only.
class NewListBox : public GridLayout {
public:
    // Throws XMLLoadSave::XMLLoadSaveException when "ActiveOverlayColor" is missing or unreadable.
    // Without createObjects the element's "CreateObject" children are left to its other reader.
    explicit NewListBox(TiXmlElement* element, bool createObjects = true);
    ~NewListBox() override;

    int GetHeight() override;  // the sum of the item heights
    void SelectByKey() override;
    bool Draw(GdiplusGfxLayer& g) override;
    int OnSelectObject(Signal::Base* signal, GuiObject* object) override;
    int OnSelectNextObject(Signal::Base* signal, GuiObject* object) override;

    virtual bool SelectItem(int index);
    virtual bool SetActiveItem(int index);  // neither selects nor redraws
    virtual void OnItemActivated(Signal::Base* signal, GuiObject* sender);
    // Appends item below the others; sort leaves the order as it is.
    virtual boost::shared_ptr<GuiObject> AddItem(const boost::shared_ptr<GuiObject>& item, bool sort);
    virtual void RemoveItem(int index);  // the items below move up
    virtual void Clear();
    virtual GuiObject* GetSelectedItem();
    virtual GuiObject* GetFirstSelectedItem();
    virtual GuiObject* GetItem(int index);  // null outside the items
    virtual int GetActiveIndex();           // -1 without an active item
    virtual int GetFirstSelectedIndex();    // -1 when no item is selected

    GuiObject* GetActiveItem() const { return m_activeItem; }
    void SetSelectedItem(GuiObject* item) { m_selectedItem = item; }  // the field only
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    int IndexOf(const GuiObject* item) const;  // -1 when it is not an item

private:
    bool LoadFromXML(TiXmlElement* element);
    void RestackItems();

    std::vector<boost::shared_ptr<GuiObject>> m_items;
    std::vector<boost::shared_ptr<GuiObject>> m_retiredItems;  // cleared by the last Clear
    GuiObject* m_selectedItem = nullptr;                       // not owned
    GuiObject* m_activeItem = nullptr;                         // not owned
    boost::shared_ptr<GdiplusGfxLayer::Color> m_activeOverlayColor;
    bool m_reselecting = false;
};

} // namespace Orv
