#include "framework/widgets/LargeFocusContainer.h"

#include "framework/Signals.h"
#include "platform/Clock.h"

#include <tinyxml.h>

#include <algorithm>

namespace Orv {

namespace {

// Focus shares: a wide object is cut to one half, one between 2/7 and 1/2 to 2/7.
constexpr float kWideFocusShare = 0.5f;
constexpr float kMiddleFocusShare = 2.0f / 7.0f;
// Each step down from the focus object (to its neighbours, then to the rest) is two thirds.
constexpr float kShrinkFactor = 2.0f / 3.0f;
// At most this many neighbours are enlarged, whatever the focus object's position.
constexpr int kEnlargedNeighbours = 2;

GridVal Fraction(float fraction)
{
    return GridVal(0, fraction);
}

} // namespace

// ---- AspectPreservingContainer ---------------------------------------------------------------

AspectPreservingContainer::AspectPreservingContainer(const boost::shared_ptr<GuiObject>& object, float aspectRatio)
    : GridLayout(nullptr, true), m_object(object), m_aspectRatio(aspectRatio)
{
    AddObjectAt(m_object.get(), Fraction(0), Fraction(0), Fraction(1), Fraction(1), nullptr, nullptr);
}

bool AspectPreservingContainer::Resize(int width, int height)
{
    const bool resized = GridLayout::Resize(width, height);
    LayoutObject fit = FitRect(width, height);
    PlaceObject(m_object.get(), fit.x, fit.y, fit.width, fit.height);
    Layout();
    return resized;
}

LayoutObject AspectPreservingContainer::FitRect(int width, int height) const
{
    LayoutObject fit;
    fit.object = m_object.get();
    fit.width = Fraction(1);
    fit.height = Fraction(1);
    // The ratio arithmetic below would give NaN or infinity, and then an undefined int conversion.
    if (width <= 0 || height <= 0 || !(m_aspectRatio > 0))
        return fit;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    if (w / h <= m_aspectRatio) {
        const float heightFraction = (w / m_aspectRatio) / h;
        fit.height = Fraction(heightFraction);
        fit.y = Fraction(0.5f - heightFraction / 2);
    } else {
        const float widthFraction = (h * m_aspectRatio) / w;
        fit.width = Fraction(widthFraction);
        fit.x = Fraction(0.5f - widthFraction / 2);
    }
    return fit;
}

// ---- LargeFocusContainer ---------------------------------------------------------------------

LargeFocusContainer::LargeFocusContainer(TiXmlElement* element) : GridLayout(element, true), m_lastStepMs(NowMs())
{
    ConnectXMLLoader(element, this, &LargeFocusContainer::LoadFromXML);
    SetNotSelectable(0);
    GrabSelection();
    ConnectSignal<Signal::Timer>(this, &LargeFocusContainer::OnTimer, this, nullptr);
}

LargeFocusContainer::~LargeFocusContainer()
{
    // The wrappers die with this object's members, while the grid still lists them.
    RemoveAllObjects();
}

bool LargeFocusContainer::LoadFromXML(TiXmlElement* element)
{
    std::string orientation;
    GetAttribute(m_animationPeriod, element, "AnimationPeriod", true);
    GetAttribute(m_animationSteps, element, "AnimationSteps", true);
    GetAttribute(m_aspectRatio, element, "AspectRatio", true);
    GetAttribute(orientation, element, "Orientation", true);
    GetAttribute(m_objectXml, element, "ObjectXML", true);
    m_vertical = orientation == "Vertical";
    return true;
}

void LargeFocusContainer::AddObject(const boost::shared_ptr<GuiObject>& object, int index, int total)
{
    if (index == 0)
        m_pending.clear();
    boost::shared_ptr<AspectPreservingContainer> wrapper(new AspectPreservingContainer(object, m_aspectRatio));
    wrapper->SetNotSelectable(0);
    object->SetNotSelectable(0);
    ConnectSignal<Signal::ObjectSelected>(object.get(), &LargeFocusContainer::OnObjectSelected, this, nullptr);
    m_pending.push_back(wrapper);
    if (index == total - 1)
        SetObjects(m_pending);
}

void LargeFocusContainer::SetObjects(const std::vector<boost::shared_ptr<AspectPreservingContainer>>& objects)
{
    if (objects.empty())
        return;
    // Queues of an older set would still name its wrappers once they are gone.
    RemoveAllObjects();
    m_objects = objects;
    const int count = static_cast<int>(m_objects.size());
    const float share = 1.0f / static_cast<float>(count);
    m_frameQueues.resize(m_objects.size());
    for (int i = 0; i < count; ++i) {
        AspectPreservingContainer* wrapper = m_objects[i].get();
        m_indexMap[wrapper->GetWrapped()] = i;
        const LayoutObject slot = MakeSlotPlacement(wrapper, static_cast<float>(i) * share, share);
        AddObjectAt(wrapper, slot.x, slot.y, slot.width, slot.height, nullptr, nullptr);
    }
}

void LargeFocusContainer::RemoveAllObjects()
{
    m_objects.clear();
    m_frameQueues.clear();
    m_indexMap.clear();
    ClearChildren();
}

LayoutObject LargeFocusContainer::MakeSlotPlacement(AspectPreservingContainer* wrapper, float offset, float size) const
{
    LayoutObject slot;
    slot.object = wrapper;
    if (m_vertical) {
        slot.y = Fraction(offset);
        slot.width = Fraction(1);
        slot.height = Fraction(size);
    } else {
        slot.x = Fraction(offset);
        slot.width = Fraction(size);
        slot.height = Fraction(1);
    }
    return slot;
}

void LargeFocusContainer::LayoutEvenly()
{
    const int count = static_cast<int>(m_objects.size());
    if (count > 0) {
        const float share = 1.0f / static_cast<float>(count);
        for (int i = 0; i < count; ++i) {
            AspectPreservingContainer* wrapper = m_objects[i].get();
            AnimateTo(wrapper, MakeSlotPlacement(wrapper, static_cast<float>(i) * share, share));
        }
    }
    Layout();
}

int LargeFocusContainer::FindIndex(GuiObject* object) const
{
    const auto held = m_indexMap.find(object);
    if (held != m_indexMap.end())
        return held->second;
    for (std::size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].get() == object)
            return static_cast<int>(i);
    return -1;
}

