/*
 * Builds a layout's contents from XML and steps its key-frame animations. Every method reaches the
 * layout through Owner, a dynamic_cast of GetObject to LayoutBase. CreateObjects passes each
 * "CreateObject" child to CreateObject, which either re-places an existing object of that name or
 * has the factory build a new one and adds it, with an animation read by CreateAnimation. Frame
 * times count from m_startMs, which RestartAnimation resets. IsAnimating clears m_running once
 * every frame has fired. The add-object dialog is a replaceable function kept in a function-local
 * static.
 */
#include "framework/XmlObjectHolder.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/LayoutBase.h"
#include "framework/xml/LogMessage.h"
#include "framework/ScreenManager.h"
#include "framework/xml/XmlNodeExtensions.h"
#include "platform/CNumbers.h"
#include "platform/Clock.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace Orv {

namespace {

constexpr const char* kAddObjectDialog = "$ORV/AddObjectWindow/AddObjectDialog.xml";
// Where the GUI builder puts a new object, in grid value text.
constexpr const char* kNewObjectX = "10px";
constexpr const char* kNewObjectY = "10px";
constexpr const char* kNewObjectWidth = "80px";
constexpr const char* kNewObjectHeight = "40px";

// The static is built on first use as an empty std::function, which tests false, so
// RunAddObjectDialog refuses until a runner is installed.
AddObjectDialogRunner& DialogRunner()
{
    static AddObjectDialogRunner runner;
    return runner;
}

// Raises the owner's loading flag and gives the old value back on every way out.
class LoadingScope {
public:
    explicit LoadingScope(XMLLoadSave& object) : m_object(object), m_old(object.IsLoading())
    {
        m_object.SetLoading(true);
    }
    ~LoadingScope() { m_object.SetLoading(m_old); }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    XMLLoadSave& m_object;
    bool m_old;
};

// A number that is not one, or is infinite or not a number, is bad XML, reported like any other.
template <class T>
void ReadKeyFrameNumber(XMLLoadSave& reader, TiXmlElement* element, const std::string& name, T& value, bool& present,
                        bool required)
{
    // A required attribute that is absent is reported by GetAttribute itself. A present value that
    // does not parse, or is infinite or NaN, is reported here.
    std::string text;
    present = reader.GetAttribute(text, element, name, required);
    if (present && (!ParseCNumber(text, value) || !std::isfinite(static_cast<double>(value))))
        XMLLoadSave::ReportXMLError(element, name);
}

} // namespace

bool RunAddObjectDialog(GuiObject* host, TiXmlElement* dialog, std::string& name)
{
    const AddObjectDialogRunner& runner = DialogRunner();
    // With no runner installed, the answer is false and name is left as it was.
    return runner ? runner(host, dialog, name) : false;
}

AddObjectDialogRunner SetAddObjectDialogRunner(AddObjectDialogRunner runner)
{
    // The stored runner is moved out before the new one is moved in, so the caller gets the
    // previous runner back. Passing an empty runner brings back the refusing default.
    AddObjectDialogRunner previous = std::move(DialogRunner());
    DialogRunner() = std::move(runner);
    return previous;
}

XmlObjectHolder::XmlObjectHolder() : m_startMs(NowMs())
{
}

XmlObjectHolder::~XmlObjectHolder() = default;

LayoutBase& XmlObjectHolder::Owner()
{
    // Because the cast is to a reference, a GetObject that is not a LayoutBase throws
    // std::bad_cast instead of returning null.
    return dynamic_cast<LayoutBase&>(*GetObject());
}

bool XmlObjectHolder::CreateObjects(TiXmlElement* element)
{
    if (!element)
        return false;
    LayoutBase& owner = Owner();
    bool created = true;
    // A failed child does not stop the loop. The layout is invalidated and laid out once, after
    // all children are made.
    for (TiXmlElement* child : owner.XMLLoadSave::GetChildren(element, "CreateObject"))
        if (!CreateObject(child))
            created = false;
    owner.InvalidateLayout();
    owner.Layout();
    return created;
}

