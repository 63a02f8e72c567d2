#pragma once

#include "audio/AudioCallbackRegistry.h"
#include "audio/LoopedOutput.h"

#include <portaudio.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One PortAudio stream on the default device, 32-bit float samples, with a replaceable handler
// that the stream's callback calls on the audio thread (see AudioCallbackRegistry for its shape).
// Every operation keeps the library's result in LastError() and returns it; nothing throws. On a
// stream that did not open, the open's error stays (and was logged once with LogMessage).
//
// The library's callback adapts to the handlers: capture hands the handler its own copy of each
// input buffer, which the handler may change in place; playback plays a stream buffer of exactly
// framesPerBuffer frames that the handler fills, once per pass, or in loop mode once per
// LoopedOutput::kLoopRepetitions passes (Start(true)). The stream time is counted here: frames
// handed to the device (or taken from it) since the last start.
//
// The GUI thread owns the object; SetHandler and the open and start calls run while the stream is
// stopped. The destructor closes a stream that is still open and gives back the callback position.
//
// The library's calls that may wait on the sound server (open, start, stop, close) run on a thread
// of their own for at most kLibraryCallBoundMs: one that overruns gives its stream up (paTimedOut;
// the stream is closed whenever the call comes back, and its callbacks no longer reach this object),
// so the GUI thread never hangs on a server that went away. A stream opened before its server went
// away cannot start again; Release and the reopen close it and open a new one like it.
class Wave {
public:
    // How StartWithHandler restarts the stream.
    enum class StartVariant {
        LoopPlayback,   // stops first, starts in loop mode (reference tone, metronome bar)
        Record,         // closes without stopping first, starts normally (capture with a new handler)
        PlayRecording,  // stops first, starts normally
    };

    Wave();
    virtual ~Wave();
    Wave(const Wave&) = delete;
    Wave& operator=(const Wave&) = delete;

    // Pa_StopStream: waits for queued buffers. WaveOut aborts instead.
    virtual PaError Stop();
    // Opens the default devices with generous buffering (at least their high, safe latency);
    // closes a stream this object still has open first; paDeviceUnavailable when there is no default device. numberOfBuffers
    // is accepted for the callers' sake: the library picks its own buffering. Only paFloat32 is
    // handled (anything else gives paSampleFormatNotSupported).
    virtual PaError Open(int inputChannels, int outputChannels, PaSampleFormat format, double sampleRate,
                         unsigned long framesPerBuffer, unsigned long numberOfBuffers);
    // Mono, paFloat32, the library's own buffer count.
    virtual PaError OpenDefault(int sampleRate, unsigned long framesPerBuffer) = 0;

    // Pa_CloseStream; true when it succeeded.
    bool Close();
    // A non-null userData replaces the pointer handed back to the handler.
    void SetHandler(const AudioHandler& handler, void* userData = nullptr);
    // The handler's result, or 0 without a handler.
    int DispatchCallback(void* input, void* output, unsigned long frames, PaTimestamp outTime, void* userData);

    // Stops (unless recording), closes, opens at this rate and buffer length, installs the handler and
    // starts; returns the start's result.
    PaError StartWithHandler(int sampleRate, unsigned long framesPerBuffer, const AudioHandler& handler,
                             StartVariant variant);
    // Pa_StartStream. In loop mode an output stream's buffer is filled once here, on this thread.
    PaError Start(bool loop = false);

    // Pa_IsStreamActive: 1 while running, 0 when not, a negative PaError without a usable stream.
    int IsActive() const;
    // Frames since the last start (any thread); keeps its value once stopped.
    double StreamTime() const;
    // Seconds by which what is heard now lags the frames handed over (any thread): from the
    // library's timing of the latest output buffer, Pa_GetStreamInfo's output latency before the
    // first; 0 without an open stream.
    double OutputLatency() const;

    // How long a library call that may wait on the sound server is waited for.
    static constexpr int kLibraryCallBoundMs = 3000;

    // True when the stream was started and neither stopped nor finished, yet the library no longer
    // runs it, or no buffer came since the previous call (call it about once a second): the server
    // or the device went away under it.
    bool Broken();

    // Hands a call to another thread, which runs such calls one at a time, in the order handed.
    using Post = std::function<void(std::function<void()>)>;
    // While held (post not empty) no call that may wait on the sound server runs on this object's
    // thread, for a server that does not answer (stopped, or gone) would hold that thread for the
    // bound: Open, Start, Stop and Close take the stream out (Release) and post its closing, and an
    // open or start is only noted, failing with paDeviceUnavailable, for the holder to bring about
    // later (PrepareReopen). Hold({}) ends it, and drops a reopen under way.
    void Hold(Post post);
    bool Held() const { return static_cast<bool>(m_post); }

    // Takes the stream out without waiting on the server, dropping a reopen under way: once this
    // returns, no callback reaches this object. Returns the call that stops and closes the stream within the bound on any thread (empty
    // without a stream). What the stream was opened and started with is kept, and when the program
    // wants it open, it now waits to be opened again.
    std::function<void()> Release();
    // The program wants the stream open, it is not, no reopen is under way, and it was taken out
    // (Release) or its open or start was put off while held.
    bool WaitsForReopen() const;

