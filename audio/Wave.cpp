#include "audio/Wave.h"

#include "framework/xml/LogMessage.h"
#include "platform/AudioLibraryLog.h"
#include "platform/BoundedCall.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

namespace {

// Capture buffers of a stream opened without a fixed length are cut to this many frames.
constexpr unsigned long kMaxUnspecifiedInputFrames = 8192;

// Seconds of buffering asked for, when the device's own safe latency is lower. The library wakes
// once per device period, and the period grows with the latency while capture callbacks stay
// 512 frames: under the sound server's ALSA plug-in, 0.15 s gives about 20 wakeups a second
// against 43 at 0.07 s, and the stream thread's share of a core falls by a quarter. The newest
// sound then reaches the tuner on average 12 ms later, less than a quarter of the 50 ms between
// two looks of the display. Playback needs no quick answer at all (the beat lights follow the
// measured latency, and stopping drops what is queued): 0.2 s rides out a busy machine without a gap.
constexpr double kCaptureLatency = 0.15;
constexpr double kPlaybackLatency = 0.2;

// The default stream of the default device, at least at the device's safer latency: neither the
// tuner nor the metronome needs a quick answer, and a stream that falls behind clicks.
bool DefaultDevice(PaDeviceIndex device, int channels, bool input, PaStreamParameters& parameters)
{
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    if (!info)
        return false;
    parameters.device = device;
    parameters.channelCount = channels;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = input ? std::max(info->defaultHighInputLatency, kCaptureLatency)
                                        : std::max(info->defaultHighOutputLatency, kPlaybackLatency);
    parameters.hostApiSpecificStreamInfo = nullptr;
    return true;
}

// Longer than any wait between the library timing an output buffer and asking for it.
constexpr double kMaxSinceTimed = 0.5;  // seconds

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void LogAudioLibraryMessage(const std::string& text)
{
    LogMessage(text);
}

constexpr std::chrono::milliseconds kLibraryCallBound{Wave::kLibraryCallBoundMs};
constexpr std::uint64_t kNoFramesCounted = ~std::uint64_t{0};

} // namespace

Wave::Wave()
    : m_userData(this),
      m_output([this](float* buffer, unsigned long frames) { return CallHandler(nullptr, buffer, frames); })
{
    // Without a sound server the device probing of ALSA and JACK would fill standard error.
    RouteAudioLibraryMessages(&LogAudioLibraryMessage);
    m_lastError = RunWithStandardErrorRouted([] { return static_cast<int>(Pa_Initialize()); });
    m_initialised = m_lastError == paNoError;
    m_callback = AudioCallbackRegistryInstance().Register(
        [this](void* input, void* output, unsigned long frames, PaTimestamp outTime, void* userData) {
            return DispatchCallback(input, output, frames, outTime, userData);
        });
}

Wave::~Wave()
{
    CancelReopen();
    // The registry calls into this object for as long as a stream runs, so the stream goes first.
    Dispose(Release());
    if (m_callback)
        AudioCallbackRegistryInstance().Unregister(m_callback);
    // A failed start-up counted nothing; terminating anyway would end another object's session.
    if (!m_initialised) {
        m_lastError = paNotInitialized;
        return;
    }
    // Terminating closes what was given up too, which may hang as its call did.
    auto result = std::make_shared<std::atomic<PaError>>(paTimedOut);
    RunWithinBound([result] { result->store(Pa_Terminate()); }, {}, kLibraryCallBound);
    m_lastError = result->load();
}

void Wave::StreamLink::Cut()
{
    owner.store(nullptr);
    while (inCallback.load() != 0)
        std::this_thread::yield();
}

PaError Wave::CallWithinBound(PaError (*call)(PaStream*), PaStream* stream, const std::shared_ptr<StreamLink>& link)
{
    auto result = std::make_shared<std::atomic<PaError>>(paTimedOut);
    const bool closing = call == &Pa_CloseStream;
    if (RunWithinBound([result, call, stream] { result->store(call(stream)); },
                       [stream, link, closing] {
                           if (!closing)
                               Pa_CloseStream(stream);
                       },
                       kLibraryCallBound))
        return result->load();
    return paTimedOut;
}

PaError Wave::CallOnStream(PaError (*call)(PaStream*))
{
    const PaError result = CallWithinBound(call, m_stream, m_link);
    if (result != paTimedOut)
        return result;
    LogMessage("Wave - the sound server did not answer in time: the stream is given up");
    GiveUpStream();
    return paTimedOut;
}

void Wave::GiveUpStream()
{
    if (m_link)
        m_link->Cut();
    m_link.reset();
    m_stream = nullptr;
}

