/*
 * Routes every framework message through one process-wide sink that is never freed; an empty sink
 * falls back to DefaultLogSink, and SetLogSink swaps sinks and returns the old one.
 */
#include "framework/xml/LogMessage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

LogSink& CurrentSink()
{
    // Never destroyed: destructors that run at exit may still log.
    static LogSink& sink = *new LogSink;
    return sink;
}

} // namespace

void DefaultLogSink(const std::string& text)
{
    const char* wanted = std::getenv("QUORIL_LOG");
    // Only the exact value "1" turns output on.
    if (wanted && std::strcmp(wanted, "1") == 0)
        std::fprintf(stderr, "%s\n", text.c_str());
}

void LogMessage(const std::string& text)
{
    const LogSink& sink = CurrentSink();
    if (sink)
        sink(text);
    else
        DefaultLogSink(text);
}

LogSink SetLogSink(LogSink sink)
{
    return std::exchange(CurrentSink(), std::move(sink));
}
