#pragma once

#include "framework/Signals.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace Orv {

class ScreenManager;

// One key binding: a key press that sends another signal. Only the pattern's key code counts.
struct SignalTrigger {
    Signal::KeyPress pattern;
    boost::shared_ptr<Signal::_Base> signal;  // reused for every press of the key
};

// The process-wide key bindings shared by every window and screen manager: at most one per key
// code, in the order they were bound, never removed. Made on first use, destroyed at exit.
// GUI thread only.
class SignalTriggers_ {
public:
    // Appends the binding unless the key code is bound already; the first binding of a key stays.
    void Add(const Signal::KeyPress& pattern, const boost::shared_ptr<Signal::_Base>& signal);
    // The binding of key; null when there is none.
    const SignalTrigger* Find(std::uint32_t key) const;
    const std::vector<SignalTrigger>& Triggers() const { return m_triggers; }

private:
    std::vector<SignalTrigger> m_triggers;
};

SignalTriggers_& SignalTriggersInstance();

// Binds the GUI builder's eight letter keys (a, d, w, s, i, k, j, l) to GuiBuilderPosition
// signals with unit steps, through manager's ConnectKeyToSignal. Every window does this when it
// loads; only the first one adds anything.
void BindGuiBuilderKeys(ScreenManager& manager);

} // namespace Orv
