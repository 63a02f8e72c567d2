#pragma once

#include "framework/GridLayout.h"

#include <boost/shared_ptr.hpp>

#include <vector>

class TiXmlElement;

namespace Orv {

// A slider whose look is one child object per position, each covering the whole slider; only the
// one for the current value is shown. Holds an integer value in [Min, Max] (a Min above Max gives
// a reversed slider), dragged with the left button unless read-only, and emits
// Signal::ObjectSliderSignal for every new value. No object is shown before the first
// SetPosition. GUI thread only.
class ObjectSlider : public GridLayout {
public:
    enum Orientation { kVertical = 0, kHorizontal = 1 };

    // Throws XMLLoadSave::XMLLoadSaveException when "Orientation", "Min" or "Max" is missing.
    explicit ObjectSlider(TiXmlElement* element);
    ~ObjectSlider() override;

    // The slider's own pointer handlers, connected to its own signals after GuiObject's built-in
    // OnLeftButtonDown and OnLeftButtonUp (press, focus, click), which they must not replace:
    // hence their names. Points are in the owning window's coordinates.
    virtual void DragOnLeftButtonDown(Signal::Base* signal, GuiObject* object);
    virtual bool DragOnLeftButtonUp(Signal::Base* signal, GuiObject* object);  // the read-only flag
    virtual void DragOnMouseMove(Signal::Base* signal, GuiObject* object);

    // Clamps value into the range, shows its position object, emits and redraws; nothing when that
    // value is shown already.
    void SetPosition(int value);
    // Set the bounds without moving the value.
    void SetMin(int min);
    void SetMax(int max);
    void SetRange(int min, int max);
    // The value for a point in the owning window's coordinates, clamped into the range.
    int ValueFromPoint(int x, int y);

    bool LoadFromXML(TiXmlElement* element);

    int GetValue() const { return m_value; }
    int GetMin() const { return m_min; }
    int GetMax() const { return m_max; }
    int GetOrientation() const { return m_orientation; }
    bool IsReadOnly() const { return m_readOnly; }
    bool IsDragging() const { return m_dragging; }
    const std::vector<boost::shared_ptr<GuiObject>>& GetPositionObjects() const { return m_positions; }
    GuiObject* GetCurrentObject() const { return m_current.get(); }

private:
    int Clamp(int value) const;
    // Index of the position object that shows value; -1 without position objects.
    int PositionIndex(int value) const;

    std::vector<boost::shared_ptr<GuiObject>> m_positions;
    boost::shared_ptr<GuiObject> m_current;
    bool m_loaded = false;
    int m_value = 0;
    int m_min = 0;
    int m_max = 0;
    int m_range = 0;  // m_max - m_min
    int m_orientation = kHorizontal;
    bool m_dragging = false;
    bool m_readOnly = false;
    bool m_positionSet = false;  // a SetPosition has shown m_value
};

} // namespace Orv
