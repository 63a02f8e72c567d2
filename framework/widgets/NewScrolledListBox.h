#pragma once

#include "framework/widgets/NewListBox.h"
#include "framework/widgets/ScrollWindow.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

class TiXmlElement;

namespace Orv {

// A list box in a scroll window: it scrolls in steps of one item (all items are expected to be as
// high as the last one added), keeps the selected or activated item in view, scrolls one item a
// wheel notch, and can scroll itself over several items, one every period, moving the selection
// with it. Its element carries the list's "ActiveOverlayColor" beside the scroll window's XML.
// Item changes ask for a draw, where they take effect on the scroll range. GUI thread only.
class NewScrolledListBox : public ScrollWindow {
public:
    explicit NewScrolledListBox(TiXmlElement* element);
    ~NewScrolledListBox() override;

    void SelectByKey() override;
    bool Draw(GdiplusGfxLayer& g) override;
    int OnSelectNextObject(Signal::Base* signal, GuiObject* object) override;

    // Emits signal again from the box, with target as its target.
    virtual void ForwardSignal(Signal::Base* signal, GuiObject* target);
    virtual void OnTimer(Signal::Base* signal, GuiObject* object);
    virtual boost::shared_ptr<GuiObject> AddItem(const boost::shared_ptr<GuiObject>& item, bool sort);
    virtual void RemoveItem(int index);
    virtual void Clear();
    virtual bool SelectItem(int index);     // scrolls the item into view first
    virtual bool SetActiveItem(int index);  // scrolls the item into view first
    virtual GuiObject* GetActiveItem();
    virtual int GetActiveIndex();
    virtual int GetFirstSelectedIndex();
    virtual GuiObject* GetFirstSelectedItem();
    // amount items down (up when negative), one each time more than periodMs has passed; then the
    // selection moves by amount. An amount of 0 scrolls nothing.
    virtual void StartAutoScroll(int amount, int periodMs);
    virtual void OnMouseWheel(Signal::Base* signal, GuiObject* object);

    NewListBox& GetList() { return m_list; }
    bool IsAutoScrolling() const { return m_autoScrolling; }

private:
    // Shows and selects the item a key moved the list's selection to.
    void FollowNavigation(Signal::Base* signal, GuiObject* object);

    std::int64_t m_autoScrollClock;  // NowMs() of the last step or the start
    int m_autoScrollCounter = 0;     // items scrolled so far, negative upwards
    int m_autoScrollAmount = 0;
    int m_autoScrollPeriod = 0;  // milliseconds
    bool m_autoScrolling = false;
    NewListBox m_list;
    bool m_needsRefresh = true;
};

} // namespace Orv
