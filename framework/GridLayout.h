#pragma once

#include "framework/GridVal.h"
#include "framework/LayoutBase.h"

#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include <string>

class TiXmlElement;

namespace Orv {

// The layout used almost everywhere: each child is placed by four grid values (pixels plus a
// fraction of the layout's size), again whenever the layout's rectangle changes. Children are
// placed in the order they were added. Animations step on the Timer signal, which the layout listens
// to only while they run: an idle layout costs a timer tick nothing. GUI thread only.
class GridLayout : public LayoutBase {
public:
    // Asks the layout to take a child's current geometry into its placement record.
    class PlacementChanged : public Signal::Base {
    public:
        PlacementChanged(GuiObject* object = nullptr, bool keepPixels = false)
            : Base(Signal::GetId<PlacementChanged>(), false), object(object), keepPixels(keepPixels)
        {
        }
        const char* GetName() const override { return "GridLayout::PlacementChanged"; }
        GuiObject* object;  // not owned
        bool keepPixels;    // true: the fractions follow the geometry; false: the pixels do
    };

    GridLayout();
    // With createObjects the element's "CreateObject" children are built now.
    GridLayout(TiXmlElement* element, bool createObjects);
    ~GridLayout() override;

    bool AddObject(GuiObject* child, TiXmlElement* element, const Animation* animation) override;
    bool PlaceFromXML(GuiObject* child, TiXmlElement* element) override;
    bool UpdatePlacementFromXML(GuiObject* child, TiXmlElement* element) override;
    void InvalidateLayout() override;
    LayoutObjects& GetLayoutObjects() override { return m_layoutObjects; }
    void PlaceObject(GuiObject* child, GridVal& x, GridVal& y, GridVal& width, GridVal& height) override;
    void PlaceObjectAt(GuiObject* child, const GridVal& x, const GridVal& y, const GridVal& width,
                       const GridVal& height) override;

    virtual bool AddObjectAt(GuiObject* child, GridVal x, GridVal y, GridVal width, GridVal height,
                             TiXmlElement* element, const Animation* animation);
    virtual bool AddObjectFractions(GuiObject* child, float x, float y, float width, float height,
                                    TiXmlElement* element, const Animation* animation);
    // Adds child by the layout element's "Object" child of that name, with its animation.
    virtual bool AddNamedObject(GuiObject* child, const std::string& name);
    // Replaces the child's record, places the child and adds it, unless it is a child already.
    virtual bool AddLayoutObject(GuiObject* child, boost::shared_ptr<LayoutObject> record);
    virtual void SlotRestartAnimation(Signal::Base* signal, GuiObject* object);
    bool RestartAnimation() override;

    void ClearChildren() override;
    bool RemoveChild(GuiObject* child, bool layoutNow) override;
    void FitToContent() override;
    void Layout() override;

    bool GetLayoutObject(GuiObject* child, LayoutObject& out);
    // Stores the values in the child's record and places it; writeXml also writes them on the
    // record's element. False when the child has no record.
    bool UpdateObjectPlacement(GuiObject* child, const GridVal& x, const GridVal& y, const GridVal& width,
                               const GridVal& height, bool writeXml);
    void SetUnusedFlag(bool flag) { m_unusedFlag = flag; }

protected:
    void ForgetChild(GuiObject* child) override;

private:
    boost::shared_ptr<LayoutObject> FindRecord(GuiObject* child);
    // Forgets every child and drops the objects the factory made in this layout's scope.
    void ReleaseChildren();
    bool LoadFromXML(TiXmlElement* element);
    void OnTimer(Signal::Base* signal, GuiObject* object);
    // Listens to Timer again, ahead of the slots connected after the layout's own.
    void ListenToTimer();
    void OnDropFile(Signal::Base* signal, GuiObject* object);
    void OnObjectPlacementChanged(Signal::Base* signal, GuiObject* object);

    LayoutObjects m_layoutObjects;
    Rect m_cachedRect{-1, -1, -1, -1};  // at the last placement; all -1 when invalid
    bool m_unusedFlag = false;
    bool m_createObjects = false;
    bool m_stepsOnTimer = false;  // made from XML: animations step on Timer
    boost::signals2::connection m_timer;
};

} // namespace Orv
