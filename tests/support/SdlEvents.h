#pragma once

#include <cstdint>

// Puts input into SDL's queue as the desktop would, addressed to one native window (its SDL id,
// NativeWindow::GetSdlId). For tests on the dummy video driver; the event loop handles them at its
// next pump.
namespace sdl_events {

enum Button { kLeft = 1, kRight = 3 };  // SDL's button numbers
enum Key { kTab, kReturn };

void PushButton(std::uint32_t windowId, Button button, bool down, int x, int y);
void PushMotion(std::uint32_t windowId, int x, int y);
void PushText(std::uint32_t windowId, const char* utf8);
void PushKey(std::uint32_t windowId, Key key);  // pressed and released
void PushDrop(std::uint32_t windowId, const char* file);  // one file, as a whole drop
void PushWindowClose(std::uint32_t windowId);  // the window manager's close
void PushQuit();  // what SDL makes of SIGINT, SIGTERM and the last window closed

} // namespace sdl_events
