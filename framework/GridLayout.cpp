/*
 * Places each child by four GridVal values resolved against the layout's current size, rounded to
 * clamped integer pixels. All recorded children are placed again whenever the layout rectangle
 * changes. Records are (child, shared LayoutObject) pairs in m_layoutObjects. The Add methods
 * create or replace a record and add the child once. UpdateObjectPlacement and
 * OnObjectPlacementChanged rewrite a record, optionally back into its XML, and RemoveChild,
 * ForgetChild and ClearChildren drop records along with children. A layout built from XML steps
 * its animations on Timer ticks and disconnects while nothing animates; RestartAnimation
 * reconnects. On destruction or a failed load, ReleaseChildren also drops the factory's scope for
 * this layout.
 */
#include "framework/GridLayout.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/Signals.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace Orv {

namespace {

// Same value as m_cachedRect's initial one; storing it makes the next Layout place children again
// unless GetLayoutRect returns exactly this.
const Rect kInvalidRect{-1, -1, -1, -1};

// Placements read from XML are in range, but fractions of large layouts and values made in code
// may not be: beyond int they would be undefined, and far beyond the screen the drawing layer's
// coordinates overflow and blacken the window.
constexpr double kLargestCoordinate = GridVal::kLargestPixels;

int ClampToCoordinate(double value)
{
    // NaN would make the clamp and the cast meaningless, so it becomes 0.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, -kLargestCoordinate, kLargestCoordinate));
}

// Half away from zero: 2.5 gives 3 and -2.5 gives -3.
int RoundAway(float value)
{
    // The cast truncates after the half is added: 2.4 becomes 2.9 and gives 2, and -2.5 becomes
    // -3.0 and gives -3.
    return ClampToCoordinate(value >= 0 ? value + 0.5f : value - 0.5f);
}

std::string GridValText(const GridVal& value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// The factory dies at exit, possibly before the layouts whose scopes it holds.
GlobalObjectFactory_* LiveFactory()
{
    // Only std::logic_error is caught; it is taken to mean the factory is gone, so ReleaseChildren
    // skips DropScope.
    try {
        return &DllGlobalObjectFactoryInstance();
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

} // namespace

GridLayout::GridLayout() = default;

GridLayout::GridLayout(TiXmlElement* element, bool createObjects) : LayoutBase(element), m_createObjects(createObjects)
{
    // Set before ListenToTimer, which connects only when this is true; the default constructor
    // leaves it false, so layouts made in code never listen.
    m_stepsOnTimer = true;
    ListenToTimer();
    ConnectSignal<Signal::DropFile>(this, &GridLayout::OnDropFile, this, nullptr);
    ConnectSignal<PlacementChanged>(this, &GridLayout::OnObjectPlacementChanged, this, nullptr);
    try {
        ConnectXMLLoader(element, this, &GridLayout::LoadFromXML);
    } catch (...) {
        // No destructor runs for a layout that fails to load: let go of what it made so far, or a
        // later layout at the same address would find those objects as its own.
        ReleaseChildren();
        throw;
    }
    StepAnimations(true);
}

GridLayout::~GridLayout()
{
    ReleaseChildren();
}

void GridLayout::ReleaseChildren()
{
    InvalidateLayout();
    m_layoutObjects.clear();
    GuiObject::ClearChildren();
    if (GlobalObjectFactory_* factory = LiveFactory())
        factory->DropScope(this);
}

bool GridLayout::LoadFromXML(TiXmlElement* element)
{
    // A layout made without createObjects reports a successful load without building anything.
    return m_createObjects ? CreateObjects(element) : true;
}

void GridLayout::ListenToTimer()
{
    // The connected check stops a second slot from being added, which would step animations twice
    // per tick.
    if (m_stepsOnTimer && !m_timer.connected())
        m_timer = ConnectSlot(
            Signal::GetId<Signal::Timer>(), nullptr,
            [this](Signal::Base* signal, GuiObject* object) { OnTimer(signal, object); }, this, true);
}

void GridLayout::OnTimer(Signal::Base*, GuiObject*)
{
    if (!IsAnimating()) {
        // Nothing steps until the next restart: most layouts never animate, and every tick would
        // otherwise collect and call each of them.
        m_timer.disconnect();
        DropUnconnectedHandlers(Signal::GetId<Signal::Timer>());
        return;
    }
    // Redraws only when StepAnimations reports that something changed.
    if (StepAnimations(false))
        Redraw();
}

bool GridLayout::RestartAnimation()
{
    // Reconnects first, because OnTimer may have disconnected while the layout was idle.
    ListenToTimer();
    return LayoutBase::RestartAnimation();
}

void GridLayout::OnDropFile(Signal::Base*, GuiObject*)
{
}

void GridLayout::OnObjectPlacementChanged(Signal::Base* signal, GuiObject*)
{
    // The static cast relies on this handler being connected only for PlacementChanged.
    auto* changed = static_cast<PlacementChanged*>(signal);
    GuiObject* object = changed->object;
    const boost::shared_ptr<LayoutObject> record = FindRecord(object);
    if (!record)
        return;
    const float layoutWidth = static_cast<float>(GetWidth());
    const float layoutHeight = static_cast<float>(GetHeight());
    // With keepPixels the fraction is solved from the geometry: pixels 10, current 110 and size
    // 400 give (110 - 10) / 400 = 0.25. Otherwise the fraction stays and the pixels are solved:
    // fraction 0.25, size 400 and current 120 give 120 - 100 = 20.
    const auto adopt = [&](GridVal& value, int current, float size) {
        if (changed->keepPixels)
            value = GridVal(value.GetPixels(), (current - value.GetPixels()) * (1 / size));
        else
            value = GridVal(current - static_cast<float>(ClampToCoordinate(size * value.GetFraction())),
                            value.GetFraction());
    };
    // Fractions of an empty layout would be inf or NaN, and they would be written into the XML.
    if (changed->keepPixels && (layoutWidth == 0 || layoutHeight == 0))
        return;
    // A copy, so the record keeps its old values until UpdateObjectPlacement stores all four at
    // once.
    LayoutObject values = *record;
    adopt(values.x, object->GetX(), layoutWidth);
    adopt(values.y, object->GetY(), layoutHeight);
    adopt(values.width, object->GetWidth(), layoutWidth);
    adopt(values.height, object->GetHeight(), layoutHeight);
    // writeXml is true so the adopted geometry is also written into the child's element.
    UpdateObjectPlacement(object, values.x, values.y, values.width, values.height, true);
}

boost::shared_ptr<LayoutObject> GridLayout::FindRecord(GuiObject* child)
{
    // A linear search that returns the first record for child.
    for (const auto& entry : m_layoutObjects)
        if (entry.first == child)
            return entry.second;
    return {};
}

bool GridLayout::GetLayoutObject(GuiObject* child, LayoutObject& out)
{
    const boost::shared_ptr<LayoutObject> record = FindRecord(child);
    if (!record)
        return false;
    out = *record;
    return true;
}

bool GridLayout::AddObject(GuiObject* child, TiXmlElement* element, const Animation* animation)
{
    // Records are shared so that Layout's copy of the list keeps them alive while children are
    // placed.
    return AddLayoutObject(child, boost::shared_ptr<LayoutObject>(new LayoutObject(child, element, animation)));
}

bool GridLayout::AddObjectAt(GuiObject* child, GridVal x, GridVal y, GridVal width, GridVal height,
                             TiXmlElement* element, const Animation* animation)
{
    return AddLayoutObject(child, boost::shared_ptr<LayoutObject>(
                                      new LayoutObject(child, x, y, width, height, element, animation)));
}

bool GridLayout::AddObjectFractions(GuiObject* child, float x, float y, float width, float height,
                                    TiXmlElement* element, const Animation* animation)
{
    // Fractions only, with zero pixels: (0.5, 0, 0.5, 1) fills the right half of the layout.
    return AddObjectAt(child, GridVal(0, x), GridVal(0, y), GridVal(0, width), GridVal(0, height), element,
                       animation);
}

bool GridLayout::AddNamedObject(GuiObject* child, const std::string& name)
{
    // The first "Object" child with a matching Name is used; it is registered with the factory
    // under this layout's scope before it is added.
    for (TiXmlElement* object : XMLLoadSave::GetChildren(GetXmlElement(), "Object")) {
        std::string objectName;
        GetAttribute(objectName, object, "Name", true);
        if (objectName != name)
            continue;
        DllGlobalObjectFactoryInstance().RegisterNamedObject(name, child, this);
        if (HasChild(object, "Animation")) {
            const Animation animation = CreateAnimation(GetChild(object, "Animation"));
            return AddObject(child, object, &animation);
        }
        return AddObject(child, object, nullptr);
    }
    // False when no "Object" child has that name.
    return false;
}

bool GridLayout::AddLayoutObject(GuiObject* child, boost::shared_ptr<LayoutObject> record)
{
    const auto& children = GetChildren();
    const boost::shared_ptr<LayoutObject> old = FindRecord(child);
    // Added twice, a child would be drawn and receive every signal twice: it is only placed again.
    const bool added = old || std::find(children.begin(), children.end(), child) != children.end();
    if (old) {
        for (auto& entry : m_layoutObjects)
            if (entry.first == child)
                entry.second = record;
    } else {
        m_layoutObjects.emplace_back(child, record);
    }
    // The child is placed before it is added.
    PlaceObject(child, record->x, record->y, record->width, record->height);
    if (added)
        return true;
    return GuiObject::AddChild(child, false);
}

bool GridLayout::PlaceFromXML(GuiObject* child, TiXmlElement* element)
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The reads short-circuit, so any missing attribute returns false and leaves the child
    // untouched.
    if (!(GetAttribute(x, element, "XPos", true) && GetAttribute(y, element, "YPos", true) &&
          GetAttribute(width, element, "Width", true) && GetAttribute(height, element, "Height", true)))
        return false;
    child->SetPosition(x, y);
    child->Resize(width, height);
    return true;
}

bool GridLayout::UpdatePlacementFromXML(GuiObject* child, TiXmlElement* element)
{
    GridVal x;
    GridVal y;
    GridVal width;
    GridVal height;
    // Any unreadable value returns false before the record is touched.
    if (!(GridVal::ReadAttribute(*this, element, "XPos", x) && GridVal::ReadAttribute(*this, element, "YPos", y) &&
          GridVal::ReadAttribute(*this, element, "Width", width) &&
          GridVal::ReadAttribute(*this, element, "Height", height)))
        return false;
    // writeXml is false because these values have just been read from that XML.
    UpdateObjectPlacement(child, x, y, width, height, false);
    return true;
}

bool GridLayout::UpdateObjectPlacement(GuiObject* child, const GridVal& x, const GridVal& y, const GridVal& width,
                                       const GridVal& height, bool writeXml)
{
    const boost::shared_ptr<LayoutObject> record = FindRecord(child);
    if (!record)
        return false;
    record->x = x;
    record->y = y;
    record->width = width;
    record->height = height;
    // A record without an element still takes the new values; only the write to XML is skipped.
    if (writeXml && record->element) {
        SetAttribute(GridValText(x), record->element, "XPos", false);
        SetAttribute(GridValText(y), record->element, "YPos", false);
        SetAttribute(GridValText(width), record->element, "Width", false);
        SetAttribute(GridValText(height), record->element, "Height", false);
    }
    // The record's own fields are passed in here, which is why PlaceObject copies them before
    // storing.
    PlaceObject(child, record->x, record->y, record->width, record->height);
    return true;
}

void GridLayout::InvalidateLayout()
{
    m_cachedRect = kInvalidRect;
}

void GridLayout::PlaceObject(GuiObject* child, GridVal& x, GridVal& y, GridVal& width, GridVal& height)
{
    if (const boost::shared_ptr<LayoutObject> record = FindRecord(child)) {
        // The values may be the record's own.
        const GridVal values[] = {x, y, width, height};
        record->x = values[0];
        record->y = values[1];
        record->width = values[2];
        record->height = values[3];
    }
    const float layoutWidth = static_cast<float>(GetWidth());
    const float layoutHeight = static_cast<float>(GetHeight());
    // Each value resolves to pixels plus fraction times size: pixels 10 and fraction 0.5 in a
    // 401-wide layout give 210.5, which rounds to 211.
    child->SetPosition(RoundAway(x.Resolve(layoutWidth)), RoundAway(y.Resolve(layoutHeight)));
    child->Resize(RoundAway(width.Resolve(layoutWidth)), RoundAway(height.Resolve(layoutHeight)));
    // Runs after the resize so a nested layout places its own children at the new size.
    child->Layout();
}

void GridLayout::PlaceObjectAt(GuiObject* child, const GridVal& x, const GridVal& y, const GridVal& width,
                               const GridVal& height)
{
    const float layoutWidth = static_cast<float>(GetWidth());
    const float layoutHeight = static_cast<float>(GetHeight());
    // Unlike PlaceObject, this truncates toward zero instead of rounding and leaves any record
    // untouched.
    child->SetPosition(ClampToCoordinate(x.Resolve(layoutWidth)), ClampToCoordinate(y.Resolve(layoutHeight)));
    child->Resize(ClampToCoordinate(width.Resolve(layoutWidth)), ClampToCoordinate(height.Resolve(layoutHeight)));
    child->Layout();
}

void GridLayout::Layout()
{
    Rect rect;
    GetLayoutRect(rect);
    // Skipped while the rectangle is unchanged; InvalidateLayout forces the next pass.
    if (rect == m_cachedRect)
        return;
    m_cachedRect = rect;
    // The cache is already updated, so a layout smaller than 1 in both directions is not placed
    // again until the rectangle changes. Zero width with a real height still places its children.
    if (GetWidth() < 1 && GetHeight() < 1)
        return;
    // A child's Layout may add or remove records; place those that were there when this began.
    const LayoutObjects records = m_layoutObjects;
    for (const auto& entry : records) {
        LayoutObject& record = *entry.second;
        PlaceObject(entry.first, record.x, record.y, record.width, record.height);
    }
}

void GridLayout::FitToContent()
{
    GuiObject::FitToContent();
    // The layout itself is the target when it is auto-sized; otherwise the first auto-sized child
    // is.
    GuiObject* target = IsAutoSized() ? this : nullptr;
    if (!target)
        for (GuiObject* child : GetChildren())
            if (child->IsAutoSized()) {
                target = child;
                break;
            }
    if (!target)
        return;
    const boost::shared_ptr<LayoutObject> record = FindRecord(target);
    // Without a record for the target in this layout, nothing is resized.
    if (!record)
        return;
    const float widthFraction = record->width.GetFraction();
    const float heightFraction = record->height.GetFraction();
    // A child 200 pixels wide at fraction 0.5 gives a 400-pixel layout; a fraction of zero or less
    // gives 0.
    const int width = widthFraction > 0 ? ClampToCoordinate(target->GetWidth() / widthFraction) : 0;
    const int height = heightFraction > 0 ? ClampToCoordinate(target->GetHeight() / heightFraction) : 0;
    Resize(width, height);
    SetAutoSized(true);
}

bool GridLayout::RemoveChild(GuiObject* child, bool layoutNow)
{
    InvalidateLayout();
    const bool removed = GuiObject::RemoveChild(child, layoutNow);
    const auto entry = std::find_if(m_layoutObjects.begin(), m_layoutObjects.end(),
                                    [child](const auto& e) { return e.first == child; });
    // True whenever a record was erased, even if the base removal returned false.
    if (entry == m_layoutObjects.end())
        return removed;
    m_layoutObjects.erase(entry);
    return true;
}

void GridLayout::ForgetChild(GuiObject* child)
{
    // A record left behind would place a dead object on the next layout pass.
    m_layoutObjects.erase(std::remove_if(m_layoutObjects.begin(), m_layoutObjects.end(),
                                         [child](const auto& e) { return e.first == child; }),
                          m_layoutObjects.end());
    // The record goes first, then the base forgets the child.
    GuiObject::ForgetChild(child);
}

void GridLayout::ClearChildren()
{
    InvalidateLayout();
    // Same steps as ReleaseChildren, but the factory's scope for this layout is kept.
    m_layoutObjects.clear();
    GuiObject::ClearChildren();
}

void GridLayout::SlotRestartAnimation(Signal::Base*, GuiObject*)
{
    RestartAnimation();
}

} // namespace Orv
