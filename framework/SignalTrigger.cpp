/*
 * Keeps one process-wide table of key bindings and fills it with the GUI builder's keys. Add keeps
 * the first signal bound to a key code, and Find's scan is what enforces that. BindGuiBuilderKeys
 * passes its bindings to the screen manager rather than writing to the table itself.
 */
#include "framework/SignalTrigger.h"

#include "framework/ScreenManager.h"
#include "platform/Singletons.h"

namespace Orv {

void SignalTriggers_::Add(const Signal::KeyPress& pattern, const boost::shared_ptr<Signal::_Base>& signal)
{
    // A key code that is already bound is ignored, not replaced, so the earlier signal object
    // stays bound.
    if (Find(pattern.key))
        return;
    m_triggers.push_back({pattern, signal});
}

const SignalTrigger* SignalTriggers_::Find(std::uint32_t key) const
{
    // This is a linear scan in binding order. Because each key code is bound at most once, the
    // first match is the only one.
    for (const SignalTrigger& trigger : m_triggers)
        if (trigger.pattern.key == key)
            return &trigger;
    return nullptr;
}

SignalTriggers_& SignalTriggersInstance()
{
    return Singleton<SignalTriggers_>::Instance();
}

void BindGuiBuilderKeys(ScreenManager& manager)
{
    struct Binding {
        char key;
        int dx, dy, dx2, dy2;
    };
    // The key codes are those of the lower-case characters, as character input delivers them.
    static const Binding kBindings[] = {
        {'a', 0, 0, -1, 0}, {'d', 0, 0, +1, 0}, {'w', 0, 0, 0, -1}, {'s', 0, 0, 0, +1},
        {'i', 0, -1, 0, 0}, {'k', 0, +1, 0, 0}, {'j', -1, 0, 0, 0}, {'l', +1, 0, 0, 0},
    };
    // Each table entry becomes one KeyPress pattern and one GuiBuilderPosition. For example, 'a'
    // gives dx2 = -1 and 'l' gives dx = +1, with the other three steps at 0.
    for (const Binding& b : kBindings) {
        Signal::KeyPress pattern(static_cast<std::uint32_t>(b.key));
        manager.ConnectKeyToSignal(pattern, boost::shared_ptr<Signal::_Base>(
                                                new Signal::GuiBuilderPosition(b.dx, b.dy, b.dx2, b.dy2)));
    }
}

} // namespace Orv
