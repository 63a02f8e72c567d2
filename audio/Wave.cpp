#include "audio/Wave.h"

#include "framework/xml/LogMessage.h"
#include "platform/AudioLibraryLog.h"

#include <algorithm>
#include <string>

namespace {

// Capture buffers of a stream opened without a fixed length are cut to this many frames.
constexpr unsigned long kMaxUnspecifiedInputFrames = 8192;

// The default stream of the default device, but with the device's safer latency: neither the
// tuner nor the metronome needs a quick answer, and a stream that falls behind clicks.
bool DefaultDevice(PaDeviceIndex device, int channels, bool input, PaStreamParameters& parameters)
{
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    if (!info)
        return false;
    parameters.device = device;
    parameters.channelCount = channels;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = input ? info->defaultHighInputLatency : info->defaultHighOutputLatency;
    parameters.hostApiSpecificStreamInfo = nullptr;
    return true;
}

void LogAudioLibraryMessage(const std::string& text)
{
    LogMessage(text);
}

} // namespace

Wave::Wave()
    : m_userData(this),
      m_output([this](float* buffer, unsigned long frames) { return CallHandler(nullptr, buffer, frames); })
{
    // Without a sound server the device probing of ALSA and JACK would fill standard error.
    RouteAudioLibraryMessages(&LogAudioLibraryMessage);
    m_lastError = Pa_Initialize();
    m_initialised = m_lastError == paNoError;
    m_callback = AudioCallbackRegistryInstance().Register(
        [this](void* input, void* output, unsigned long frames, PaTimestamp outTime, void* userData) {
            return DispatchCallback(input, output, frames, outTime, userData);
        });
}

Wave::~Wave()
{
    // The registry calls into this object for as long as a stream runs, so the stream goes first.
    CloseOpenStream();
    if (m_callback)
        AudioCallbackRegistryInstance().Unregister(m_callback);
    // A failed start-up counted nothing; terminating anyway would end another object's session.
    m_lastError = m_initialised ? Pa_Terminate() : paNotInitialized;
}

PaError Wave::Stop()
{
    if (!m_stream)
        return KeepFirstError();
    return m_lastError = Pa_StopStream(m_stream);
}

PaError Wave::KeepFirstError()
{
    // Without a stream the library would only say "Invalid stream pointer"; why the stream is
    // missing is the error worth keeping.
    if (m_lastError == paNoError)
        m_lastError = paBadStreamPtr;
    return m_lastError;
}

PaError Wave::CloseOpenStream()
{
    if (!m_stream)
        return paNoError;
    const PaError result = Pa_CloseStream(m_stream);
    m_stream = nullptr;
    return result;
}

PaError Wave::Open(int inputChannels, int outputChannels, PaSampleFormat format, double sampleRate,
                   unsigned long framesPerBuffer, unsigned long)
{
    CloseOpenStream();
    if (format != paFloat32)
        return m_lastError = paSampleFormatNotSupported;

    m_inputChannels = std::max(inputChannels, 0);
    m_outputChannels = std::max(outputChannels, 0);
    const unsigned long inputFrames = framesPerBuffer > 0 ? framesPerBuffer : kMaxUnspecifiedInputFrames;
    m_inputCopy.assign(inputFrames * static_cast<unsigned long>(m_inputChannels), 0.0f);
    m_output.Resize(m_inputChannels > 0 ? 0 : framesPerBuffer, m_outputChannels);

    // Playback keeps its own stream buffer, so the device may use whatever buffers suit it; capture
    // asks for exactly framesPerBuffer, which its handlers rely on.
    const unsigned long deviceFrames = m_inputChannels > 0 ? framesPerBuffer : paFramesPerBufferUnspecified;
    PaStreamParameters input{};
    PaStreamParameters output{};
    PaStream* stream = nullptr;
    if ((m_inputChannels > 0 && !DefaultDevice(Pa_GetDefaultInputDevice(), m_inputChannels, true, input)) ||
        (m_outputChannels > 0 && !DefaultDevice(Pa_GetDefaultOutputDevice(), m_outputChannels, false, output)))
        m_lastError = paDeviceUnavailable;
    else
        m_lastError = Pa_OpenStream(&stream, m_inputChannels > 0 ? &input : nullptr,
                                    m_outputChannels > 0 ? &output : nullptr, sampleRate, deviceFrames, paNoFlag,
                                    &Wave::StreamCallback, this);
    m_stream = m_lastError == paNoError ? stream : nullptr;
    if (m_lastError != paNoError)
        LogMessage(std::string("Wave - the sound device did not open: ") + Pa_GetErrorText(m_lastError));
    return m_lastError;
}

