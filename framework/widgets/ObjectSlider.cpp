/*
 * Turns an integer value into which of its XML child objects is visible. LoadFromXML, run through
 * the loader connected in the constructor, creates the stacked, hidden position objects. Drags map
 * points to values with ValueFromPoint. SetPosition clamps a value, picks its object with
 * PositionIndex, swaps visibility and emits the value. m_min, m_max and m_range must stay in step,
 * which each setter keeps.
 */
#include "framework/widgets/ObjectSlider.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/Signals.h"

#include <algorithm>
#include <cmath>

namespace Orv {

namespace {

constexpr bool kCreateObjects = true;

// std::round takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int RoundHalfAway(double value)
{
    return static_cast<int>(std::round(value));
}

} // namespace

ObjectSlider::ObjectSlider(TiXmlElement* element) : GridLayout(element, kCreateObjects)
{
    ConnectXMLLoader(element, this, &ObjectSlider::LoadFromXML);
    m_value = m_min;
    m_range = m_max - m_min;
    // The first object is remembered but stays hidden. m_positionSet is what makes the first
    // SetPosition show it, even for the value the slider already has.
    if (!m_positions.empty())
        m_current = m_positions.front();
    ConnectSignal<Signal::LeftButtonDown>(this, &ObjectSlider::DragOnLeftButtonDown, this, nullptr);
    // The lambda adapts the bool-returning handler to the slot, and its result is dropped.
    ConnectSlot(
        Signal::GetId<Signal::LeftButtonUp>(), nullptr,
        [this](Signal::Base* signal, GuiObject* object) { DragOnLeftButtonUp(signal, object); }, this);
    ConnectSignal<Signal::MouseMove>(this, &ObjectSlider::DragOnMouseMove, this, nullptr);
}

ObjectSlider::~ObjectSlider() = default;

bool ObjectSlider::LoadFromXML(TiXmlElement* element)
{
    SetNotSelectable(0);
    // Only the first load reads attributes and creates children, so a second load cannot add a
    // second set of position objects.
    if (m_loaded)
        return true;
    std::string orientation;
    GetAttribute(orientation, element, "Orientation", true);
    m_orientation = orientation == "Vertical" ? kVertical : kHorizontal;
    GetAttribute(m_min, element, "Min", true);
    GetAttribute(m_max, element, "Max", true);
    GetAttribute(m_readOnly, element, "ReadOnly", false);
    for (TiXmlElement* child : XMLLoadSave::GetChildren(element, ""))
        if (boost::shared_ptr<GuiObject> object = DllGlobalObjectFactoryInstance().CreateObjectFromElement(child))
            m_positions.push_back(object);
    for (const boost::shared_ptr<GuiObject>& object : m_positions) {
        object->SetVisible(false);
        // Each object fills the whole slider, so the objects lie on top of one another and
        // visibility alone picks the one seen.
        AddObjectFractions(object.get(), 0, 0, 1, 1, nullptr, nullptr);
    }
    m_loaded = true;
    return true;
}

void ObjectSlider::DragOnLeftButtonDown(Signal::Base* signal, GuiObject*)
{
    if (m_readOnly || m_positions.empty())
        return;
    const auto* press = static_cast<Signal::Positional*>(signal);
    m_dragging = true;
    SetPosition(ValueFromPoint(press->x, press->y));
}

bool ObjectSlider::DragOnLeftButtonUp(Signal::Base*, GuiObject*)
{
    if (!m_readOnly)
        m_dragging = false;
    return m_readOnly;
}

void ObjectSlider::DragOnMouseMove(Signal::Base* signal, GuiObject*)
{
    if (m_readOnly || m_positions.empty() || !m_dragging)
        return;
    const auto* move = static_cast<Signal::Positional*>(signal);
    SetPosition(ValueFromPoint(move->x, move->y));
}

void ObjectSlider::SetPosition(int value)
{
    value = Clamp(value);
    const int index = PositionIndex(value);
    const boost::shared_ptr<GuiObject> target = index < 0 ? nullptr : m_positions[static_cast<std::size_t>(index)];
    // Slider lights set their position on every paint: an unchanged one must not repaint again.
    if (m_positionSet && value == m_value && target == m_current)
        return;
    m_value = value;
    m_positionSet = true;
    if (m_current)
        m_current->SetVisible(false);
    m_current = target;
    if (m_current)
        m_current->SetVisible(true);
    Signal::ObjectSliderSignal signal(m_value);
    Emit(signal);
    Redraw();
}

void ObjectSlider::SetMin(int min)
{
    m_min = min;
    m_range = m_max - m_min;
}

void ObjectSlider::SetMax(int max)
{
    m_max = max;
    m_range = m_max - m_min;
}

void ObjectSlider::SetRange(int min, int max)
{
    m_min = min;
    m_max = max;
    m_range = m_max - m_min;
}

int ObjectSlider::Clamp(int value) const
{
    // The bounds are ordered first, so a reversed slider with Min 10 and Max 0 still clamps into
    // [0, 10].
    return std::clamp(value, std::min(m_min, m_max), std::max(m_min, m_max));
}

int ObjectSlider::PositionIndex(int value) const
{
    if (m_positions.empty())
        return -1;
    const int last = static_cast<int>(m_positions.size()) - 1;
    // One value only: there is nothing to divide, the first object shows it.
    if (m_range == 0)
        return 0;
    // With Min 0, Max 10 and five objects (last 4), value 6 gives 0.6 * 4 = 2.4, which is index 2.
    // Reversed, with Min 10 and Max 0, the same value gives 0.4 * 4 = 1.6, also index 2.
    const double fraction = static_cast<double>(value - m_min) / m_range;
    return std::clamp(RoundHalfAway(fraction * last), 0, last);
}

int ObjectSlider::ValueFromPoint(int x, int y)
{
    const int extent = m_orientation == kHorizontal ? GetWidth() : GetHeight();
    // A slider without extent has no point that means a value: keep the one it has.
    if (extent <= 0)
        return m_value;
    if (m_orientation == kHorizontal) {
        // Horizontal runs from Min at the left edge: a width of 200, a range of 10 and a point 50
        // right of the edge give 2.5, which rounds to value 3.
        const float t = static_cast<float>(x - GetAbsoluteX()) / static_cast<float>(extent) * m_range;
        return Clamp(m_min + RoundHalfAway(t));
    }
    const float t = static_cast<float>(y - GetAbsoluteY()) / static_cast<float>(extent) * m_range;
    // Vertical runs from Max at the top: a height of 100, a range of 10 and a point 30 below the
    // top give value Max - 3.
    return Clamp(m_max - RoundHalfAway(t));
}

} // namespace Orv
