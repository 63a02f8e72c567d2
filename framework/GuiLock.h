#pragma once

#include <mutex>

// The one process-wide GUI lock: held by the screen managers' input routines and drawing passes,
// and by nothing else. Only the GUI thread takes it; it is re-entrant there, so handlers that run
// inside a dispatch may call back into a screen manager.
std::recursive_mutex& GuiLock();

// Holds GuiLock for its scope, also when an exception leaves the scope.
class ScopedGuiLock {
public:
    ScopedGuiLock() : m_lock(GuiLock()) {}

private:
    std::lock_guard<std::recursive_mutex> m_lock;
};
