#pragma once

#include <string>

// Runs a shell command (xdotool, xwininfo, pactl, scripts) and returns what it wrote to standard
// output, byte for byte; empty when it could not start. status, when given, receives pclose's
// wait status, or -1 when the command could not start.
std::string ToolOutput(const std::string& command, int* status = nullptr);
