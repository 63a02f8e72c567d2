#pragma once

#include <functional>
#include <optional>

// The application's main window as far as code without a window of its own needs it: the size
// of its client area (font sizes relative to the window use it). The host window code installs
// the query; without one there is no main window. GUI thread only.
struct ClientSize {
    int width = 0;
    int height = 0;
};

using MainWindowSizeQuery = std::function<std::optional<ClientSize>()>;

void SetMainWindowSizeQuery(MainWindowSizeQuery query);   // an empty query means no main window
std::optional<ClientSize> MainWindowClientSize();
