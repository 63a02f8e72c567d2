#pragma once

#include "framework/FrameworkSingletons.h"

#include <vector>

// Signals: one object per emission, made, dispatched through the object tree and destroyed on the
// GUI thread. Each concrete signal class has a numeric type id, assigned on first use; code
// compares ids, never names.
namespace Orv {

class GuiObject;

namespace Signal {

// The id of signal type T: 0 until first read, then the next value of the signal factory's counter,
// kept for the life of the process. Types read first get the smaller ids (the first gets 2).
template <class T>
unsigned GetId()
{
    static unsigned id = 0;
    // Read on every delivery: the id machinery is touched on the first read only.
    if (id == 0) {
        DllSignalIdInstance();
        id = DllSignalFactoryInstance().NextId();
    }
    return id;
}

// An object collected by the first delivery phase; x, y are the positional offsets that delivery
// adds to the signal's point while that object's handlers run.
struct Target {
    GuiObject* object;  // not owned
    int x;
    int y;
};

class _Base {
public:
    _Base(unsigned typeId, bool broadcast) : m_broadcast(broadcast), m_typeId(typeId) {}
    virtual ~_Base() = default;

    virtual bool IsPositional() const { return false; }
    virtual const char* GetName() const = 0;
    // Empties the target list so that the signal object can be dispatched again.
    virtual void ClearTargets() { std::vector<Target>().swap(m_targets); }

    bool IsBroadcast() const { return m_broadcast; }
    void SetBroadcast(bool broadcast) { m_broadcast = broadcast; }
    unsigned GetTypeId() const { return m_typeId; }
    std::vector<Target>& GetTargets() { return m_targets; }
    GuiObject* GetSender() const { return m_sender; }  // null until an emitter sets it
    void SetSender(GuiObject* sender) { m_sender = sender; }

private:
    bool m_broadcast;
    unsigned m_typeId;
    std::vector<Target> m_targets;
    GuiObject* m_sender = nullptr;  // not owned
};

// The generic signal every concrete class derives from. A slot written for Base accepts every type.
class Base : public _Base {
public:
    using _Base::_Base;
    const char* GetName() const override { return "Base"; }
};

// A pointer event. The point is in the owning window's coordinates; the local point is moved into
// the first collecting object's target entry by delivery.
class Positional : public Base {
public:
    Positional(unsigned typeId, int x, int y, bool broadcast) : Base(typeId, broadcast), x(x), y(y) {}
    bool IsPositional() const override { return true; }
    const char* GetName() const override { return "Positional"; }

    int x;
    int y;
    int localX = 0;
    int localY = 0;
};

} // namespace Signal
} // namespace Orv
