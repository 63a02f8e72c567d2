/*
 * Sends ALSA and JACK messages to one sink. RouteAudioLibraryMessages stores the sink atomically
 * and installs formatting handlers through setters looked up at run time.
 * RunWithStandardErrorRouted points descriptor 2 at a temporary file during a call, then delivers
 * the captured lines.
 */
#include "platform/AudioLibraryLog.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The libraries come in through the audio library, so their functions are looked up rather than
// linked: a build without them still works.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using AlsaSetHandler = int (*)(AlsaErrorHandler handler);
using JackMessageHandler = void (*)(const char* message);
using JackSetHandler = void (*)(JackMessageHandler handler);

constexpr std::size_t kLongestLine = 1024;

// This is atomic because the libraries call the handlers from their own threads while a later
// route call may replace the sink.
std::atomic<AudioLibraryLogSink> g_sink{nullptr};

void Deliver(const char* text)
{
    if (AudioLibraryLogSink sink = g_sink.load())
        sink(text);
}

void AlsaMessage(const char* file, int line, const char* function, int error, const char* format, ...)
{
    char message[kLongestLine];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    char text[kLongestLine + 256];
    // Negative error codes are flipped before strerror, so -2 and 2 give the same text. A zero
    // code adds no suffix.
    std::snprintf(text, sizeof text, "ALSA lib %s:%d:(%s) %s%s%s", file, line, function, message, error ? ": " : "",
                  error ? std::strerror(error < 0 ? -error : error) : "");
    Deliver(text);
}

void JackMessage(const char* message)
{
    char text[kLongestLine];
    std::snprintf(text, sizeof text, "JACK %s", message);
    Deliver(text);
}

template <class Setter>
Setter Find(const char* name)
{
    // RTLD_DEFAULT searches the objects already loaded, so a library that is absent yields null
    // and its setter is skipped.
    return reinterpret_cast<Setter>(dlsym(RTLD_DEFAULT, name));
}

} // namespace

void RouteAudioLibraryMessages(AudioLibraryLogSink sink)
{
    g_sink.store(sink);
    if (const auto setAlsa = Find<AlsaSetHandler>("snd_lib_error_set_handler"))
        setAlsa(&AlsaMessage);
    if (const auto setJackError = Find<JackSetHandler>("jack_set_error_function"))
        setJackError(&JackMessage);
    if (const auto setJackInfo = Find<JackSetHandler>("jack_set_info_function"))
        setJackInfo(&JackMessage);
}

int RunWithStandardErrorRouted(int (*call)())
{
    std::fflush(stderr);
    // A file rather than a pipe, so that a long message can never block the writer.
    FILE* capture = std::tmpfile();
    const int saved = capture ? dup(STDERR_FILENO) : -1;
    // If capture cannot be set up, call still runs, with standard error unchanged.
    if (saved < 0 || dup2(fileno(capture), STDERR_FILENO) < 0) {
        if (saved >= 0)
            close(saved);
        if (capture)
            std::fclose(capture);
        return call();
    }
    const int result = call();
    // This flush runs before the descriptor is restored, so stdio's buffered output lands in the
    // file rather than the terminal.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::rewind(capture);
    char line[kLongestLine];
    while (std::fgets(line, sizeof line, capture)) {
        // A line longer than the buffer arrives in pieces, and each piece is delivered separately.
        line[std::strcspn(line, "\n")] = '\0';
        Deliver(line);
    }
    std::fclose(capture);
    return result;
}
