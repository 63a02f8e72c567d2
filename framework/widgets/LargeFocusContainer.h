#pragma once

#include "framework/GridLayout.h"
#include "framework/LayoutObject.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class TiXmlElement;

namespace Orv {

// Keeps one object at a fixed aspect ratio (width / height), centred in whatever size the wrapper
// is given. Owns the object it wraps.
class AspectPreservingContainer : public GridLayout {
public:
    AspectPreservingContainer(const boost::shared_ptr<GuiObject>& object, float aspectRatio);

    // Re-fits the wrapped object after the base resize, even when that refused.
    bool Resize(int width, int height) override;

    // The largest rectangle of the aspect ratio inside width x height, centred, as fractions. An
    // empty area or a ratio of 0 or below has no such rectangle: the whole area is answered.
    LayoutObject FitRect(int width, int height) const;

    GuiObject* GetWrapped() const { return m_object.get(); }

private:
    boost::shared_ptr<GuiObject> m_object;
    float m_aspectRatio;
};

// A row (or column) of objects of one aspect ratio, laid out evenly or around one enlarged focus
// object, each move played as a short animation on the Timer signal. The container wraps every
// object it is given and owns the wrappers; the objects are addressed either by themselves or by
// their wrappers. Timing comes from NowMs(). GUI thread only.
class LargeFocusContainer : public GridLayout {
public:
    // Reads "AnimationPeriod" (ms), "AnimationSteps", "AspectRatio", "Orientation" and "ObjectXML",
    // all required.
    explicit LargeFocusContainer(TiXmlElement* element);
    ~LargeFocusContainer() override;

    // Object index of a set of total; the set is installed, evenly placed, with its last object.
    void AddObject(const boost::shared_ptr<GuiObject>& object, int index, int total);
    void LayoutEvenly();
    // object may be a held object or its wrapper; anything else is ignored.
    void SetFocusObject(GuiObject* object);
    void SetFocusOnSelection(bool focusOnSelection) { m_focusOnSelection = focusOnSelection; }
    void RemoveAllObjects();

    // Replaces the wrapper's queued moves by a move from its current placement to target. A target
    // equal to the current placement, or the one the queued moves end on, leaves them as they are;
    // with "AnimationSteps" 0 or less the queue is emptied and the wrapper stays where it is.
    void AnimateTo(AspectPreservingContainer* wrapper, const LayoutObject& target);

    // The held objects (not their wrappers), in position order.
    std::vector<GuiObject*> GetWrappedObjects() const;
    const std::string& GetObjectXMLPath() const { return m_objectXml; }
    bool IsVertical() const { return m_vertical; }

private:
    using FrameQueue = std::deque<LayoutObject>;

    bool LoadFromXML(TiXmlElement* element);
    void SetObjects(const std::vector<boost::shared_ptr<AspectPreservingContainer>>& objects);
    // Position of a held object or of its wrapper; -1 for anything else.
    int FindIndex(GuiObject* object) const;
    LayoutObject MakeSlotPlacement(AspectPreservingContainer* wrapper, float offset, float size) const;
    void OnObjectSelected(Signal::Base* signal, GuiObject* object);
    void OnTimer(Signal::Base* signal, GuiObject* object);

    std::vector<boost::shared_ptr<AspectPreservingContainer>> m_objects;  // in position order
    bool m_focusOnSelection = true;
    std::map<GuiObject*, int> m_indexMap;  // held object -> position and frame queue
    std::int64_t m_lastStepMs;             // NowMs() at the last due tick
    int m_animationPeriod = 0;             // ms
    int m_animationSteps = 0;
    float m_aspectRatio = 1;
    std::vector<FrameQueue> m_frameQueues;  // one per position
    std::string m_objectXml;
    bool m_vertical = false;
    std::vector<boost::shared_ptr<AspectPreservingContainer>> m_pending;  // the set being added
};

} // namespace Orv
