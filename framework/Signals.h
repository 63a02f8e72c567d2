#pragma once

#include "framework/Signal.h"

#include <cstdint>
#include <list>
#include <string>
#include <utility>

// The framework's signal types. Each reads its own type id on construction; the broadcast flag is
// fixed by the type. Payload fields are public: emitters fill them and handlers read them.
// Types nested in other classes (windows, widgets, the application) live with those classes.
namespace Orv {
namespace Signal {

// The name texts returned by GetName are the system's own and differ from the registered names.

class Hide : public Base {
public:
    Hide() : Base(GetId<Hide>(), true) {}
    const char* GetName() const override { return "Signal::Hide"; }
};

class Show : public Base {
public:
    Show() : Base(GetId<Show>(), true) {}
    const char* GetName() const override { return "Signal::Show"; }
};

class LeftButtonDown : public Positional {
public:
    LeftButtonDown(int x = 0, int y = 0) : Positional(GetId<LeftButtonDown>(), x, y, false) {}
    const char* GetName() const override { return "LeftButtonDown"; }
};

class RightButtonDown : public Positional {
public:
    RightButtonDown(int x = 0, int y = 0) : Positional(GetId<RightButtonDown>(), x, y, false) {}
    const char* GetName() const override { return "RightButtonDown"; }
};

class Activate : public Base {
public:
    Activate() : Base(GetId<Activate>(), false) {}
    const char* GetName() const override { return "Activate"; }
};

class String : public Base {
public:
    explicit String(std::string text = "") : Base(GetId<String>(), false), text(std::move(text)) {}
    const char* GetName() const override { return "String"; }
    std::string text;
};

class ScreenActivation : public Base {
public:
    explicit ScreenActivation(bool active = true) : Base(GetId<ScreenActivation>(), true), active(active) {}
    const char* GetName() const override { return "ScreenActivation"; }
    bool active;
};

class ObjectSelected : public Base {
public:
    ObjectSelected() : Base(GetId<ObjectSelected>(), false) {}
    const char* GetName() const override { return "ObjectSelected"; }
};

class ObjectDeselected : public Base {
public:
    ObjectDeselected() : Base(GetId<ObjectDeselected>(), false) {}
    const char* GetName() const override { return "ObjectDeselected"; }
};

class ObjectVisibilityChange : public Base {
public:
    explicit ObjectVisibilityChange(bool visible = true)
        : Base(GetId<ObjectVisibilityChange>(), true), visible(visible) {}
    const char* GetName() const override { return "ObjectVisibilityChange"; }
    bool visible;
};

class EditBoxSignal : public Base {
public:
    explicit EditBoxSignal(std::string text = "") : Base(GetId<EditBoxSignal>(), false), text(std::move(text)) {}
    const char* GetName() const override { return "EditBoxSignal"; }
    std::string text;
};

class ObjectReady : public Base {
public:
    ObjectReady() : Base(GetId<ObjectReady>(), true) {}
    const char* GetName() const override { return "Signal::ObjectReady"; }
};

class MouseMove : public Positional {
public:
    MouseMove(int x, int y) : Positional(GetId<MouseMove>(), x, y, false) {}
    const char* GetName() const override { return "MouseMove"; }
};

// The point is in window coordinates: the screen manager converts the wheel's screen point.
class MouseWheel : public Positional {
public:
    MouseWheel(int x, int y, int delta) : Positional(GetId<MouseWheel>(), x, y, false), delta(delta) {}
    const char* GetName() const override { return "MouseWheel"; }
    int delta;  // signed wheel delta
};

class MouseClick : public Positional {
public:
    MouseClick(int x, int y) : Positional(GetId<MouseClick>(), x, y, false) {}
    const char* GetName() const override { return "MouseClick"; }
};

class LeftButtonUp : public Positional {
public:
    LeftButtonUp(int x, int y) : Positional(GetId<LeftButtonUp>(), x, y, false) {}
    const char* GetName() const override { return "LeftButtonUp"; }
};

class RightButtonUp : public Positional {
public:
    RightButtonUp(int x, int y) : Positional(GetId<RightButtonUp>(), x, y, false) {}
    const char* GetName() const override { return "RightButtonUp"; }
};

class LeftButtonDblClk : public Positional {
public:
    LeftButtonDblClk(int x, int y) : Positional(GetId<LeftButtonDblClk>(), x, y, false) {}
    const char* GetName() const override { return "LeftButtonDblClk"; }
};

class RightButtonDblClk : public Positional {
public:
    RightButtonDblClk(int x, int y) : Positional(GetId<RightButtonDblClk>(), x, y, false) {}
    const char* GetName() const override { return "RightButtonDblClk"; }
};

// A character code, or a virtual-key code with bit 31 set.
class KeyPress : public Base {
public:
    explicit KeyPress(std::uint32_t key) : Base(GetId<KeyPress>(), false), key(key) {}
    const char* GetName() const override { return "KeyPress"; }
    std::uint32_t key;
};

class Timer : public Base {
public:
    explicit Timer(std::int64_t elapsedMs) : Base(GetId<Timer>(), true), elapsedMs(elapsedMs) {}
    const char* GetName() const override { return "Timer"; }
    std::int64_t elapsedMs;  // since the screen manager was made
};

class FocusChange : public Base {
public:
    explicit FocusChange(int lost) : Base(GetId<FocusChange>(), true), lost(lost) {}
    const char* GetName() const override { return "FocusChange"; }
    int lost;  // 1 focus lost, 0 focus gained
};

class WindowActivated : public Base {
public:
    explicit WindowActivated(int deactivated) : Base(GetId<WindowActivated>(), true), deactivated(deactivated) {}
    const char* GetName() const override { return "WindowActivated"; }
    int deactivated;  // 0 activated, anything else deactivated
};

class WindowSized : public Base {
public:
    WindowSized(int width, int height) : Base(GetId<WindowSized>(), true), width(width), height(height) {}
    const char* GetName() const override { return "WindowSized"; }
    int width;
    int height;
};

class DropFile : public Positional {
public:
    DropFile(int x, int y, std::string path) : Positional(GetId<DropFile>(), x, y, false), path(std::move(path)) {}
    const char* GetName() const override { return "DropFile"; }
    std::string path;
};

class HostWindowMoved : public Base {
public:
    HostWindowMoved(int x, int y) : Base(GetId<HostWindowMoved>(), true), x(x), y(y) {}
    const char* GetName() const override { return "HostWindowMoved"; }
    int x;
    int y;
};

class GuiBuilderActivate : public Base {
public:
    GuiBuilderActivate() : Base(GetId<GuiBuilderActivate>(), true) {}
    const char* GetName() const override { return "GuiBuilderActivate"; }
};

class GuiBuilderPosition : public Base {
public:
    GuiBuilderPosition(int dx, int dy, int dx2, int dy2)
        : Base(GetId<GuiBuilderPosition>(), true), dx(dx), dy(dy), dx2(dx2), dy2(dy2) {}
    const char* GetName() const override { return "GuiBuilderPosition"; }
    int dx;
    int dy;
    int dx2;
    int dy2;
};

class GuiBuilderSelect : public Positional {
public:
    GuiBuilderSelect(int x, int y) : Positional(GetId<GuiBuilderSelect>(), x, y, true) {}
    const char* GetName() const override { return "GuiBuilderSelect"; }
    unsigned word = 0;
    std::list<int> ids;
    int index = -1;
};

// Moves the selection to the objects under the point: a selecting pass, then a deselecting one.
class SelectObject : public Positional {
public:
    SelectObject(int x, int y, GuiObject* requester)
        : Positional(GetId<SelectObject>(), x, y, false), requester(requester) {}
    const char* GetName() const override { return "SelectObject"; }
    std::list<int> selectedIds;  // objects this signal selected
    bool select = true;          // false in the deselecting pass
    GuiObject* requester;        // not owned
};

// Keyboard navigation over tab stops. The object that took the selection marks the signal as
// handled, so that the objects reached after it leave it alone and the sender learns where the
// selection went.
class SelectNextObject : public Base {
public:
    enum Direction { Left = 0, Right = 1, Up = 2, Down = 3 };
    explicit SelectNextObject(int direction) : Base(GetId<SelectNextObject>(), false), direction(direction) {}
    const char* GetName() const override { return "SelectNextObject"; }
    void ClearTargets() override
    {
        Base::ClearTargets();
        handled = nullptr;
    }
    GuiObject* handled = nullptr;  // not owned; null while no object has taken the selection
    int direction;
};

class ShowToolTip : public Positional {
public:
    ShowToolTip(int x, int y) : Positional(GetId<ShowToolTip>(), x, y, false) {}
    const char* GetName() const override { return "ShowToolTip"; }
    GuiObject* claimedBy = nullptr;  // the object that showed its tooltip; not owned
};

class ConnectXMLSlots : public Base {
public:
    ConnectXMLSlots() : Base(GetId<ConnectXMLSlots>(), true) {}
    const char* GetName() const override { return "Signal::ConnectXMLSlots"; }
};

// A slider's new value; used from code only (XML cannot name it).
class ObjectSliderSignal : public Base {
public:
    explicit ObjectSliderSignal(int value = 0) : Base(GetId<ObjectSliderSignal>(), false), value(value) {}
    const char* GetName() const override { return "ObjectSliderSignal"; }
    int value;
};

// A scroll track's bar moved or was asked to move; used from code only (XML cannot name it).
class ScrollObjectSignal : public Base {
public:
    enum Kind { Tick = 0, Step = 1, Moved = 2, ReachedStart = 3, ReachedEnd = 4 };
    enum Direction { Forward = 0, Back = 1 };
    ScrollObjectSignal(int direction = Forward, int kind = Tick, int value = 0, bool horizontal = false)
        : Base(GetId<ScrollObjectSignal>(), false), direction(direction), kind(kind), value(value),
          horizontal(horizontal)
    {
    }
    const char* GetName() const override { return "ScrollObjectSignal"; }
    int direction;    // Forward or Back; Forward for kinds Moved, ReachedStart and ReachedEnd
    int kind;         // a Kind
    int value;        // the requested move in pixels for Moved, ReachedStart and ReachedEnd; else 0
    bool horizontal;  // the sender's track lies horizontally
};

} // namespace Signal

namespace TextValidate {

// Asks the connected validators whether key may go into text. Each validator can only clear
// valid, so a key goes in only when every one of them accepts it.
class Validate : public Signal::Base {
public:
    Validate(std::string key = "", std::string text = "", bool valid = true)
        : Base(Signal::GetId<Validate>(), false), key(std::move(key)), text(std::move(text)), valid(valid),
          result(this->text + this->key)
    {
    }
    const char* GetName() const override { return "Orv::TextValidator::Validate"; }
    std::string key;     // the candidate input
    std::string text;    // the edit string before the change
    bool valid;
    std::string result;  // the edit string as it would read with the key in (appended unless set)
};

} // namespace TextValidate
} // namespace Orv