    // Reopening the stream as it was opened, with the same handler, started when the program had
    // started it, in three steps: PrepareReopen here (null when WaitsForReopen is false), RunReopen
    // on another thread (the library's calls, each within the bound, one reopen at a time with the
    // library's other calls there), FinishReopen back here, which takes the new stream, or closes
    // it (through the holder's post) when this object went on meanwhile. Only while held.
    struct Reopening;
    std::shared_ptr<Reopening> PrepareReopen();
    static void RunReopen(Reopening& reopening);
    void FinishReopen(const std::shared_ptr<Reopening>& reopening);

    // Whether the library knows a default input and output device.
    static bool DefaultDevicesKnown();
    // Has the library read its device list again, which it does only when it starts: a server
    // that was not answering then left no default device. Every stream must be closed. Bounded.
    static void ReloadDevices();

    PaError LastError() const { return m_lastError; }
    PaStream* Stream() const { return m_stream; }
    PortAudioCallback Callback() const { return m_callback; }

protected:
    // Pa_AbortStream: stops at once, dropping what is queued.
    PaError Abort();
    // For operations on a stream that did not open: the open's error stays the last error.
    PaError KeepFirstError();

private:
    // When the output's frame 0 is heard, in steady-clock seconds: the median of what the latest
    // buffers said, so that one buffer timed badly on a busy machine does not move the lights.
    // The audio thread adds; any thread reads the median.
    class HeardClock {
    public:
        static constexpr std::size_t kHistory = 5;  // buffers
        void Clear();                               // while the stream is stopped
        void Add(double frameZeroHeardAt);          // audio thread, never allocates
        bool Read(double& frameZeroHeardAt) const;  // false until the first Add after Clear

    private:
        std::array<double, kHistory> m_history{};
        std::size_t m_count = 0;  // audio thread, like m_history
        std::atomic<double> m_median{0.0};
        std::atomic<bool> m_known{false};
    };

    // The callback's user data: a stream that was given up may still call it after this object
    // went on (or went away), and finds no owner.
    struct StreamLink {
        explicit StreamLink(Wave* wave) : owner(wave) {}
        // No callback reaches the owner once this returns: one already in it is waited for, which
        // is short, for callbacks never wait.
        void Cut();
        std::atomic<Wave*> owner;
        std::atomic<int> inCallback{0};
    };

    // What a stream is opened with.
    struct Shape {
        int inputChannels = 0;
        int outputChannels = 0;
        double sampleRate = 0.0;  // Hz
        unsigned long framesPerBuffer = 0;
    };

    // Opens a stream of that shape on the default devices within the bound; the stream on success.
    static PaError OpenLibraryStream(const Shape& shape, const std::shared_ptr<StreamLink>& link, PaStream*& stream);
    // Runs call(stream) within the bound; paTimedOut on overrun, and the stream is closed once the
    // call comes back.
    static PaError CallWithinBound(PaError (*call)(PaStream*), PaStream* stream, const std::shared_ptr<StreamLink>& link);
    // CallWithinBound on this object's stream, which is given up on overrun.
    PaError CallOnStream(PaError (*call)(PaStream*));
    void GiveUpStream();
    // Resets the stream time and, for playback, the stream buffer before a start; no stream runs.
    void Prime(bool loop);
    // Drops a reopen under way: its stream, when it comes, no longer reaches this object.
    void CancelReopen();
    // Runs the closing call that Release made: through the holder's post while held, here otherwise.
    void Dispose(std::function<void()> close);
    // While held: the open or start put off, with the error it gives.
    PaError PutOff(const char* what);

    static int StreamCallback(const void* input, void* output, unsigned long frames,
                              const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags flags, void* self);
    int OnStreamCallback(const float* input, float* output, unsigned long frames,
                         const PaStreamCallbackTimeInfo* timeInfo);
    int CallHandler(void* input, void* output, unsigned long frames);
    PaError CloseOpenStream();

    PaStream* m_stream = nullptr;
    std::shared_ptr<StreamLink> m_link;  // of m_stream
    PaError m_lastError = paNoError;
    bool m_initialised = false;  // this object's Pa_Initialize succeeded and needs its Pa_Terminate
    PortAudioCallback m_callback = nullptr;  // null when all eight positions were taken
    AudioHandler m_handler;
    void* m_userData;

    int m_inputChannels = 0;
    int m_outputChannels = 0;
    double m_sampleRate = 0.0;  // Hz, of the open stream
    unsigned long m_framesPerBuffer = 0;
    // What the program asked for, kept for a reopen: a stream open, and running (in loop mode).
    bool m_openWanted = false;
    bool m_runWanted = false;
    bool m_loop = false;
    bool m_reopenWanted = false;  // taken out, or put off while held: see WaitsForReopen
    Post m_post;                  // while held
    std::shared_ptr<Reopening> m_reopening;  // under way
    std::atomic<bool> m_finished{false};  // the handler ended the stream
    std::uint64_t m_framesAtCheck = 0;    // for Broken
    std::vector<float> m_inputCopy;  // sized by Open
    LoopedOutput m_output;           // playback-only streams
    std::atomic<std::uint64_t> m_framesPlayed{0};
    HeardClock m_heard;
};

// The capture stream: one input channel, opened by the constructor.
class WaveIn : public Wave {
public:
    WaveIn(int sampleRate, unsigned long framesPerBuffer);
    PaError OpenDefault(int sampleRate, unsigned long framesPerBuffer) override;
};

// The playback stream: one output channel; stops at once (Pa_AbortStream), even mid-loop.
class WaveOut : public Wave {
public:
    WaveOut(int sampleRate, unsigned long framesPerBuffer, bool open);
    PaError Stop() override;
    PaError OpenDefault(int sampleRate, unsigned long framesPerBuffer) override;
};