bool XmlObjectHolder::CreateObject(TiXmlElement* element)
{
    if (!element)
        return false;
    LayoutBase& owner = Owner();
    std::string name;
    owner.GetAttribute(name, element, "Name", true);
    // A "CreateObject" with no child element has only its name read, and counts as a success
    // without making anything.
    if (element->NoChildren())
        return true;

    GlobalObjectFactory_& factory = DllGlobalObjectFactoryInstance();
    std::string addToLayout;
    // "AddToLayout" set to "false" makes the object a plain child, placed directly rather than
    // kept as a layout record.
    const bool plainChild = owner.GetAttribute(addToLayout, element, "AddToLayout", false) && addToLayout == "false";
    // An object of this name that the factory already finds from the owner is only re-placed.
    // Loading the same XML again therefore does not make a second object.
    if (GuiObject* existing = factory.FindObject(&owner, name)) {
        if (plainChild)
            owner.PlaceFromXML(existing, element);
        else
            owner.UpdatePlacementFromXML(existing, element);
        return true;
    }

    // The tag of the type element names the type the factory builds, and the element itself is
    // handed to the new object.
    TiXmlElement* typeElement = owner.GetChild(element, "");
    GuiObject* object = factory.CreateObject(typeElement->ValueStr(), name, &owner, typeElement);
    if (!object)
        return false;

    std::string flag;
    if (owner.GetAttribute(flag, element, "Visible", false) && flag == "false")
        object->SetVisible(false);
    if (owner.GetAttribute(flag, element, "ForceSelected", false) && flag == "true")
        object->SetForceSelected(true);
    if (owner.GetAttribute(flag, element, "Selectable", false) && flag == "true")
        object->SetNotSelectable(0);

    // Plain children skip the animation and the tab coordinates.
    if (plainChild) {
        owner.PlaceFromXML(object, element);
        owner.AddChild(object, true);
        return true;
    }
    if (XMLLoadSave::HasChild(element, "Animation")) {
        // The animation is read from the "Animation" child before AddObject, and only its address
        // is passed.
        const Animation animation = CreateAnimation(owner.GetChild(element, "Animation"));
        owner.AddObject(object, element, &animation);
    } else {
        owner.AddObject(object, element, nullptr);
    }
    owner.LoadTabCoords(object, element);
    return true;
}

bool XmlObjectHolder::CreateScreens(TiXmlElement* element)
{
    LayoutBase& owner = Owner();
    // The scope is entered before the null check, so every return restores the loading flag.
    LoadingScope loading(owner);
    if (!element)
        return false;
    bool created = true;
    for (TiXmlElement* child : owner.XMLLoadSave::GetChildren(element, "CreateScreen"))
        if (!CreateScreen(child))
            created = false;
    return created;
}

bool XmlObjectHolder::CreateScreen(TiXmlElement* element)
{
    LayoutBase& owner = Owner();
    std::string screenName;
    std::string objectName;
    std::string fileName;
    owner.GetAttribute(screenName, element, "ScreenName", true);
    owner.GetAttribute(objectName, element, "ObjectName", true);
    owner.GetAttribute(fileName, element, "Filename", true);
    std::string destroy;
    const bool destroyOnDeactivate = owner.GetAttribute(destroy, element, "DestroyOnDeactivate", false) &&
                                     destroy == "true";
    // Only the screen's specification is registered with the host window; nothing is loaded here,
    // so this always answers true.
    owner.GetHostWnd()->AddScreenSpec(screenName, destroyOnDeactivate, objectName, fileName);
    return true;
}

TiXmlElement* XmlObjectHolder::GetObjectXML(const std::string& name)
{
    LayoutBase& owner = Owner();
    for (TiXmlElement* object : owner.XMLLoadSave::GetChildren(owner.GetXmlElement(), "Object")) {
        std::string objectName;
        {
            // Only the reading of the name runs with the loading flag raised.
            LoadingScope loading(owner);
            owner.GetAttribute(objectName, object, "Name", true);
        }
        if (objectName == name)
            return owner.GetChild(object, "");
    }
    return nullptr;
}

void XmlObjectHolder::AddObjectInteractive(TiXmlElement* typeElement)
{
    LayoutBase& owner = Owner();
    TiXmlElement* dialog = owner.LoadXMLFile(kAddObjectDialog, nullptr, false);
    if (!dialog)
        return;  // the document map has said why
    std::string name;
    if (!RunAddObjectDialog(owner.GetHostWindowObject(), dialog, name))
        return;
    // The new "CreateObject" is built on the stack with fixed pixel placement. A copy of the type
    // element becomes its child.
    TiXmlElement created("CreateObject");
    SetXmlAttribute(&created, "Name", name, false);
    SetXmlAttribute(&created, "XPos", kNewObjectX, false);
    SetXmlAttribute(&created, "YPos", kNewObjectY, false);
    SetXmlAttribute(&created, "Width", kNewObjectWidth, false);
    SetXmlAttribute(&created, "Height", kNewObjectHeight, false);
    AppendCopy(&created, *typeElement);
    SetXmlAttribute(typeElement, "Name", name, false);
    TiXmlElement* ownElement = owner.GetXmlElement();
    // The copy is appended only when the owner has an element that already has children.
    if (ownElement && !ownElement->NoChildren())
        AppendCopy(ownElement, created);
}

Animation XmlObjectHolder::CreateAnimation(TiXmlElement* element)
{
    Animation animation;
    std::int64_t offset = 0;
    // Each frame's time is its own "TimeMS" added to the previous frame's time. For example, 100,
    // 50 and 200 give 100, 150 and 350. CreateAnimationElement always answers true, so every
    // "Element" becomes a frame.
    for (TiXmlElement* child : Owner().XMLLoadSave::GetChildren(element, "Element")) {
        KeyFrame frame;
        if (CreateAnimationElement(child, frame, offset)) {
            offset = frame.time;
            animation.push_back(frame);
        }
    }
    return animation;
}

