#pragma once

#include "framework/ClassName.h"
#include "framework/Rect.h"
#include "framework/Signal.h"
#include "framework/Slot.h"
#include "framework/XmlGfxAttributes.h"

#include <boost/function.hpp>
#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

class GdiplusGfxLayer;
class TiXmlElement;

namespace Orv {

class ScreenManager;

namespace Signal {
class Base;
class SelectObject;
} // namespace Signal

// Thrown when an object's window has no screen manager yet.
class ScreenManagerNotReady : public std::exception {
public:
    const char* what() const noexcept override
    {
        return "ScreenManagerNotReady - the object's window has no screen manager yet";
    }
};

// The outcome of wiring one named connection; message says why it failed.
struct ConnectionResult {
    bool ok = false;
    boost::signals2::connection connection;
    std::string message;
};

// The root class of every visible object: identity, place in the tree, rectangle relative to the
// parent, visibility, selection and press state, alpha, tooltip, connected handlers and tab stops.
//
// A parent keeps raw pointers to its children and owns none of them; an object that dies leaves
// its parent's child list. An own-window object is the root of a coordinate space: its own X and Y
// count as 0 and walks up the tree stop at it. GUI thread only.
class GuiObject : public XMLLoadSave, private boost::noncopyable {
public:
    struct TabStop {
        int tabX;
        int tabY;
        GuiObject* object;  // not owned
    };
    using ElementLoader = boost::function<bool(TiXmlElement*)>;

    GuiObject(int notSelectable, int sizeFixed);
    // Reads the element's attributes (a null element reads nothing). The element is not owned.
    GuiObject(TiXmlElement* element, int notSelectable, int sizeFixed);
    ~GuiObject() override;

    // The tree and identity. The loader and layouts add and remove children; names and ids are how
    // documents and slots find objects. Tab stops are the keyboard's grid over the children.
    virtual const std::string& GetName();
    virtual void SetName(const std::string& name);
    virtual int GetId();
    virtual bool AddChild(GuiObject* child, bool layoutNow);
    virtual bool LoadTabCoords(GuiObject* child, TiXmlElement* element);
    virtual bool AddTabStop(GuiObject* object, int tabX, int tabY);
    virtual void ClearChildren();
    virtual bool RemoveChild(GuiObject* child, bool layoutNow);

    // Geometry. Rectangles are in the parent's frame unless a comment says otherwise; the loader,
    // layouts and the program set them, drawing and hit tests read them.
    virtual void AddOffsetX(int& x);
    virtual void AddOffsetY(int& y);
    virtual int GetX();
    virtual int GetY();
    virtual void SetX(int x);
    virtual void SetY(int y);
    virtual int GetWidth();
    virtual int GetHeight();
    virtual void SetWidth(int width);
    virtual void SetHeight(int height);
    virtual Rect& GetRect(Rect& rect);
    virtual int GetRight();
    virtual int GetBottom();
    virtual int GetAbsoluteX();  // in the owning window's coordinates
    virtual int GetAbsoluteY();
    virtual Rect& GetLayoutRect(Rect& rect);
    virtual int GetExtentWidth();
    virtual int GetExtentHeight();
    // The largest right (bottom) edge over this object and its descendants, each in its own
    // parent's coordinates; an own-window object counts its X (Y) as 0.
    int GetContentWidth();
    int GetContentHeight();
    virtual int GetMaxChildWidth();
    virtual int GetMaxChildHeight();
    virtual void FitToContent();
    virtual bool SetPosition(int x, int y);
    virtual bool Resize(int width, int height);  // refused while size-fixed
    virtual void SetSize(int width, int height);
    virtual bool Contains(int x, int y);  // x, y in the owning window's coordinates

    // Layout and redraw: layouts call Layout after a size changes; anything that changes what is
    // shown calls Redraw, which asks the host window for a paint.
    virtual void Layout();
    virtual void Redraw();  // safe before a host window exists
    // Whether drawing now would show other pixels than the last drawing did: the screens' periodic
    // repaints of their displays ask first. An object that cannot tell answers true.
    virtual bool HasNewPicture() { return true; }

    // State that input changes and drawing reads: selection, press, visibility, activity.
    virtual bool IsSelected();
    virtual bool IsPressed();
    virtual void SetPressed(bool pressed);
    virtual bool IsPressedOnChild();
    virtual bool ClickNeedsPress();
    virtual void SetForceSelected(bool forceSelected);
    virtual int IsNotSelectable();
    virtual int IsSizeFixed();
    virtual void SetSizeFixed(int sizeFixed);
    virtual void SetNotSelectable(int notSelectable);
    virtual void SetVisible(bool visible);
    virtual bool IsVisible();
    virtual bool IsVisibleInTree();
    virtual bool IsChildInView(GuiObject* child);
    virtual bool IsActive();
    virtual bool HasOwnWindow();

