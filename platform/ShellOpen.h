#pragma once

#include <string>

// Opens a file with the desktop's handler for it (xdg-open), the stand-in for the shell's "edit"
// verb. Started without a shell; does not wait for the handler. False when it cannot be started.
bool ShellOpen(const std::string& path);