void LargeFocusContainer::SetFocusObject(GuiObject* object)
{
    const int focus = FindIndex(object);
    if (focus < 0)
        return;
    const int count = static_cast<int>(m_objects.size());

    const LayoutObject fit = m_objects[focus]->FitRect(GetWidth(), GetHeight());
    const float fitted = m_vertical ? fit.height.GetFraction() : fit.width.GetFraction();
    float focusShare = fitted;
    if (fitted > kWideFocusShare)
        focusShare = kWideFocusShare;
    else if (fitted > kMiddleFocusShare)
        focusShare = kMiddleFocusShare;
    float neighbourShare = focusShare * kShrinkFactor;

    const bool wide = focusShare == kWideFocusShare;
    int others = count - 1;
    float rest = 1 - focusShare;
    if (!wide) {
        const int enlarged = std::min(std::max(count - 2, 0), kEnlargedNeighbours);
        others = count - 1 - enlarged;
        rest = 1 - focusShare - static_cast<float>(enlarged) * neighbourShare;
    }
    const float smallest = neighbourShare * kShrinkFactor;
    float smallShare = others > 0 ? rest / static_cast<float>(others) : smallest;
    if (smallShare >= smallest)
        smallShare = smallest;
    if (wide)
        neighbourShare = smallShare;

    const auto shareOf = [&](int i) {
        if (i == focus)
            return focusShare;
        return i == focus - 1 || i == focus + 1 ? neighbourShare : smallShare;
    };
    // Centred when the row is shorter than the container, shrunk to fit when it is longer. The row
    // is measured as placed: a focus object at either end has one enlarged neighbour, not two, and
    // counting two would push the row off the middle.
    float total = 0;
    for (int i = 0; i < count; ++i)
        total += shareOf(i);
    const float scale = 1 / std::max(total, 1.0f);
    float offset = 0.5f - std::min(total, 1.0f) / 2;
    for (int i = 0; i < count; ++i) {
        const float share = shareOf(i) * scale;
        AspectPreservingContainer* wrapper = m_objects[i].get();
        AnimateTo(wrapper, MakeSlotPlacement(wrapper, offset, share));
        offset += share;
    }
    Layout();
}

