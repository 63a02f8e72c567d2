/*
 * Keeps each GuiObject's place in a tree of raw, unowned pointers and answers geometry and state
 * questions by walking that tree. Parent links are guarded by a life token: a child holds a weak
 * copy of its parent's token, so GetParent turns null once the parent's destructor resets it. A
 * dying object also takes itself out of its parent's lists through ForgetChild. Positions are
 * relative to the parent; offset walks add each ancestor's X or Y and stop at the first own-window
 * object, which counts its own position as 0. Every change to a child list here bumps one
 * process-wide generation counter.
 */
#include "framework/GuiObject.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/ScreenManager.h"
#include "framework/Signals.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <stdexcept>

// The object tree, geometry and state flags of GuiObject. Delivery, selection, rendering and loading
// live in the GuiObject*.cpp files beside this one.

namespace Orv {

namespace {

// The factory dies at exit, possibly before objects that still want to leave it.
GlobalObjectFactory_* LiveFactory()
{
    // A logic_error from the accessor is taken to mean the factory is gone; null tells the
    // destructor to skip unregistering.
    try {
        return &DllGlobalObjectFactoryInstance();
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

// Edges are not summed across levels: each is in its own parent's frame. Example: object at x 10
// with width 20 gives 30; a child at x 40 with width 5 gives 45, so the result is 45.
int ExtentRight(GuiObject* object, bool vertical)
{
    int right = vertical ? object->GetY() + object->GetHeight() : object->GetX() + object->GetWidth();
    if (object->HasOwnWindow())
        right = vertical ? object->GetHeight() : object->GetWidth();
    for (GuiObject* child : object->GetChildren())
        right = std::max(right, ExtentRight(child, vertical));
    return right;
}

// Where parent puts its children's origin in window coordinates: its own offsets, as every child
// position is computed, so that a parent that shifts its children (a scrolled view) is followed.
Point ChildOrigin(GuiObject* parent)
{
    // Starts from 0 and adds the parent's own position and each ancestor's up to the first own
    // window.
    Point origin;
    parent->AddOffsetX(origin.x);
    parent->AddOffsetY(origin.y);
    return origin;
}

} // namespace

// The life token is a one-byte shared allocation that exists only so its weak copies can tell
// whether this object still lives.
GuiObject::GuiObject(int notSelectable, int sizeFixed)
    : m_sizeFixed(sizeFixed), m_notSelectable(notSelectable), m_id(static_cast<int>(DllIdFactoryInstance().NextId())),
      m_lifeToken(boost::make_shared<char>())
{
}

GuiObject::GuiObject(TiXmlElement* element, int notSelectable, int sizeFixed) : GuiObject(notSelectable, sizeFixed)
{
    // The element is stored even when null; ConnectXMLLoader then returns without reading
    // anything.
    m_element = element;
    ConnectXMLLoader(element, this, &GuiObject::LoadFromXML);
}

namespace {

// A plain counter, not atomic, so it must only be read and bumped on one thread.
std::uint64_t g_treeGeneration = 0;  // GUI thread only

} // namespace

std::uint64_t GuiObject::TreeGeneration()
{
    return g_treeGeneration;
}

void GuiObject::TreeChanged()
{
    ++g_treeGeneration;
}

GuiObject::~GuiObject()
{
    // Resetting the token first makes GetParent return null in every child before anything else is
    // torn down.
    TreeChanged();
    m_lifeToken.reset();
    // Handlers must not run for, nor parents reach, an object that is gone.
    if (GuiObject* parent = GetParent())
        parent->ForgetChild(this);
    // Only objects given a global name were registered, so only they unregister.
    if (!m_globalName.empty())
        if (GlobalObjectFactory_* factory = LiveFactory())
            factory->UnregisterGlobalObject(m_globalName, this);
}

// Removes every occurrence of child, and bumps the generation even when child was not listed.
void GuiObject::ForgetChild(GuiObject* child)
{
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
    TreeChanged();
    // A stop left behind would be asked to take the selection by the next arrow key.
    m_tabStops.erase(std::remove_if(m_tabStops.begin(), m_tabStops.end(),
                                    [child](const TabStop& stop) { return stop.object == child; }),
                     m_tabStops.end());
}

int GuiObject::OwnX()
{
    // An own-window object is the origin of its own coordinate space.
    return m_hasOwnWindow ? 0 : GetX();
}

int GuiObject::OwnY()
{
    return m_hasOwnWindow ? 0 : GetY();
}

// ---- identity and tree -------------------------------------------------------------------------

const std::string& GuiObject::GetName()
{
    return m_name;
}

void GuiObject::SetName(const std::string& name)
{
    m_name = name;
}

int GuiObject::GetId()
{
    return m_id;
}

bool GuiObject::AddChild(GuiObject* child, bool layoutNow)
{
    // The child takes the active state as it is now.
    child->m_parent = this;
    child->m_parentLife = m_lifeToken;
    child->m_active = IsActive();
    // Such a child is not added to m_children, so the generation and layout stay as they are.
    // ConnectXMLSlots goes out before ObjectReady, so the child's Connect slots are wired before
    // ready handlers run.
    if (child->HasOwnWindow()) {
        // A child window is never walked from here; its connections are made now instead.
        Signal::ConnectXMLSlots connect;
        child->Broadcast(connect);
        Signal::ObjectReady ready;
        child->Broadcast(ready);
        return true;
    }
    // Duplicates are not checked: adding a child twice lists it twice, and RemoveChild later
    // removes both.
    m_children.push_back(child);
    TreeChanged();
    if (layoutNow)
        Layout();
    return true;
}

void GuiObject::ClearChildren()
{
    // Swapping with an empty vector also frees the capacity; children keep their parent pointers
    // and are not destroyed.
    std::vector<GuiObject*>().swap(m_children);
    TreeChanged();
}

bool GuiObject::RemoveChild(GuiObject* child, bool layoutNow)
{
    // std::remove moves every match to the tail, so found is true when at least one was listed;
    // the generation bumps either way.
    const auto removed = std::remove(m_children.begin(), m_children.end(), child);
    const bool found = removed != m_children.end();
    m_children.erase(removed, m_children.end());
    TreeChanged();
    if (found && layoutNow)
        Layout();
    return found;
}

GuiObject* GuiObject::GetWindow()
{
    GuiObject* object = this;
    while (!object->HasOwnWindow() && object->GetParent())
        object = object->GetParent();
    return object;
}

ScreenManager* GuiObject::GetHostWnd()
{
    // Only the window's screen manager counts; one set on an inner object is never read here.
    ScreenManager* manager = GetWindow()->m_screenManager;
    if (!manager)
        throw ScreenManagerNotReady();
    return manager;
}

GuiObject* GuiObject::GetHostWindowObject()
{
    GuiObject* window = GetWindow();
    if (window->HasOwnWindow())
        return window;
    // With no own-window ancestor, the host's root object is used when it has its own window; a
    // missing screen manager gives null instead of the exception.
    try {
        GuiObject* root = GetHostWnd()->GetRootObject();
        return root && root->HasOwnWindow() ? root : nullptr;
    } catch (const ScreenManagerNotReady&) {
        return nullptr;
    }
}

// ---- geometry ----------------------------------------------------------------------------------

void GuiObject::AddOffsetX(int& x)
{
    // Example: a child at x 5 in a parent at x 10 inside an own window gives 5, then 15, then the
    // window adds 0 and the walk stops.
    x += OwnX();
    GuiObject* parent = GetParent();
    if (!m_hasOwnWindow && parent)
        parent->AddOffsetX(x);
}

void GuiObject::AddOffsetY(int& y)
{
    y += OwnY();
    GuiObject* parent = GetParent();
    if (!m_hasOwnWindow && parent)
        parent->AddOffsetY(y);
}

int GuiObject::GetX()
{
    return m_x;
}

int GuiObject::GetY()
{
    return m_y;
}

void GuiObject::SetX(int x)
{
    m_x = x;
}

void GuiObject::SetY(int y)
{
    m_y = y;
}

int GuiObject::GetWidth()
{
    return m_width;
}

int GuiObject::GetHeight()
{
    return m_height;
}

void GuiObject::SetWidth(int width)
{
    m_width = width;
}

void GuiObject::SetHeight(int height)
{
    m_height = height;
}

Rect& GuiObject::GetRect(Rect& rect)
{
    rect = {m_x, m_y, m_width, m_height};
    return rect;
}

int GuiObject::GetRight()
{
    // An inclusive last column: x 10 with width 20 gives 29.
    return (m_hasOwnWindow ? 0 : GetX()) + m_width - 1;
}

int GuiObject::GetBottom()
{
    return m_y + m_height - 1;
}

int GuiObject::GetAbsoluteX()
{
    int x = OwnX();
    GuiObject* parent = GetParent();
    if (!m_hasOwnWindow && parent)
        parent->AddOffsetX(x);
    return x;
}

int GuiObject::GetAbsoluteY()
{
    int y = OwnY();
    GuiObject* parent = GetParent();
    if (!m_hasOwnWindow && parent)
        parent->AddOffsetY(y);
    return y;
}

Rect& GuiObject::GetLayoutRect(Rect& rect)
{
    return GetRect(rect);
}

// right includes this object's own right edge; left starts at right and drops to the smallest
// child X, with own-window children at 0. Example: object at 0 width 25, children at 5 and 20 both
// width 10: right 30, left 5, extent 25.
int GuiObject::GetExtentWidth()
{
    if (m_children.empty())
        return 0;
    const int right = ExtentRight(this, false);
    int left = right;
    for (GuiObject* child : m_children)
        left = std::min(left, child->HasOwnWindow() ? 0 : child->GetX());
    return right - left;
}

int GuiObject::GetExtentHeight()
{
    if (m_children.empty())
        return 0;
    const int bottom = ExtentRight(this, true);
    int top = bottom;
    for (GuiObject* child : m_children)
        top = std::min(top, child->HasOwnWindow() ? 0 : child->GetY());
    return bottom - top;
}

int GuiObject::GetContentWidth()
{
    return ExtentRight(this, false);
}

int GuiObject::GetContentHeight()
{
    return ExtentRight(this, true);
}

int GuiObject::GetMaxChildWidth()
{
    int widest = 0;
    for (GuiObject* child : m_children)
        widest = std::max(widest, child->GetWidth());
    return widest;
}

int GuiObject::GetMaxChildHeight()
{
    int tallest = 0;
    for (GuiObject* child : m_children)
        tallest = std::max(tallest, child->GetHeight());
    return tallest;
}

// The base class only recurses; classes that can size themselves do the fitting.
void GuiObject::FitToContent()
{
    for (GuiObject* child : m_children)
        child->FitToContent();
}

bool GuiObject::SetPosition(int x, int y)
{
    SetX(x);
    SetY(y);
    return true;
}

// Unlike SetSize, this honours the size-fixed flag and clears the auto-sized flag.
bool GuiObject::Resize(int width, int height)
{
    if (m_sizeFixed)
        return false;
    m_width = width;
    m_height = height;
    m_autoSized = false;
    return true;
}

void GuiObject::SetSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

bool GuiObject::Contains(int x, int y)
{
    GuiObject* parent = GetParent();
    // The point is moved from window coordinates into the parent's frame, then tested against the
    // own rectangle with exclusive right and bottom edges. Example: parent origin 10, own X 5,
    // width 20: window x 15 to 34 is inside.
    if (!m_hasOwnWindow && parent) {
        const Point origin = ChildOrigin(parent);
        x -= origin.x;
        y -= origin.y;
    }
    const int left = OwnX();
    const int top = OwnY();
    return left <= x && x < left + m_width && top <= y && y < top + m_height;
}

void GuiObject::Layout()
{
    for (GuiObject* child : m_children)
        child->Layout();
}

Rect& GuiObject::GetLocalRect(Rect& rect)
{
    rect = {OwnX(), OwnY(), m_width, m_height};
    return rect;
}

Rect& GuiObject::GetAbsoluteRect(Rect& rect)
{
    GetLocalRect(rect);
    GuiObject* parent = GetParent();
    if (!m_hasOwnWindow && parent) {
        parent->AddOffsetX(rect.x);
        parent->AddOffsetY(rect.y);
    }
    return rect;
}

void GuiObject::ToLocal(Point& point)
{
    // Without a parent the point is already in this object's frame.
    GuiObject* parent = GetParent();
    if (!parent)
        return;
    const Point origin = ChildOrigin(parent);
    point.x -= origin.x + GetX();
    point.y -= origin.y + GetY();
}

// ---- state flags -------------------------------------------------------------------------------

bool GuiObject::IsSelected()
{
    // A forced selection counts even while the object is hidden.
    return (m_visible && m_selected) || m_forceSelected;
}

bool GuiObject::IsPressed()
{
    return m_pressed;
}

void GuiObject::SetPressed(bool pressed)
{
    m_pressed = pressed;
}

bool GuiObject::IsPressedOnChild()
{
    // Only direct children are asked, and only while this object is pressed itself.
    if (!m_pressed)
        return false;
    return std::any_of(m_children.begin(), m_children.end(), [](GuiObject* c) { return c->IsPressed(); });
}

bool GuiObject::ClickNeedsPress()
{
    // Inner objects defer to their window, so the window's answer, possibly overridden, applies to
    // the whole subtree.
    if (m_hasOwnWindow || !GetParent())
        return true;
    return GetWindow()->ClickNeedsPress();
}

void GuiObject::SetForceSelected(bool forceSelected)
{
    m_forceSelected = forceSelected;
}

int GuiObject::IsNotSelectable()
{
    return m_notSelectable;
}

int GuiObject::IsSizeFixed()
{
    return m_sizeFixed;
}

void GuiObject::SetSizeFixed(int sizeFixed)
{
    m_sizeFixed = sizeFixed;
}

void GuiObject::SetNotSelectable(int notSelectable)
{
    m_notSelectable = notSelectable;
}

bool GuiObject::IsVisible()
{
    return m_visible;
}

bool GuiObject::IsVisibleInTree()
{
    // Unlike offset walks, this climbs past own windows to the root.
    if (!m_visible)
        return false;
    GuiObject* parent = GetParent();
    return !parent || parent->IsVisibleInTree();
}

bool GuiObject::IsActive()
{
    return m_active;
}

bool GuiObject::HasOwnWindow()
{
    return m_hasOwnWindow;
}

void GuiObject::LeaveParent()
{
    // No layout follows, and nothing happens when the parent has died.
    if (GuiObject* parent = GetParent())
        parent->RemoveChild(this, false);
}

} // namespace Orv
