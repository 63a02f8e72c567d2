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
// Positions are taken for the life of the process and never given back.
//
// Register runs on the GUI thread, before any stream with the returned callback is opened; the
// trampolines run on the audio threads and read without a lock (a position is published only once
// its handler is in place, and the handler storage never moves).
class AudioCallbackRegistry {
public:
    static constexpr std::size_t kPositions = 8;

    AudioCallbackRegistry();
    AudioCallbackRegistry(const AudioCallbackRegistry&) = delete;
    AudioCallbackRegistry& operator=(const AudioCallbackRegistry&) = delete;

    // The trampoline of the next free position, or null when all eight are taken (nothing stored).
    PortAudioCallback Register(AudioHandler handler);

    // Calls the handler in a position (0-based); 0 when that position has no handler.
    int Dispatch(std::size_t position, void* input, void* output, unsigned long frames, PaTimestamp outTime,
                 void* userData) const;

    std::size_t HandlerCount() const { return m_count.load(std::memory_order_acquire); }

private:
    std::vector<AudioHandler> m_handlers;  // reserved for every position once, so it never moves
    std::atomic<std::size_t> m_count{0};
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