bool Wave::Close()
{
    if (!m_stream) {
        KeepFirstError();
        return false;
    }
    m_lastError = Pa_CloseStream(m_stream);
    m_stream = nullptr;
    return m_lastError == paNoError;
}

void Wave::SetHandler(const AudioHandler& handler, void* userData)
{
    m_handler = handler;
    if (userData)
        m_userData = userData;
}

int Wave::DispatchCallback(void* input, void* output, unsigned long frames, PaTimestamp outTime, void* userData)
{
    return m_handler ? m_handler(input, output, frames, outTime, userData) : 0;
}

PaError Wave::StartWithHandler(int sampleRate, unsigned long framesPerBuffer, const AudioHandler& handler,
                               StartVariant variant)
{
    if (variant != StartVariant::Record)
        Stop();
    Close();
    OpenDefault(sampleRate, framesPerBuffer);
    SetHandler(handler);
    return Start(variant == StartVariant::LoopPlayback);
}

PaError Wave::Start(bool loop)
{
    // Only a stopped stream may be primed: a running one is still reading the buffer.
    if (m_stream && Pa_IsStreamStopped(m_stream) == 1) {
        m_framesPlayed.store(0, std::memory_order_relaxed);
        if (m_inputChannels == 0)
            m_output.Start(loop);
    }
    if (!m_stream)
        return KeepFirstError();
    m_lastError = Pa_StartStream(m_stream);
    if (m_lastError != paNoError)
        LogMessage(std::string("Wave - the sound stream did not start: ") + Pa_GetErrorText(m_lastError));
    return m_lastError;
}

int Wave::IsActive() const
{
    return Pa_IsStreamActive(m_stream);
}

double Wave::StreamTime() const
{
    return static_cast<double>(m_framesPlayed.load(std::memory_order_relaxed));
}

double Wave::OutputLatency() const
{
    const PaStreamInfo* info = m_stream ? Pa_GetStreamInfo(m_stream) : nullptr;
    return info ? info->outputLatency : 0.0;
}

int Wave::StreamCallback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                         PaStreamCallbackFlags, void* self)
{
    return static_cast<Wave*>(self)->OnStreamCallback(static_cast<const float*>(input), static_cast<float*>(output),
                                                      frames);
}

int Wave::OnStreamCallback(const float* input, float* output, unsigned long frames)
{
    int result = 0;
    if (m_inputChannels > 0) {
        // The library's input buffer is read-only; a handler may change its copy in place.
        const auto channels = static_cast<unsigned long>(m_inputChannels);
        const unsigned long taken = std::min(frames, static_cast<unsigned long>(m_inputCopy.size()) / channels);
        if (input)
            std::copy(input, input + taken * channels, m_inputCopy.begin());
        else
            std::fill(m_inputCopy.begin(), m_inputCopy.end(), 0.0f);
        if (output)
            std::fill(output, output + frames * static_cast<unsigned long>(m_outputChannels), 0.0f);
        result = CallHandler(m_inputCopy.data(), output, taken);
    } else if (output) {
        result = m_output.Render(output, frames) ? 0 : 1;
    }
    m_framesPlayed.store(m_framesPlayed.load(std::memory_order_relaxed) + frames, std::memory_order_relaxed);
    return result == 0 ? paContinue : paComplete;
}

int Wave::CallHandler(void* input, void* output, unsigned long frames)
{
    if (!m_callback)
        return 0;
    // Nothing may unwind into the audio library; a failing handler leaves its buffer as it stands.
    try {
        return m_callback(input, output, frames, StreamTime(), m_userData);
    } catch (...) {
        return 0;
    }
}

WaveIn::WaveIn(int sampleRate, unsigned long framesPerBuffer)
{
    OpenDefault(sampleRate, framesPerBuffer);
}

PaError WaveIn::OpenDefault(int sampleRate, unsigned long framesPerBuffer)
{
    return Open(1, 0, paFloat32, static_cast<double>(sampleRate), framesPerBuffer, 0);
}

WaveOut::WaveOut(int sampleRate, unsigned long framesPerBuffer, bool open)
{
    if (open)
        OpenDefault(sampleRate, framesPerBuffer);
}

PaError WaveOut::Stop()
{
    if (!Stream())
        return KeepFirstError();
    return Keep(Pa_AbortStream(Stream()));
}

PaError WaveOut::OpenDefault(int sampleRate, unsigned long framesPerBuffer)
{
    return Open(0, 1, paFloat32, static_cast<double>(sampleRate), framesPerBuffer, 0);
}
