#pragma once

#include <memory>
#include <string>

// What became of opening a document with the desktop's handler.
struct ShellLaunchResult {
    bool success = false;
    std::unique_ptr<std::string> message;  // only on failure
};

// Opens a file or address with the desktop's handler (the first "xdg-open" on PATH), without
// waiting for it. A local file that does not exist, or a handler that cannot be started, fails
// with "Could not start - unknown error?!".
ShellLaunchResult ShellLaunch(const std::string& path);
