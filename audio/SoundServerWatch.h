#pragma once

#include "platform/SerialWorker.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MixerBackend;
class Wave;

// Keeps the streams and the mixer's connection through a sound server that goes away and comes
// back (an update, a crash, a device change), or stops answering for a while. Ticked often on the
// GUI thread, which it never holds waiting on the server: the calls that may wait (asking whether
// the server answers, closing streams, reading the devices again, opening streams) run on a worker
// thread of its own, one at a time, and their outcome is taken over at a later tick.
//
// The loss shows at once as the mixer's lost connection (or a new one, when the server came back
// between two ticks); the streams are closed then, since a stream of a server that is gone never
// starts again. About once a second it asks whether the server answers; when it does after a loss,
// onBack runs (to tell the new server what the program had chosen), the audio library reads its
// devices again if it knows no default device, then the streams are opened again as they were and
// those that ran are started again. The log says once that the server is gone and once that it is
// back. A stream that stops under the program while the server stays is reopened the same way, at
// most once a second, without a word.
//
// While the server is gone or does not answer, and while streams wait to be reopened, the streams
// are held (Wave::Hold): what the program does with them then is brought about here once the
// server answers.
//
// The streams are not owned and outlive this object; the destructor lets them go and waits for the
// worker at most Wave::kLibraryCallBoundMs.
class SoundServerWatch {
public:
    static constexpr std::int64_t kRetryMs = 1000;  // between attempts, on NowMs()

    // Whether the sound server answers; called on the worker thread, may wait a short time.
    using Probe = std::function<bool()>;

    // Over the process's sound server.
    SoundServerWatch(std::shared_ptr<MixerBackend> mixer, std::vector<Wave*> streams, std::function<void()> onBack);
    SoundServerWatch(std::shared_ptr<MixerBackend> mixer, std::vector<Wave*> streams, std::function<void()> onBack,
                     Probe serverAnswers);
    ~SoundServerWatch();
    SoundServerWatch(const SoundServerWatch&) = delete;
    SoundServerWatch& operator=(const SoundServerWatch&) = delete;

    // GUI thread; never waits on the server.
    void Tick();
    bool ServerGone() const { return m_gone; }

private:
    void Lost();
    // Closing and reopening on the worker, counted until their outcome is back.
    void PostLibraryCall(std::function<void()> call);
    void OnAnswer(bool answers);
    // Posts the reopen of every stream waiting for it, then settles.
    void Reopen();
    // Back when every stream is open again; the round ends, and the next waits for its time.
    void Settle();
    void EndRound();
    void UpdateHold();

    std::shared_ptr<MixerBackend> m_mixer;
    std::vector<Wave*> m_streams;
    std::function<void()> m_onBack;
    std::shared_ptr<Probe> m_probe;  // shared with a worker that may be left running
    unsigned m_connections = 0;      // the mixer's connection count the streams were opened under
    bool m_gone = false;
    bool m_silent = false;
    bool m_roundUnderWay = false;  // a question, or the reopen that follows it, is on the worker
    int m_libraryCalls = 0;        // closings and reopens on the worker
    bool m_held = false;
    std::int64_t m_nextAttempt = 0;
    SerialWorker m_worker;  // last: it goes first, and no outcome reaches this object after that
};
