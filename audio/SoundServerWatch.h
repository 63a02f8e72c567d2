#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MixerBackend;
class Wave;

// Keeps the streams and the mixer's connection through a sound server that goes away and comes
// back (an update, a crash, a device change). Ticked often on the GUI thread: the loss shows at
// once as the mixer's lost connection (or a new one, when the server came back between two
// ticks); the streams are closed then, since a stream of a server that is gone never starts again.
// About once a second it asks whether the server answers; when it does, onBack runs (to tell the
// new server what the program had chosen), the audio library reads its devices again if it knows no
// default device, then the streams are opened again as they were and those that ran are started
// again. The log says once that
// the server is gone and once that it is back. A stream that stops under the program while the
// server stays is reopened the same way, at most once a second, without a word.
//
// The streams are not owned and outlive this object.
class SoundServerWatch {
public:
    static constexpr std::int64_t kRetryMs = 1000;  // between attempts, on NowMs()

    SoundServerWatch(std::shared_ptr<MixerBackend> mixer, std::vector<Wave*> streams, std::function<void()> onBack);

    // GUI thread. Waits on the server (a short time-out each) at most once per kRetryMs.
    void Tick();
    bool ServerGone() const { return m_gone; }

private:
    void Lost();
    // Reopens the streams waiting for it; true when none is left waiting.
    bool Reopen();

    std::shared_ptr<MixerBackend> m_mixer;
    std::vector<Wave*> m_streams;
    std::vector<bool> m_reopen;  // per stream: closed here, to be opened again
    std::function<void()> m_onBack;
    unsigned m_connections = 0;  // the mixer's connection count the streams were opened under
    bool m_gone = false;
    std::int64_t m_nextAttempt = 0;
};
