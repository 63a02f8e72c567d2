#pragma once

#include <portaudio.h>

#include <mutex>
#include <vector>

// What a mono float32 PortAudio input stream delivered, up to the capacity the test reserved
// beforehand, so that the callback never allocates.
struct PortAudioCapture {
    std::mutex lock;  // the stream's callback thread and the test's thread
    std::vector<float> samples;
};

// The stream callback; user is the PortAudioCapture.
inline int CaptureInput(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
                        PaStreamCallbackFlags, void* user)
{
    auto* capture = static_cast<PortAudioCapture*>(user);
    const auto* in = static_cast<const float*>(input);
    std::lock_guard<std::mutex> guard(capture->lock);
    if (in && capture->samples.size() + frames <= capture->samples.capacity())
        capture->samples.insert(capture->samples.end(), in, in + frames);
    return paContinue;
}