bool XmlObjectHolder::CreateAnimationElement(TiXmlElement* element, KeyFrame& frame, std::int64_t offset)
{
    LayoutBase& owner = Owner();
    int time = 0;
    bool present = false;
    ReadKeyFrameNumber(owner, element, "TimeMS", time, present, true);
    // Times add up over the frames: in 64 bits, so no sequence of int times overflows.
    frame.time = time + offset;

    std::string signalName;
    if (owner.GetAttribute(signalName, element, "Signal", false)) {
        // An unknown signal name is logged, and the frame is kept without a signal.
        frame.signal = DllGlobalObjectFactoryInstance().CreateSignal(signalName);
        if (!frame.signal)
            LogMessage("Orv::XmlObjectHolder::CreateAnimationElement - Failed to create signal " + signalName);
    }

    ReadKeyFrameNumber(owner, element, "Alpha", frame.alpha, frame.hasAlpha, false);
    ReadKeyFrameNumber(owner, element, "XPos", frame.x, frame.hasX, false);
    ReadKeyFrameNumber(owner, element, "YPos", frame.y, frame.hasY, false);
    ReadKeyFrameNumber(owner, element, "Width", frame.width, frame.hasWidth, false);
    ReadKeyFrameNumber(owner, element, "Height", frame.height, frame.hasHeight, false);
    return true;
}

bool XmlObjectHolder::RestartAnimation()
{
    // After the fired marks are cleared and the start time is reset, the step applies at once
    // every frame whose time has already been reached, such as a frame with time 0.
    m_running = true;
    for (auto& entry : Owner().GetLayoutObjects())
        for (KeyFrame& frame : entry.second->animation)
            frame.fired = false;
    m_startMs = NowMs();
    return StepAnimations(false);
}

bool XmlObjectHolder::StepAnimations(bool keepPending)
{
    LayoutBase& owner = Owner();
    bool applied = false;
    // A frame's signal may run handlers that add or remove children, so the records are copied;
    // each child's life is taken before any frame runs, for those the handlers destroy.
    std::vector<std::pair<boost::shared_ptr<LayoutObject>, boost::weak_ptr<void>>> records;
    for (const auto& entry : owner.GetLayoutObjects())
        records.emplace_back(entry.second, entry.second->object->GetLifeToken());
    for (const auto& [held, life] : records) {
        LayoutObject& record = *held;
        GuiObject* object = record.object;
        // For each object, the loop stops at the first frame not yet due, leaving its later frames
        // for a later step.
        for (KeyFrame& frame : record.animation) {
            if (life.expired())
                break;
            // Elapsed time is read again for each frame because the handlers of an earlier frame's
            // signal take time.
            const std::int64_t elapsed = NowMs() - m_startMs;
            if (frame.time > elapsed)
                break;
            if (frame.fired)
                continue;
            applied = true;
            if (frame.hasAlpha)
                object->SetAlpha(frame.alpha);
            if (frame.signal) {
                if (auto* signal = dynamic_cast<Signal::Base*>(frame.signal.get())) {
                    // The same signal object goes out on every restart: without this its old
                    // targets would be delivered again, once more each time.
                    signal->ClearTargets();
                    object->Emit(*signal);
                }
            }
            // The life token is checked again because a handler of the signal just emitted may
            // have destroyed the object.
            if (life.expired())
                break;
            // Placement happens only when all four values are set. X and y are added to the
            // record's fractions and width and height multiply them. For example, an x fraction of
            // 0.2 with a frame x of 0.1 gives 0.3, and a width fraction of 0.5 with a frame width
            // of 2 gives 1.0.
            if (frame.hasX && frame.hasY && frame.hasWidth && frame.hasHeight)
                owner.PlaceObjectAt(object, GridVal(0, frame.x + record.x.GetFraction()),
                                    GridVal(0, frame.y + record.y.GetFraction()),
                                    GridVal(0, frame.width * record.width.GetFraction()),
                                    GridVal(0, frame.height * record.height.GetFraction()));
            // With keepPending, a frame is applied but neither marked nor redrawn, so the next
            // step applies it again.
            if (!keepPending) {
                frame.fired = true;
                object->Redraw();
            }
        }
    }
    return applied;
}

bool XmlObjectHolder::IsAnimating()
{
    // m_running starts true and is set again only by RestartAnimation. Once cleared, this answers
    // false without looking at the frames.
    if (!m_running)
        return false;
    for (const auto& entry : Owner().GetLayoutObjects())
        for (const KeyFrame& frame : entry.second->animation)
            if (!frame.fired)
                return true;
    m_running = false;
    return false;
}

} // namespace Orv
