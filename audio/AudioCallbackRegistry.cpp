#include "audio/AudioCallbackRegistry.h"

#include "platform/Singletons.h"

AudioCallbackRegistry::AudioCallbackRegistry()
    : m_trampolines{&AudioCallbackTrampoline<1>, &AudioCallbackTrampoline<2>, &AudioCallbackTrampoline<3>,
                    &AudioCallbackTrampoline<4>, &AudioCallbackTrampoline<5>, &AudioCallbackTrampoline<6>,
                    &AudioCallbackTrampoline<7>, &AudioCallbackTrampoline<8>}
{
    m_handlers.reserve(kPositions);
}

PortAudioCallback AudioCallbackRegistry::Register(AudioHandler handler)
{
    const std::size_t position = m_count.load(std::memory_order_relaxed);
    if (position >= m_trampolines.size())
        return nullptr;
    m_handlers.push_back(std::move(handler));
    m_count.store(position + 1, std::memory_order_release);
    return m_trampolines[position];
}

int AudioCallbackRegistry::Dispatch(std::size_t position, void* input, void* output, unsigned long frames,
                                    PaTimestamp outTime, void* userData) const
{
    if (position >= m_count.load(std::memory_order_acquire))
        return 0;
    const AudioHandler& handler = m_handlers[position];
    return handler ? handler(input, output, frames, outTime, userData) : 0;
}

AudioCallbackRegistry& AudioCallbackRegistryInstance()
{
    return PhoenixSingleton<AudioCallbackRegistry>::Instance();
}
