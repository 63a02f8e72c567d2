/*
 * Hands out the eight trampolines by position, reusing a freed position before publishing a new
 * one, and routes each trampoline's call through Dispatch to the handler stored in its position.
 */
#include "audio/AudioCallbackRegistry.h"

#include "platform/Singletons.h"

AudioCallbackRegistry::AudioCallbackRegistry()
    : m_trampolines{&AudioCallbackTrampoline<1>, &AudioCallbackTrampoline<2>, &AudioCallbackTrampoline<3>,
                    &AudioCallbackTrampoline<4>, &AudioCallbackTrampoline<5>, &AudioCallbackTrampoline<6>,
                    &AudioCallbackTrampoline<7>, &AudioCallbackTrampoline<8>}
{
    // Reserving all eight positions at once means push_back never reallocates, so a Dispatch on an
    // audio thread never reads moved storage.
    m_handlers.reserve(kPositions);
}

PortAudioCallback AudioCallbackRegistry::Register(AudioHandler handler)
{
    if (!handler)
        return nullptr;
    const std::size_t count = m_count.load(std::memory_order_relaxed);
    for (std::size_t position = 0; position < count; ++position)
        if (!m_handlers[position]) {
            m_handlers[position] = std::move(handler);
            return m_trampolines[position];
        }
    // All eight are in use and none is free, so nothing is stored and null is returned.
    if (count >= m_trampolines.size())
        return nullptr;
    m_handlers.push_back(std::move(handler));
    // This is published with release only after the handler is stored, pairing with Dispatch's
    // acquire load.
    m_count.store(count + 1, std::memory_order_release);
    return m_trampolines[count];
}

void AudioCallbackRegistry::Unregister(PortAudioCallback callback)
{
    const std::size_t count = m_count.load(std::memory_order_relaxed);
    for (std::size_t position = 0; position < count; ++position)
        if (m_trampolines[position] == callback)
            m_handlers[position].clear();
}

int AudioCallbackRegistry::Dispatch(std::size_t position, void* input, void* output, unsigned long frames,
                                    PaTimestamp outTime, void* userData) const
{
    // A position not yet published returns 0, for example trampoline 8 while five positions are
    // used.
    if (position >= m_count.load(std::memory_order_acquire))
        return 0;
    const AudioHandler& handler = m_handlers[position];
    return handler ? handler(input, output, frames, outTime, userData) : 0;
}

AudioCallbackRegistry& AudioCallbackRegistryInstance()
{
    return PhoenixSingleton<AudioCallbackRegistry>::Instance();
}
