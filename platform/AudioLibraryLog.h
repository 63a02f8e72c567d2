#pragma once

#include <string>

// ALSA and JACK write their own errors to standard error, hundreds of lines of device probing
// when there is no sound server. This hands them to a sink instead.

using AudioLibraryLogSink = void (*)(const std::string& text);

// Routes the messages of the ALSA and JACK libraries loaded in this process to sink, one line per
// message. The libraries may call it from their own threads. Call before the audio library starts;
// later calls replace the sink.
void RouteAudioLibraryMessages(AudioLibraryLogSink sink);

// Runs call with standard error sent to the routed sink instead of the terminal, and returns its
// result: libjack prints its connection attempts there directly, past its own message hooks.
// Standard error is the process's: call it on one thread, before any other writes to it.
int RunWithStandardErrorRouted(int (*call)());
