#pragma once

#include "framework/GuiObject.h"
#include "framework/Signal.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TiXmlElement;

namespace Orv {

class GuiObject;
class LayoutBase;

// One step of a key-frame animation. Each value is applied only when its flag is set.
struct KeyFrame {
    bool fired = false;  // applied since the last restart
    std::int64_t time = 0;  // milliseconds after the holder's start time
    float alpha = 0;
    bool hasAlpha = false;
    float x = 0;  // added to the placement's x fraction
    bool hasX = false;
    float y = 0;  // added to the placement's y fraction
    bool hasY = false;
    float width = 0;  // factor on the placement's width fraction
    bool hasWidth = false;
    float height = 0;  // factor on the placement's height fraction
    bool hasHeight = false;
    boost::shared_ptr<Signal::_Base> signal;  // emitted by the object when the frame is applied
};

// Key frames in file order; each frame's time counts from the holder's start time.
using Animation = std::vector<KeyFrame>;

// Mix-in of every layout: builds its contents from XML ("CreateObject", "CreateScreen" and key-frame
// animations) and steps the animations. Reaches the object it belongs to through GetObject, which
// must be an Orv::LayoutBase. Animation times come from NowMs(). GUI thread only.
class XmlObjectHolder {
public:
    XmlObjectHolder();
    virtual ~XmlObjectHolder();
    XmlObjectHolder(const XmlObjectHolder&) = delete;
    XmlObjectHolder& operator=(const XmlObjectHolder&) = delete;

    virtual GuiObject* GetObject() = 0;
    // The object named name, searched outwards from the owner, when it is a T; otherwise null and
    // a warning in the log (GuiObject::GetXMLObject on the owner).
    template <class T>
    T* GetXMLObject(const std::string& name)
    {
        return GetObject()->GetXMLObject<T>(name);
    }
    // Every "CreateObject" child, even after a failure; false when any failed. Lays out again.
    virtual bool CreateObjects(TiXmlElement* element);
    // Every "CreateScreen" child; false when any failed.
    virtual bool CreateScreens(TiXmlElement* element);
    // GUI builder: asks for a name and adds a "CreateObject" for typeElement to the owner's element.
    virtual void AddObjectInteractive(TiXmlElement* typeElement);
    // The type element of the owner's "Object" child named name; null when there is none.
    virtual TiXmlElement* GetObjectXML(const std::string& name);
    // Every frame fires again, counted from now; frames due at once are applied.
    virtual bool RestartAnimation();
    // Applies the due frames; keepPending applies them without marking them fired. True when any
    // frame was applied.
    virtual bool StepAnimations(bool keepPending);

    bool CreateObject(TiXmlElement* element);
    bool CreateScreen(TiXmlElement* element);
    Animation CreateAnimation(TiXmlElement* element);
    // Fills frame from an "Element" child; offset is the previous frame's time.
    bool CreateAnimationElement(TiXmlElement* element, KeyFrame& frame, std::int64_t offset);
    // Stops running once every frame has fired.
    bool IsAnimating();

private:
    LayoutBase& Owner();

    std::int64_t m_startMs;  // NowMs() at construction or the last restart
    bool m_running = true;
};

// The GUI builder's add-object dialog, run over host (may be null) from dialog; true and the chosen
// name when the user confirms. Until the builder's dialog exists the default refuses.
using AddObjectDialogRunner = std::function<bool(GuiObject* host, TiXmlElement* dialog, std::string& name)>;
bool RunAddObjectDialog(GuiObject* host, TiXmlElement* dialog, std::string& name);
// Replaces the dialog routine (the builder installs its own; tests answer it) and returns the
// previous one. An empty runner restores the default.
AddObjectDialogRunner SetAddObjectDialogRunner(AddObjectDialogRunner runner);

} // namespace Orv
