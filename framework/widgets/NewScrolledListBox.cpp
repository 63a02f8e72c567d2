#include "framework/widgets/NewScrolledListBox.h"

#include "framework/Signals.h"
#include "platform/Clock.h"

#include <algorithm>

namespace Orv {

namespace {

// A step of the track beside the bar scrolls this many items.
constexpr int kItemsPerStep = 3;

} // namespace

NewScrolledListBox::NewScrolledListBox(TiXmlElement* element)
    : ScrollWindow(element), m_autoScrollClock(NowMs()),
      // The scroll window has created the element's own objects already: once is enough.
      m_list(element, false)
{
    SetScrolledObject(&m_list);
    SetNotSelectable(0);
    ConnectSignal<Signal::SelectNextObject>(&m_list, &NewScrolledListBox::FollowNavigation, this, nullptr);
    ConnectSignal<Signal::MouseWheel>(this, &NewScrolledListBox::OnMouseWheel, this, nullptr);
    ConnectSignal<Signal::Timer>(this, &NewScrolledListBox::OnTimer, this, nullptr);
}

NewScrolledListBox::~NewScrolledListBox()
{
    SetScrolledObject(nullptr);
}

void NewScrolledListBox::SelectByKey()
{
    GuiObject* item = m_list.GetSelectedItem();
    if (!item || item->IsSelected())
        return;
    ScrollIntoViewY(item);
    m_list.SelectByKey();
}

bool NewScrolledListBox::Draw(GdiplusGfxLayer& g)
{
    if (m_needsRefresh) {
        SetMultipleStepY(kItemsPerStep);
        SetScrolledObject(&m_list);
        SetItemCount(m_list.GetItemCount());
        Layout();
        m_needsRefresh = false;
    }
    return ScrollWindow::Draw(g);
}

int NewScrolledListBox::OnSelectNextObject(Signal::Base* signal, GuiObject* object)
{
    auto* next = static_cast<Signal::SelectNextObject*>(signal);
    // The list itself is not selectable, so the keys reach it through the box.
    if (!next->handled)
        m_list.OnSelectNextObject(signal, object);
    FollowNavigation(signal, object);
    return 0;
}

void NewScrolledListBox::FollowNavigation(Signal::Base* signal, GuiObject*)
{
    GuiObject* item = static_cast<Signal::SelectNextObject*>(signal)->handled;
    if (item && m_list.IndexOf(item) >= 0) {
        ScrollIntoViewY(item);
        item->GrabSelection();
    }
    Redraw();
}

void NewScrolledListBox::ForwardSignal(Signal::Base* signal, GuiObject* target)
{
    // A signal of its own: the one forwarded is still on its way to its other handlers.
    if (dynamic_cast<Signal::ObjectSelected*>(signal)) {
        Signal::ObjectSelected selected;
        EmitTo(selected, target);
    } else {
        EmitTo(*signal, target);
    }
}

void NewScrolledListBox::OnTimer(Signal::Base*, GuiObject*)
{
    if (!m_autoScrolling)
        return;
    const std::int64_t now = NowMs();
    if (now - m_autoScrollClock <= m_autoScrollPeriod)
        return;
    m_autoScrollClock = now;
    const int direction = m_autoScrollAmount > 0 ? 1 : -1;
    ScrollStepsY(direction);
    m_autoScrollCounter += direction;
    const bool done =
        direction > 0 ? m_autoScrollCounter >= m_autoScrollAmount : m_autoScrollCounter <= m_autoScrollAmount;
    if (done) {
        m_autoScrolling = false;
        // Without a selection the move counts from the first item, and it stops at either end.
        const int from = std::max(0, m_list.GetFirstSelectedIndex());
        const int last = m_list.GetItemCount() - 1;
        if (last >= 0)
            SelectItem(std::clamp(from + m_autoScrollAmount, 0, last));
    }
    Redraw();
}

boost::shared_ptr<GuiObject> NewScrolledListBox::AddItem(const boost::shared_ptr<GuiObject>& item, bool sort)
{
    if (!item)
        return item;
    m_list.AddItem(item, sort);
    ConnectSignal<Signal::ObjectSelected>(item.get(), &NewScrolledListBox::ForwardSignal, this, nullptr);
    if (IsSelected() && !m_list.GetSelectedItem()) {
        m_list.Layout();
        m_list.SelectItem(0);
    }
    SetStepY(item->GetHeight());
    m_needsRefresh = true;
    Redraw();
    return item;
}

void NewScrolledListBox::RemoveItem(int index)
{
    m_list.RemoveItem(index);
    m_needsRefresh = true;
    Redraw();
}

void NewScrolledListBox::Clear()
{
    ResetScroll();
    m_list.Clear();
    UpdateScrollBars();
    m_needsRefresh = true;
    Redraw();
}

bool NewScrolledListBox::SelectItem(int index)
{
    GuiObject* item = m_list.GetItem(index);
    if (!item)
        return false;
    ScrollIntoViewY(item);
    return m_list.SelectItem(index);
}

bool NewScrolledListBox::SetActiveItem(int index)
{
    GuiObject* item = m_list.GetItem(index);
    if (!item)
        return false;
    ScrollIntoViewY(item);
    return m_list.SetActiveItem(index);
}

GuiObject* NewScrolledListBox::GetActiveItem()
{
    return m_list.GetActiveItem();
}

int NewScrolledListBox::GetActiveIndex()
{
    return m_list.GetActiveIndex();
}

int NewScrolledListBox::GetFirstSelectedIndex()
{
    return m_list.GetFirstSelectedIndex();
}

GuiObject* NewScrolledListBox::GetFirstSelectedItem()
{
    return m_list.GetFirstSelectedItem();
}

void NewScrolledListBox::StartAutoScroll(int amount, int periodMs)
{
    // Nothing to scroll: counting towards 0 would scroll up one item first.
    m_autoScrolling = amount != 0;
    m_autoScrollAmount = amount;
    m_autoScrollPeriod = periodMs;
    m_autoScrollCounter = 0;
    m_autoScrollClock = NowMs();
}

void NewScrolledListBox::OnMouseWheel(Signal::Base* signal, GuiObject*)
{
    // The point is in window coordinates already: it was converted where the wheel came in.
    const int delta = static_cast<Signal::MouseWheel*>(signal)->delta;
    ScrollStepsY(delta < 1 ? 1 : -1);
    Redraw();
}

} // namespace Orv
