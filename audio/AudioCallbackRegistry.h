#pragma once

#include <boost/function.hpp>

#include <atomic>
#include <cstddef>
#include <vector>

// The stream callback as the audio layer hands it to its users, in PortAudio's version-18 shape:
// (input, output, frames, output time in frames, user data) -> 0 to continue, anything else to stop.
using PaTimestamp = double;
using PortAudioCallback = int (*)(void* input, void* output, unsigned long frames, PaTimestamp outTime,
                                  void* userData);
using AudioHandler = boost::function5<int, void*, void*, unsigned long, PaTimestamp, void*>;

// Routes eight fixed plain-function callbacks (the trampolines) to the function objects registered
// in the same positions, so that a stream object can hand a plain function to the audio library.
// A position is held until its owner gives it back (a Wave does when it is destroyed), so that no
// trampoline calls into a destroyed object and a later Wave can have the position.
//
// Register and Unregister run on the GUI thread while no stream with that position's callback is
// open; the trampolines run on the audio threads and read without a lock (a position is published
// only once its handler is in place, and the handler storage never moves).
class AudioCallbackRegistry {
public:
    static constexpr std::size_t kPositions = 8;

    AudioCallbackRegistry();
    AudioCallbackRegistry(const AudioCallbackRegistry&) = delete;
    AudioCallbackRegistry& operator=(const AudioCallbackRegistry&) = delete;

    // The trampoline of the first free position, or null when all eight are taken (nothing stored).
    PortAudioCallback Register(AudioHandler handler);
    // Frees the position of a trampoline that Register returned; its handler is destroyed.
    void Unregister(PortAudioCallback callback);

    // Calls the handler in a position (0-based); 0 when that position has no handler.
    int Dispatch(std::size_t position, void* input, void* output, unsigned long frames, PaTimestamp outTime,
                 void* userData) const;

private:
    std::vector<AudioHandler> m_handlers;  // reserved for every position once, so it never moves
    std::atomic<std::size_t> m_count{0};  // positions used so far; a freed one has an empty handler
    std::vector<PortAudioCallback> m_trampolines;
};

// The one registry; made again when used after its destruction at exit.
AudioCallbackRegistry& AudioCallbackRegistryInstance();

// Trampoline K (1 to 8): calls the registry's handler K, or returns 0 when there is none.
template <std::size_t K>
int AudioCallbackTrampoline(void* input, void* output, unsigned long frames, PaTimestamp outTime, void* userData)
{
    static_assert(K >= 1 && K <= AudioCallbackRegistry::kPositions, "eight trampolines");
    return AudioCallbackRegistryInstance().Dispatch(K - 1, input, output, frames, outTime, userData);
}