    // Selection and keyboard navigation, called by the window's input routing as the mouse and
    // the keys move the selection through the tree.
    virtual bool SetSelectedRecorded(Signal::SelectObject& signal, bool selected);
    virtual bool SetSelected(bool selected);
    virtual void GrabSelection();
    virtual bool Deselect();
    virtual void ClearSelectionTree();
    virtual bool HasSelectedDescendant();
    virtual void SelectByKey();
    virtual bool AcceptsNavigationKey(int direction);

    // Drawing, called by the host window's paint from the root down; ShowToolTip shows or hides
    // this object's tool tip when the pointer rests on it.
    virtual bool Draw(GdiplusGfxLayer& g);    // the object itself, in its parent's frame
    virtual bool Render(GdiplusGfxLayer& g);  // the object and its subtree
    virtual bool ShowToolTip(bool show, const Point& point);

    // Built-in handlers (mouse buttons, selection, activation, tool tips, show and hide): delivery
    // runs the one for the signal's type on each collected object before its connected slots.
    virtual int OnSelectObject(Signal::Base* signal, GuiObject* object);
    virtual int OnLeftButtonUp(Signal::Base* signal, GuiObject* object);
    virtual int OnLeftButtonDown(Signal::Base* signal, GuiObject* object);
    virtual int OnSelectNextObject(Signal::Base* signal, GuiObject* object);
    virtual int OnWindowActivated(Signal::Base* signal, GuiObject* object);
    virtual void SlotHide(Signal::Base* signal, GuiObject* object);
    virtual void SlotShow(Signal::Base* signal, GuiObject* object);
    virtual int OnShowToolTip(Signal::Base* signal, GuiObject* object);

    // Delivery, phase one: collects the objects of this subtree that want the signal (see Emit and
    // Broadcast below). The two filters let a class keep a signal from itself or its children.
    virtual bool DispatchSignal(Signal::Base& signal, bool toChildren);
    virtual bool WantsSignalForChildren(Signal::Base& signal);
    virtual bool WantsSignal(Signal::Base& signal);