PaError Wave::Stop()
{
    CancelReopen();
    m_runWanted = false;
    if (!m_stream)
        return KeepFirstError();
    if (Held()) {
        Dispose(Release());
        return m_lastError = paNoError;
    }
    return m_lastError = CallOnStream(&Pa_StopStream);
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
    const PaError result = CallOnStream(&Pa_CloseStream);
    GiveUpStream();
    return result;
}

PaError Wave::OpenLibraryStream(const Shape& shape, const std::shared_ptr<StreamLink>& link, PaStream*& stream)
{
    // Playback keeps its own stream buffer, so the device may use whatever buffers suit it; capture
    // asks for exactly framesPerBuffer, which its handlers rely on.
    const bool hasInput = shape.inputChannels > 0;
    const bool hasOutput = shape.outputChannels > 0;
    const unsigned long deviceFrames = hasInput ? shape.framesPerBuffer : paFramesPerBufferUnspecified;
    PaStreamParameters input{};
    PaStreamParameters output{};
    if ((hasInput && !DefaultDevice(Pa_GetDefaultInputDevice(), shape.inputChannels, true, input)) ||
        (hasOutput && !DefaultDevice(Pa_GetDefaultOutputDevice(), shape.outputChannels, false, output)))
        return paDeviceUnavailable;
    struct Opened {
        std::atomic<PaError> result{paTimedOut};
        PaStream* stream = nullptr;
    };
    auto opened = std::make_shared<Opened>();
    const double sampleRate = shape.sampleRate;
    const bool inTime = RunWithinBound(
        [=] {
            opened->result.store(Pa_OpenStream(&opened->stream, hasInput ? &input : nullptr,
                                               hasOutput ? &output : nullptr, sampleRate, deviceFrames, paNoFlag,
                                               &Wave::StreamCallback, link.get()));
        },
        [opened, link] {
            if (opened->result.load() == paNoError)
                Pa_CloseStream(opened->stream);
        },
        kLibraryCallBound);
    const PaError result = inTime ? opened->result.load() : paTimedOut;
    if (result == paNoError)
        stream = opened->stream;
    return result;
}

PaError Wave::Open(int inputChannels, int outputChannels, PaSampleFormat format, double sampleRate,
                   unsigned long framesPerBuffer, unsigned long)
{
    CancelReopen();
    if (Held())
        Dispose(Release());
    else
        CloseOpenStream();
    m_openWanted = true;
    m_runWanted = false;
    m_reopenWanted = false;
    if (format != paFloat32)
        return m_lastError = paSampleFormatNotSupported;

    m_inputChannels = std::max(inputChannels, 0);
    m_outputChannels = std::max(outputChannels, 0);
    m_sampleRate = sampleRate;
    m_framesPerBuffer = framesPerBuffer;
    const unsigned long inputFrames = framesPerBuffer > 0 ? framesPerBuffer : kMaxUnspecifiedInputFrames;
    m_inputCopy.assign(inputFrames * static_cast<unsigned long>(m_inputChannels), 0.0f);
    m_output.Resize(m_inputChannels > 0 ? 0 : framesPerBuffer, m_outputChannels);

    if (Held())
        return PutOff("the sound device did not open: ");
    auto link = std::make_shared<StreamLink>(this);
    PaStream* stream = nullptr;
    m_lastError =
        OpenLibraryStream(Shape{m_inputChannels, m_outputChannels, m_sampleRate, m_framesPerBuffer}, link, stream);
    if (m_lastError == paNoError) {
        m_stream = stream;
        m_link = link;
    } else {
        LogMessage(std::string("Wave - the sound device did not open: ") + Pa_GetErrorText(m_lastError));
    }
    return m_lastError;
}

bool Wave::Close()
{
    CancelReopen();
    m_openWanted = false;
    m_runWanted = false;
    m_reopenWanted = false;
    if (!m_stream) {
        KeepFirstError();
        return false;
    }
    if (Held()) {
        Dispose(Release());
        m_lastError = paNoError;
        return true;
    }
    m_lastError = CloseOpenStream();
    return m_lastError == paNoError;
}

