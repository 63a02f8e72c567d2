#pragma once

#include "framework/GridLayout.h"
#include "framework/Image.h"
#include "framework/widgets/ClippedWindow.h"
#include "framework/widgets/ScrollBar.h"

#include <boost/shared_ptr.hpp>

class TiXmlElement;

namespace Orv {

// Shows one object (the scrolled object, not owned) through a clipped view with a vertical scroll
// bar, a horizontal one or both ("ScrollBars" "Vertical", "Horizontal" or "Both", from the
// children "ScrollBarX" and "ScrollBarY"), and "InterBarSpacer" in the corner between two bars.
// Scrolling moves in whole steps of the axis (pixels), remembering partial steps, and always
// reaches the far end; the view offset stays between 0 and the object's overhang. Not an XML type:
// the base of widgets that scroll. GUI thread only.
class ScrollWindow : public GridLayout {
public:
    // Throws XMLLoadSave::XMLLoadSaveException when a required attribute or child is missing.
    explicit ScrollWindow(TiXmlElement* element);
    ~ScrollWindow() override;

    bool Resize(int width, int height) override;
    void Layout() override;
    // Keeps the relative scroll position of the previous object (of the same one: the offset).
    virtual void SetScrolledObject(GuiObject* object);

    void ScrollBy(int dx, int dy);  // pixels, in whole steps
    void UpdateScrollBars();
    void SetStepX(int px);  // below 0 counts as 0: no stepping
    void SetStepY(int px);
    void SetMultipleStepX(int n);  // n steps of the step set now
    void SetMultipleStepY(int n);
    void SetItemCount(int n);
    // n steps, and the bar n ticks.
    void ScrollStepsX(int n);
    void ScrollStepsY(int n);
    // item is part of the scrolled object; beyondEnd tells on which side an item out of view is.
    bool IsItemInViewX(GuiObject* item, bool& beyondEnd);
    bool IsItemInViewY(GuiObject* item, bool& beyondEnd);
    // Scrolls until item is in view, or as far as the object goes.
    void ScrollIntoViewX(GuiObject* item);
    void ScrollIntoViewY(GuiObject* item);
    void ScrollIntoView(GuiObject* item);
    void ResetScroll();

    ClippedWindow& GetView() { return m_view; }
    GuiObject* GetScrolledObject() { return m_view.GetContent(); }
    ScrollBar* GetBarX() const { return m_x.bar.get(); }
    ScrollBar* GetBarY() const { return m_y.bar.get(); }
    int GetStepX() const { return m_x.step; }
    int GetStepY() const { return m_y.step; }
    Image& GetSpacer() { return m_spacer; }
    int GetItemCount() const { return m_itemCount; }

private:
    enum BarMode { kVerticalBar = 1 << 0, kHorizontalBar = 1 << 4 };
    struct Axis;

    bool LoadFromXML(TiXmlElement* element);
    void Assemble();
    void OnScrollSignal(Signal::Base* signal, GuiObject* object);
    void DragScroll(Axis& axis, int px);
    void ScrollSteps(Axis& axis, int n);
    bool IsItemInView(Axis& axis, GuiObject* item, bool& beyondEnd);
    void ScrollIntoView(Axis& axis, GuiObject* item);
    int Limit(const Axis& axis);
    int ScrollAxis(Axis& axis, int delta);

    struct Axis {
        bool vertical;
        boost::shared_ptr<ScrollBar> bar;
        float dragRemainder = 0.0f;
        int stepRemainder = 0;
        int step = 1;
        int multipleStep = 0;
    };

    Axis m_x{false, {}};
    Axis m_y{true, {}};
    ClippedWindow m_view{false};
    Image m_spacer;
    int m_barThickness = 0;
    int m_barMode = 0;
    int m_itemCount = 0;
    bool m_assembled = false;
};

} // namespace Orv
