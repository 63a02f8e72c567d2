// The "Connect" elements of an object's XML: how they become entries of the handler table.

#include "framework/GuiObject.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/xml/LogMessage.h"
#include "framework/ScreenManager.h"
#include "framework/Signals.h"
#include "framework/xml/XmlNodeExtensions.h"

#include <tinyxml.h>

namespace Orv {

namespace {

constexpr const char* kConnectTag = "Connect";
// Written onto a Connect element once its connection is made, so a later ConnectXMLSlots skips it
// instead of connecting it twice.
constexpr const char* kConnectedMark = "__SlotConnected__";
constexpr const char* kThisObject = "this";

// Carries only the message; the other fields keep the values a default-constructed
// ConnectionResult has.
ConnectionResult Failed(const std::string& message)
{
    ConnectionResult result;
    result.message = message;
    return result;
}

} // namespace

GuiObject* GuiObject::FindXMLObject(const std::string& name)
{
    return DllGlobalObjectFactoryInstance().FindObject(this, name);
}

void GuiObject::ReportMissingXMLObject(const std::string& name)
{
    LogMessage("Warning: GetXMLObject: Failed to find object named " + name);
}

void GuiObject::ConnectXMLSlots(Signal::Base*, GuiObject*)
{
    // An object without an XML element has no Connect elements to process.
    if (!m_element)
        return;
    for (TiXmlElement* connect : XMLLoadSave::GetChildren(m_element, kConnectTag)) {
        bool connected = false;
        if (GetAttribute(connected, connect, kConnectedMark, false) && connected)
            continue;
        // The first failure throws: elements before it stay marked and connected, and elements
        // after it are left untouched.
        if (!ConnectXMLSlot(connect).ok)
            throw XMLLoadSaveException();
        SetXmlAttribute(connect, kConnectedMark, "True", true);
    }
}

ConnectionResult GuiObject::ConnectXMLSlot(TiXmlElement* connect)
{
    // Loading is forced on while connecting and restored on every return, including the early
    // failures.
    struct Restore {
        XMLLoadSave& object;
        bool old;
        ~Restore() { object.SetLoading(old); }
    } restore{*this, IsLoading()};
    SetLoading(true);

    std::string signalName;
    if (!GetAttribute(signalName, connect, "Signal", true))
        return Failed("No Signal attribute specified");
    std::string slotName;
    std::string screenName;
    bool addToBackStack = true;
    const bool slotForm = GetAttribute(slotName, connect, "Slot", false);
    // Without Slot, ScreenSlot names a screen to activate, and AddToBackStack stays true unless it
    // is given as exactly "false".
    if (!slotForm) {
        if (!GetAttribute(screenName, connect, "ScreenSlot", false))
            return Failed("No Slot attribute specified");
        std::string addText;
        addToBackStack = !(GetAttribute(addText, connect, "AddToBackStack", false) && addText == "false");
    }

    GlobalObjectFactory_& factory = DllGlobalObjectFactoryInstance();
    std::string objectName;
    GuiObject* signalObject = nullptr;
    // SignalObject is resolved by name from this object, GlobalSignalObject through the factory's
    // global objects; with neither, signalObject stays null.
    if (GetAttribute(objectName, connect, "SignalObject", false))
        signalObject = GetXMLObject<GuiObject>(objectName);
    else if (GetAttribute(objectName, connect, "GlobalSignalObject", false))
        signalObject = factory.FindGlobalObject(objectName);

    if (!slotForm) {
        if (!signalObject)
            return Failed("No Signal attribute specified");
        // A screen slot ignores SlotObject and GlobalSlotObject entirely.
        return signalObject->ConnectScreenSlot(signalName, screenName, addToBackStack);
    }

    GuiObject* slotObject = nullptr;
    if (GetAttribute(objectName, connect, "SlotObject", false))
        slotObject = objectName == kThisObject ? this : GetXMLObject<GuiObject>(objectName);
    else if (GetAttribute(objectName, connect, "GlobalSlotObject", false))
        slotObject = factory.FindGlobalObject(objectName);
    if (!signalObject)
        ReportXMLError(connect, "Could not find signal object");
    if (!slotObject)
        ReportXMLError(connect, "Could not find slot object");

    ConnectionResult result = signalObject->ConnectSlot(signalName, slotName, slotObject);
    if (!result.ok) {
        // On failure, the name of the element's document is offered for editing and the message is
        // logged; the result still goes back to ConnectXMLSlots, which throws.
        const TiXmlDocument* document = connect->GetDocument();
        OfferForEditing(document ? document->ValueStr() : std::string());
        LogMessage(result.message);
    }
    return result;
}

ConnectionResult GuiObject::ConnectSlot(const std::string& signalName, const std::string& slotName,
                                        GuiObject* slotObject)
{
    GlobalObjectFactory_& factory = DllGlobalObjectFactoryInstance();
    const unsigned signalId = factory.GetSignalId(signalName);
    // An id of 0 means the factory knows no signal by that name.
    if (signalId == 0)
        return Failed("Failed to find signal " + signalName);
    const SharedSlotFunction slot = factory.GetSlot(slotName, slotObject, signalId);
    if (!slot)
        return Failed("Failed to find or connect slot " + slotName);
    ConnectionResult result;
    result.ok = true;
    // Tracked: a slot object destroyed before this one is never called again.
    result.connection = ConnectSlot(signalId, nullptr, *slot, slotObject);
    return result;
}

ConnectionResult GuiObject::ConnectScreenSlot(const std::string& signalName, const std::string& screenName,
                                              bool addToBackStack)
{
    const unsigned signalId = DllGlobalObjectFactoryInstance().GetSignalId(signalName);
    ScreenManager* manager = GetHostWnd();
    // Captures the manager and the screen name by value; with no slot object the connection is
    // untracked and lasts until it is disconnected.
    const SlotFunction slot = [manager, screenName, addToBackStack](Signal::Base*, GuiObject*) {
        manager->ActivateScreenSlot(screenName, addToBackStack);
    };
    // Checked after the slot is built, but an unknown signal still returns before anything is
    // connected.
    if (signalId == 0)
        return Failed("Failed to find signal: " + signalName);
    ConnectionResult result;
    result.ok = true;
    result.connection = ConnectSlot(signalId, nullptr, slot, nullptr);
    return result;
}

} // namespace Orv