void Wave::SetHandler(const AudioHandler& handler, void* userData)
{
    CancelReopen();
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

void Wave::Prime(bool loop)
{
    m_framesPlayed.store(0, std::memory_order_relaxed);
    m_framesAtCheck = kNoFramesCounted;
    m_finished.store(false, std::memory_order_relaxed);
    m_heard.Clear();
    if (m_inputChannels == 0)
        m_output.Start(loop);
}

PaError Wave::Start(bool loop)
{
    CancelReopen();
    // Kept for a reopen even when the start fails: the program wants the stream running.
    m_runWanted = true;
    m_loop = loop;
    if (Held()) {
        Dispose(Release());
        if (!m_openWanted)
            return KeepFirstError();
        return PutOff("the sound stream did not start: ");
    }
    // Only a stopped stream may be primed: a running one is still reading the buffer.
    if (m_stream && Pa_IsStreamStopped(m_stream) == 1)
        Prime(loop);
    if (!m_stream)
        return KeepFirstError();
    m_lastError = CallOnStream(&Pa_StartStream);
    if (m_lastError != paNoError)
        LogMessage(std::string("Wave - the sound stream did not start: ") + Pa_GetErrorText(m_lastError));
    return m_lastError;
}

PaError Wave::PutOff(const char* what)
{
    m_reopenWanted = true;
    m_lastError = paDeviceUnavailable;
    LogMessage(std::string("Wave - ") + what + Pa_GetErrorText(m_lastError));
    return m_lastError;
}

bool Wave::Broken()
{
    if (!m_stream || !m_runWanted || m_finished.load(std::memory_order_relaxed))
        return false;
    const std::uint64_t frames = m_framesPlayed.load(std::memory_order_relaxed);
    const bool stalled = frames == m_framesAtCheck;
    m_framesAtCheck = frames;
    return stalled || Pa_IsStreamActive(m_stream) != 1;
}

void Wave::Hold(Post post)
{
    if (!post)
        CancelReopen();
    m_post = std::move(post);
}

std::function<void()> Wave::Release()
{
    CancelReopen();
    m_reopenWanted = m_openWanted;
    if (!m_stream)
        return {};
    PaStream* stream = m_stream;
    std::shared_ptr<StreamLink> link = m_link;
    GiveUpStream();
    return [stream, link] {
        RunWithinBound(
            [stream, link] {
                // A stream of a server that went away may still count as running: it is aborted first.
                if (Pa_IsStreamStopped(stream) != 1)
                    Pa_AbortStream(stream);
                Pa_CloseStream(stream);
            },
            {}, kLibraryCallBound);
    };
}

void Wave::Dispose(std::function<void()> close)
{
    if (!close)
        return;
    if (m_post)
        m_post(std::move(close));
    else
        close();
}

bool Wave::WaitsForReopen() const
{
    return m_reopenWanted && m_openWanted && !m_stream && !m_reopening;
}

struct Wave::Reopening {
    Reopening() = default;
    Reopening(const Reopening&) = delete;
    Reopening& operator=(const Reopening&) = delete;
    // A reopen dropped unfinished (its holder went) still closes what it opened.
    ~Reopening()
    {
        if (stream) {
            link->Cut();
            CallWithinBound(&Pa_CloseStream, stream, link);
        }
    }

    Shape shape;
    bool start = false;
    std::shared_ptr<StreamLink> link;
    PaStream* stream = nullptr;  // the new one, open (and started when asked) once RunReopen succeeded
    PaError result = paNoError;
    const char* failure = "";  // what the error stopped
};

std::shared_ptr<Wave::Reopening> Wave::PrepareReopen()
{
    if (!WaitsForReopen() || !Held())
        return nullptr;
    auto reopening = std::make_shared<Reopening>();
    reopening->shape = Shape{m_inputChannels, m_outputChannels, m_sampleRate, m_framesPerBuffer};
    reopening->start = m_runWanted;
    reopening->link = std::make_shared<StreamLink>(this);
    // Primed here, where the stream buffer belongs: no stream of this object runs until it comes.
    if (m_runWanted)
        Prime(m_loop);
    m_reopening = reopening;
    return reopening;
}

void Wave::RunReopen(Reopening& reopening)
{
    PaStream* stream = nullptr;
    reopening.result = OpenLibraryStream(reopening.shape, reopening.link, stream);
    if (reopening.result != paNoError) {
        reopening.failure = "the sound device did not open: ";
        return;
    }
    if (reopening.start) {
        reopening.result = CallWithinBound(&Pa_StartStream, stream, reopening.link);
        if (reopening.result != paNoError) {
            reopening.failure = "the sound stream did not start: ";
            // Given up: the next attempt opens a new one.
            reopening.link->Cut();
            if (reopening.result != paTimedOut)
                CallWithinBound(&Pa_CloseStream, stream, reopening.link);
            return;
        }
    }
    reopening.stream = stream;
}

void Wave::FinishReopen(const std::shared_ptr<Reopening>& reopening)
{
    if (!reopening)
        return;
    if (reopening != m_reopening) {
        // This object went on meanwhile; the link was cut then.
        if (PaStream* stream = std::exchange(reopening->stream, nullptr)) {
            std::shared_ptr<StreamLink> link = reopening->link;
            Dispose([stream, link] { CallWithinBound(&Pa_CloseStream, stream, link); });
        }
        return;
    }
    m_reopening.reset();
    m_lastError = reopening->result;
    if (!reopening->stream) {
        m_reopenWanted = true;
        LogMessage(std::string("Wave - ") + reopening->failure + Pa_GetErrorText(m_lastError));
        return;
    }
    m_stream = std::exchange(reopening->stream, nullptr);
    m_link = reopening->link;
    m_reopenWanted = false;
}

void Wave::CancelReopen()
{
    if (!m_reopening)
        return;
    m_reopening->link->Cut();
    m_reopening.reset();
    m_reopenWanted = true;
}

bool Wave::DefaultDevicesKnown()
{
    return Pa_GetDefaultInputDevice() >= 0 && Pa_GetDefaultOutputDevice() >= 0;
}

void Wave::ReloadDevices()
{
    RunWithinBound(
        [] {
            // Every object's session ends, so that the library starts afresh, and each comes back.
            int sessions = 0;
            while (Pa_Terminate() == paNoError)
                ++sessions;
            for (int i = 0; i < sessions; ++i)
                RunWithStandardErrorRouted([] { return static_cast<int>(Pa_Initialize()); });
        },
        {}, kLibraryCallBound);
}

PaError Wave::Abort()
{
    CancelReopen();
    m_runWanted = false;
    if (!m_stream)
        return KeepFirstError();
    if (Held()) {
        Dispose(Release());
        return m_lastError = paNoError;
    }
    return m_lastError = CallOnStream(&Pa_AbortStream);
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
    if (!m_stream)
        return 0.0;
    double frameZeroHeardAt = 0.0;
    if (m_sampleRate > 0.0 && m_heard.Read(frameZeroHeardAt)) {
        // The device plays on at its rate, but it cannot have played more than it was handed.
        const double heard = (SteadySeconds() - frameZeroHeardAt) * m_sampleRate;
        return std::max(0.0, StreamTime() - heard) / m_sampleRate;
    }
    const PaStreamInfo* info = Pa_GetStreamInfo(m_stream);
    return info ? info->outputLatency : 0.0;
}

void Wave::HeardClock::Clear()
{
    m_count = 0;
    m_known.store(false, std::memory_order_relaxed);
}

void Wave::HeardClock::Add(double frameZeroHeardAt)
{
    m_history[m_count % kHistory] = frameZeroHeardAt;
    ++m_count;
    std::array<double, kHistory> sorted = m_history;
    const auto used = static_cast<std::ptrdiff_t>(std::min(m_count, kHistory));
    std::nth_element(sorted.begin(), sorted.begin() + used / 2, sorted.begin() + used);
    m_median.store(sorted[static_cast<std::size_t>(used / 2)], std::memory_order_relaxed);
    m_known.store(true, std::memory_order_release);
}

bool Wave::HeardClock::Read(double& frameZeroHeardAt) const
{
    if (!m_known.load(std::memory_order_acquire))
        return false;
    frameZeroHeardAt = m_median.load(std::memory_order_relaxed);
    return true;
}

int Wave::StreamCallback(const void* input, void* output, unsigned long frames,
                         const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags, void* userData)
{
    auto* link = static_cast<StreamLink*>(userData);
    // Counted in before the owner is read, so that Cut sees this call or this call sees the cut.
    link->inCallback.fetch_add(1);
    Wave* self = link->owner.load();
    const int result = self ? self->OnStreamCallback(static_cast<const float*>(input), static_cast<float*>(output),
                                                     frames, timeInfo)
                            : paAbort;
    link->inCallback.fetch_sub(1);
    return result;
}

int Wave::OnStreamCallback(const float* input, float* output, unsigned long frames,
                           const PaStreamCallbackTimeInfo* timeInfo)
{
    if (output && timeInfo && m_sampleRate > 0.0) {
        // When this buffer's first frame will be heard, on a clock every thread can read: with long
        // device buffers the count of frames handed over moves in steps too coarse for the lights.
        // The library timed the buffer on the wall clock, maybe a while before this thread ran on.
        double sinceTimed = WallSeconds() - timeInfo->currentTime;
        if (!(sinceTimed >= 0.0 && sinceTimed < kMaxSinceTimed))
            sinceTimed = 0.0;  // another clock than the wall clock
        const double delay = std::max(0.0, timeInfo->outputBufferDacTime - timeInfo->currentTime);
        const double firstFrame = static_cast<double>(m_framesPlayed.load(std::memory_order_relaxed));
        m_heard.Add(SteadySeconds() - sinceTimed + delay - firstFrame / m_sampleRate);
    }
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
    if (result != 0)
        m_finished.store(true, std::memory_order_relaxed);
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
    return Abort();
}

PaError WaveOut::OpenDefault(int sampleRate, unsigned long framesPerBuffer)
{
    return Open(0, 1, paFloat32, static_cast<double>(sampleRate), framesPerBuffer, 0);
}
