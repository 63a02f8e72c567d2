#pragma once

#include <cstddef>
#include <cstdint>

class NativeWindow;

// The program's own event loop over SDL: events go to the native window they name, and every
// kTimerPeriodMs each visible window ticks. GUI thread only.

// Starts SDL's video once and installs the desktop's clipboard; later calls do nothing. Throws
// std::runtime_error saying which display could not be opened when there is none.
void StartVideo();

// Handles events until EndModalLoop(window). Loops nest: an inner loop runs to its own end
// before the outer one goes on. Input for windows whose input is disabled is dropped.
// Exceptions from the handlers leave the loop.
void RunModalLoop(NativeWindow& window);
// Ends the innermost loop running for window; nothing when none runs for it.
void EndModalLoop(NativeWindow& window);
bool IsInModalLoop(const NativeWindow& window);

// Handles every event already queued, without waiting.
void PumpEvents();
// One timer tick for every visible window.
void TickWindows();

// The window registry the loop dispatches through; NativeWindow keeps itself in it.
void RegisterNativeWindow(std::uint32_t sdlId, NativeWindow* window);
void UnregisterNativeWindow(std::uint32_t sdlId);
std::size_t LiveNativeWindowCount();
