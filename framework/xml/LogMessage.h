#pragma once

#include <functional>
#include <string>

// The framework's one log sink. Every framework message goes through LogMessage. By default the
// text is discarded; with QUORIL_LOG=1 in the environment it is copied to standard error.

void LogMessage(const std::string& text);

using LogSink = std::function<void(const std::string& text)>;

// What LogMessage does with no sink installed; a sink that passes messages on calls it when the
// sink it replaced was the default (empty).
void DefaultLogSink(const std::string& text);

// Replaces the sink (tests read what was logged this way) and returns the previous one. An empty
// sink restores the default. GUI thread only.
LogSink SetLogSink(LogSink sink);
