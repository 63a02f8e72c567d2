/*
 * Gives every NativeWindowEvents callback an empty body, so a test's listener class can derive
 * from this, override only the events it checks, and let the others fall through silently.
 */
#pragma once

#include "platform/NativeWindow.h"

#include <cstdint>
#include <string>

// A window's events, all ignored: tests derive from it and override only the ones they watch.
class IgnoredWindowEvents : public NativeWindowEvents {
public:
    void OnSize(int, int) override {}
    void OnPaint() override {}
    void OnMove(int, int) override {}
    void OnKey(std::uint32_t) override {}
    void OnLeftButtonDown(int, int) override {}
    void OnLeftButtonUp(int, int) override {}
    void OnLeftButtonDblClk(int, int) override {}
    void OnRightButtonDown(int, int) override {}
    void OnRightButtonUp(int, int) override {}
    void OnRightButtonDblClk(int, int) override {}
    void OnMouseMove(int, int, bool) override {}
    void OnMouseWheel(int, int, int) override {}
    void OnFocusChange(bool) override {}
    // Ignored like the others; a test that watches drops overrides this one.
    void OnDropFile(const std::string&, int, int) override {}
    void OnTimer() override {}
};
