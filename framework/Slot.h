#pragma once

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/dummy_mutex.hpp>
#include <boost/signals2/signal_type.hpp>

#include <map>

// The shapes of slots and of the per-object handler table. GUI thread only, so the signals use the
// single-threaded mutex.
namespace Orv {

class GuiObject;
namespace Signal {
class Base;
}

// A slot: called with the delivered signal and the object it is delivered for.
using SlotFunction = boost::function<void(Signal::Base*, GuiObject*)>;
using SharedSlotFunction = boost::shared_ptr<SlotFunction>;

// Runs its slots in connection order. Slots track the lifetime of the object they call, so a slot
// whose object is gone is disconnected instead of called.
using SlotSignal = boost::signals2::signal_type<
    void(Signal::Base*, GuiObject*),
    boost::signals2::keywords::mutex_type<boost::signals2::dummy_mutex>>::type;

// Signal type id -> sender (null: any sender) -> the slots connected for that pair.
using HandlerTable = std::map<unsigned, std::map<GuiObject*, boost::shared_ptr<SlotSignal>>>;

} // namespace Orv
