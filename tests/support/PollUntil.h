#pragma once

#include <cstdint>
#include <functional>

// Waiting for something another process or the window system does. Patience is real time, never
// NowMs(): a fixture's fake clock may stand still meanwhile.

// Calls step (when given) and then done, pausing pauseMs after each miss, until done holds or
// patienceMs have passed. Returns whether done held.
bool PollUntil(const std::function<bool()>& done, std::int64_t patienceMs, int pauseMs,
               const std::function<void()>& step = {});

// PollUntil with the program's window events pumped before each check.
bool PumpUntil(const std::function<bool()>& done, std::int64_t patienceMs, int pauseMs = 10);