void LargeFocusContainer::OnObjectSelected(Signal::Base*, GuiObject* object)
{
    if (m_focusOnSelection)
        SetFocusObject(object);
}

std::vector<GuiObject*> LargeFocusContainer::GetWrappedObjects() const
{
    std::vector<GuiObject*> wrapped;
    wrapped.reserve(m_objects.size());
    for (const auto& wrapper : m_objects)
        wrapped.push_back(wrapper->GetWrapped());
    return wrapped;
}

// ---- animation -------------------------------------------------------------------------------

void LargeFocusContainer::AnimateTo(AspectPreservingContainer* wrapper, const LayoutObject& target)
{
    LayoutObject current;
    if (!wrapper || !GetLayoutObject(wrapper, current))
        return;
    const auto index = m_indexMap.find(wrapper->GetWrapped());
    if (index == m_indexMap.end())
        return;
    FrameQueue& queue = m_frameQueues[index->second];
    // Asked to stay where it is, the wrapper goes on with whatever it has queued.
    if (target == current)
        return;
    // The tuner asks for its focus on every update, more often than a move takes: begun again each
    // time, a move would never arrive and its wrappers would be repainted for ever.
    if (!queue.empty() && queue.back() == target)
        return;
    queue.clear();
    // Without steps the move is dropped and the wrapper stays where it is.
    const int steps = m_animationSteps;
    if (steps <= 0)
        return;
    const float divisor = static_cast<float>(steps);
    const auto step = [divisor](const GridVal& from, const GridVal& to) {
        return GridVal((to.GetPixels() - from.GetPixels()) / divisor,
                       (to.GetFraction() - from.GetFraction()) / divisor);
    };
    const GridVal dx = step(current.x, target.x);
    const GridVal dy = step(current.y, target.y);
    const GridVal dw = step(current.width, target.width);
    const GridVal dh = step(current.height, target.height);

    LayoutObject frame;
    frame.object = wrapper;
    frame.x = current.x;
    frame.y = current.y;
    frame.width = current.width;
    frame.height = current.height;
    for (int i = 1; i < steps; ++i) {
        frame.x += dx;
        frame.y += dy;
        frame.width += dw;
        frame.height += dh;
        queue.push_back(frame);
    }
    // The repeated sums drift: the move ends exactly on its target, so that asking for the same
    // layout again finds nothing to do.
    frame.x = target.x;
    frame.y = target.y;
    frame.width = target.width;
    frame.height = target.height;
    queue.push_back(frame);
}

void LargeFocusContainer::OnTimer(Signal::Base*, GuiObject*)
{
    // Elapsed time is compared whole, so periods of a second or more are reached too.
    const std::int64_t now = NowMs();
    if (now - m_lastStepMs < m_animationPeriod)
        return;
    for (FrameQueue& queue : m_frameQueues) {
        if (queue.empty())
            continue;
        LayoutObject frame = queue.front();
        queue.pop_front();
        frame.object->Redraw();
        PlaceObject(frame.object, frame.x, frame.y, frame.width, frame.height);
        frame.object->Redraw();
    }
    m_lastStepMs = now;
}

} // namespace Orv