    // The first object on the way up that has its own window; the topmost object when none has.
    GuiObject* GetWindow();
    // The screen manager of GetWindow(); throws ScreenManagerNotReady when it has none.
    ScreenManager* GetHostWnd();
    void SetHostWnd(ScreenManager* manager) { m_screenManager = manager; }  // not owned
    void SetHasOwnWindow(bool hasOwnWindow) { m_hasOwnWindow = hasOwnWindow; }
    GuiObject* GetHostWindowObject();
    TiXmlElement* GetXmlElement() { return m_element; }
    TiXmlElement* GetContextElement() override { return m_element; }
    void SetXmlElement(TiXmlElement* element) { m_element = element; }  // not owned
    std::vector<GuiObject*>& GetChildren() { return m_children; }
    GuiObject* GetParent() const { return m_parentLife.expired() ? nullptr : m_parent; }  // null once it died
    // Takes this object out of its parent's children, when that parent still lives.
    void LeaveParent();
    Rect& GetLocalRect(Rect& rect);
    Rect& GetAbsoluteRect(Rect& rect);
    void ToLocal(Point& point);
    float GetAlpha() const { return m_alpha; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    const std::string& GetToolTipText() const { return m_toolTipText; }
    GuiObject* GetToolTipObject() const { return m_toolTip.get(); }  // null until first shown
    const std::vector<TabStop>& GetTabStops() const { return m_tabStops; }

    // Delivery: own notifications reach only this object's handlers; a broadcast walks the tree of
    // the owning window. See the .cpp for the two phases.
    void Emit(Signal::Base& signal);
    void EmitTo(Signal::Base& signal, GuiObject* target);
    void Broadcast(Signal::Base& signal);
    void DeliverToConnected(Signal::Base& signal, GuiObject* target);

    // Connects slot to this object's handlers for (signalId, sender; null sender = any). The slot
    // is disconnected, not called, once slotObject (the object the slot calls) is destroyed. With
    // atFront the slot runs before those connected earlier.
    boost::signals2::connection ConnectSlot(unsigned signalId, GuiObject* sender, const SlotFunction& slot,
                                            GuiObject* slotObject, bool atFront = false);
    // Forgets the signal type when none of its slots is connected any more, so that delivery no
    // longer collects this object for it.
    void DropUnconnectedHandlers(unsigned signalId);
    const HandlerTable& GetHandlers() const { return m_handlers; }
    // Changes whenever any object's children or the signal types of any handler table change, and
    // when an object dies. While it stays the same, a broadcast collects the same targets in a
    // tree (no class decides by anything else whether it or its children want a broadcast).
    static std::uint64_t TreeGeneration();
    // Lets slots and children see whether this object still lives.
    boost::weak_ptr<void> GetLifeToken() const { return m_lifeToken; }

    // Selection and keyboard navigation.
    bool Select(Signal::SelectObject* signal);
    GuiObject* FindTabStop(int x, int y, GuiObject* exclude);
    static Point StepTabCoord(int x, int y, int direction);
    void CreateToolTip(const std::string& text);
    bool FindSelectedChild(std::vector<GuiObject*>::iterator& position);
    bool IsFirstChild(std::vector<GuiObject*>::iterator position);
    bool IsAutoSized() const { return m_autoSized; }

    // The XML reader of this class level: "GlobalName", "Name", "Alpha", "ToolTip"; always true.
    bool LoadFromXML(TiXmlElement* element);
    // Wires this object's not yet connected "Connect" elements when ConnectXMLSlots is delivered;
    // the first failure throws XMLLoadSave::XMLLoadSaveException and leaves the rest unconnected.
    void ConnectXMLSlots(Signal::Base* signal, GuiObject* object);
    ConnectionResult ConnectXMLSlot(TiXmlElement* connect);
    // Connects the slot registered as slotName, bound to slotObject, to this object's signals
    // named signalName from any sender, for as long as slotObject lives.
    ConnectionResult ConnectSlot(const std::string& signalName, const std::string& slotName, GuiObject* slotObject);
    // This object's signals named signalName switch its host's screen manager to screenName.
    // Throws ScreenManagerNotReady when the window has no screen manager yet.
    ConnectionResult ConnectScreenSlot(const std::string& signalName, const std::string& screenName,
                                       bool addToBackStack);
    // The object named name, searched outwards from this one, when it is a T; otherwise null and
    // a warning in the log.
    template <class T>
    T* GetXMLObject(const std::string& name)
    {
        T* found = dynamic_cast<T*>(FindXMLObject(name));
        if (!found)
            ReportMissingXMLObject(name);
        return found;
    }
    // Loaders run once, when their class level connects them; kept for the object's life.
    void AddElementLoader(const ElementLoader& loader) { m_elementLoaders.push_back(loader); }

protected:
    // A child is being destroyed: drop every pointer to it. Called from the child's destructor,
    // so the child must not be used.
    virtual void ForgetChild(GuiObject* child);
    void SetTakesFocus(bool takesFocus) { m_takesFocus = takesFocus; }
    void SetDrawOnTop(bool drawOnTop) { m_drawOnTop = drawOnTop; }
    void SetKeepSelectionOnDeactivate(bool keep) { m_keepSelectionOnDeactivate = keep; }
    void SetAutoSized(bool autoSized) { m_autoSized = autoSized; }
    void SetActive(bool active) { m_active = active; }
    Point GetPressPoint() const { return m_pressPoint; }

private:
    GuiObject* FindXMLObject(const std::string& name);
    static void ReportMissingXMLObject(const std::string& name);
    void InvokeHandlers(Signal::Base& signal, unsigned typeId, GuiObject* sender, GuiObject* object);
    bool RunBuiltInHandler(Signal::Base& signal, GuiObject* object);
    bool HasBuiltInRoute(unsigned typeId);
    int OwnX();
    int OwnY();
    static void TreeChanged();

    bool m_hasOwnWindow = false;
    bool m_autoSized = false;
    HandlerTable m_handlers;
    std::vector<GuiObject*> m_children;  // not owned, in the order added
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_selected = false;
    bool m_forceSelected = false;
    bool m_emitting = false;
    bool m_pressed = false;
    Point m_pressPoint;
    bool m_active = false;
    std::int32_t m_sizeFixed;
    std::int32_t m_notSelectable;
    bool m_visible = true;
    std::string m_name;
    GuiObject* m_parent = nullptr;  // not owned; read through GetParent, which checks m_parentLife
    boost::weak_ptr<void> m_parentLife;
    int m_id;
    std::vector<TabStop> m_tabStops;
    TiXmlElement* m_element = nullptr;  // not owned: documents belong to the document map
    float m_alpha = 1.0f;
    ScreenManager* m_screenManager = nullptr;  // not owned
    boost::shared_ptr<GuiObject> m_toolTip;
    std::string m_toolTipText;
    std::vector<ElementLoader> m_elementLoaders;
    std::string m_globalName;
    bool m_keepSelectionOnDeactivate = false;
    bool m_takesFocus = false;
    bool m_drawOnTop = false;
    boost::shared_ptr<void> m_lifeToken;
};

// Adds T's XML reader to object's element loaders and runs it once through the load wrapper, under
// T's registered class name; a false result throws XMLLoadSave::XMLLoadSaveException. Does nothing
// when element or object is null.
template <class T>
void ConnectXMLLoader(TiXmlElement* element, T* object, bool (T::*reader)(TiXmlElement*))
{
    if (!element || !object)
        return;
    object->AddElementLoader([object, reader](TiXmlElement* e) { return (object->*reader)(e); });
    object->Load(element, object, ClassName<T>(), reader);
}

// Connects member of object to receiver's handlers for signal type S from sender (null: any
// sender). Dropping the connection leaves the slot connected.
template <class S, class T>
boost::signals2::connection ConnectSignal(GuiObject* receiver, void (T::*member)(Signal::Base*, GuiObject*),
                                          T* object, GuiObject* sender)
{
    return receiver->ConnectSlot(
        Signal::GetId<S>(), sender,
        [object, member](Signal::Base* signal, GuiObject* target) { (object->*member)(signal, target); }, object);
}

} // namespace Orv
