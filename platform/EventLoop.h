#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>

class NativeWindow;

// The program's own event loop over SDL: events go to the native window they name, and every
// kTimerPeriodMs each visible window ticks. The mixer's change notices reach their handlers on a
// loop's first tick and every fifth after it (50 ms). GUI thread only.

// Starts SDL's video once and installs the desktop's clipboard; later calls do nothing. Throws
// std::runtime_error saying which display could not be opened when there is none.
void StartVideo();

// Handles events until EndModalLoop(window). Loops nest: an inner loop runs to its own end
// before the outer one goes on. Input for windows whose input is disabled is dropped.
void RunModalLoop(NativeWindow& window);
// Ends the innermost loop running for window; nothing when none runs for it.
void EndModalLoop(NativeWindow& window);
bool IsInModalLoop(const NativeWindow& window);
// Ends every running loop, nested ones included, so that the program can end the way it does
// when its window is closed. A loop started before the outermost one has returned ends at once;
// with no loop running it does nothing. SDL_QUIT does this: SIGINT, SIGTERM, the last window
// closed.
void QuitEventLoops();
// True once the connection to the display has broken: every loop has ended, and from then on a
// new one ends at once, since nothing can be shown or asked any more.
bool IsDisplayLost();
// What the platform's windows call when they find the display gone (from inside Xlib).
void OnDisplayLost();

// What a handler's exception does: with no handler installed (tests) it leaves the loop; the
// program installs one that logs it, and the loop goes on. A request the X server refuses ends
// nothing: a window destroyed under the program gets the close a window manager would ask for (the
// main window's ends the program as its close button does); any other refusal reaches this handler
// as a std::runtime_error, or standard error without one.
void SetEventLoopErrorHandler(std::function<void(const std::exception&)> handler);

// Work for every timer tick besides the windows' (the sound server's watch, say), run in the order
// added, after the mixer's notices. Returns an id for RemoveTickHandler.
int AddTickHandler(std::function<void()> handler);
void RemoveTickHandler(int id);

// Handles every event already queued, without waiting.
void PumpEvents();
// One timer tick for every visible window.
void TickWindows();

// The window registry the loop dispatches through; NativeWindow keeps itself in it.
void RegisterNativeWindow(std::uint32_t sdlId, NativeWindow* window);
void UnregisterNativeWindow(std::uint32_t sdlId);
NativeWindow* FindNativeWindow(std::uint32_t sdlId);  // null when none has that id
std::size_t LiveNativeWindowCount();
