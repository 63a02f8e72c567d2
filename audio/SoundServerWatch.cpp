/*
 * Each Tick first takes over the outcomes the worker has finished. It then detects a loss from the
 * mixer's connection state and count, and at most once per kRetryMs starts a round that releases
 * broken streams and posts the probe. The answer comes back through OnAnswer, which after a loss
 * reconnects the mixer and runs onBack. Reopen then posts each waiting stream's reopen, and Settle
 * declares the server back once no stream waits. UpdateHold holds the streams while the server is
 * gone or silent, a library call is pending or a stream waits, so their closing calls go to the
 * same worker in order.
 */
#include "audio/SoundServerWatch.h"

#include "audio/Wave.h"
#include "framework/xml/LogMessage.h"
#include "platform/Clock.h"
#include "platform/MixerBackend.h"
#include "platform/SoundServerProbe.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {
constexpr const char* kGoneMessage = "The sound server is gone: sound stops until it comes back";
constexpr const char* kBackMessage = "The sound server is back: sound goes on";

SoundServerWatch::Probe ProcessSoundServerProbe()
{
    auto probe = std::make_shared<SoundServerProbe>();
    // The lambda owns the probe through the shared pointer, so a probe still running on the worker
    // keeps it alive.
    return [probe] { return probe->Answers(); };
}
} // namespace

SoundServerWatch::SoundServerWatch(std::shared_ptr<MixerBackend> mixer, std::vector<Wave*> streams,
                                   std::function<void()> onBack)
    : SoundServerWatch(std::move(mixer), std::move(streams), std::move(onBack), ProcessSoundServerProbe())
{
}

// The connection count read here is the baseline a later count is compared with; zero means the
// mixer had not connected yet, and Tick takes the count later.
SoundServerWatch::SoundServerWatch(std::shared_ptr<MixerBackend> mixer, std::vector<Wave*> streams,
                                   std::function<void()> onBack, Probe serverAnswers)
    : m_mixer(std::move(mixer)), m_streams(std::move(streams)), m_onBack(std::move(onBack)),
      m_probe(std::make_shared<Probe>(std::move(serverAnswers))), m_connections(m_mixer->ConnectionCount()),
      m_worker(std::chrono::milliseconds(Wave::kLibraryCallBoundMs))
{
}

SoundServerWatch::~SoundServerWatch()
{
    // The streams' own calls wait again from here on, bounded as ever; a reopen under way is dropped.
    for (Wave* stream : m_streams)
        stream->Hold({});
}

void SoundServerWatch::Tick()
{
    // Finished outcomes run here on the GUI thread before any state is read, so an answer or
    // reopen that just completed counts in this tick.
    m_worker.RunFinished();
    const std::int64_t now = NowMs();
    if (!m_gone) {
        // A mixer that connected only after the streams opened saw no server go.
        if (m_connections == 0)
            m_connections = m_mixer->ConnectionCount();
        // A count other than the baseline means the mixer reconnected between two ticks: opened
        // under 1, now 2, the streams belong to the old server.
        if (!m_mixer->Connected() || m_mixer->ConnectionCount() != m_connections) {
            Lost();
            m_nextAttempt = now;  // it may be back already
        }
    }
    // Only one round at a time: while a probe or its reopen is on the worker, none is posted even
    // after kRetryMs has passed.
    if (!m_roundUnderWay && now >= m_nextAttempt) {
        m_nextAttempt = now + kRetryMs;
        m_roundUnderWay = true;
        // While gone, Lost has already released every stream; otherwise only a stream whose frame
        // count stalled or that stopped being active is closed, and reopened later in this round.
        if (!m_gone) {
            for (Wave* stream : m_streams)
                if (stream->Broken())
                    PostLibraryCall(stream->Release());
        }
        auto probe = m_probe;
        m_worker.Post([this, probe] {
            const bool answers = (*probe)();
            // The returned closure is the outcome, run by RunFinished at a later Tick.
            return [this, answers] { OnAnswer(answers); };
        });
    }
    UpdateHold();
}

void SoundServerWatch::Lost()
{
    m_gone = true;
    LogMessage(kGoneMessage);
    for (Wave* stream : m_streams)
        PostLibraryCall(stream->Release());
}

void SoundServerWatch::PostLibraryCall(std::function<void()> call)
{
    // Release gives an empty function for a stream with nothing open; nothing is counted then.
    if (!call)
        return;
    // Counted before posting and uncounted in the outcome, so UpdateHold keeps holding until the
    // close has run.
    ++m_libraryCalls;
    m_worker.Post([call = std::move(call), this] {
        call();
        return [this] { --m_libraryCalls; };
    });
}

void SoundServerWatch::OnAnswer(bool answers)
{
    // Silence alone holds the streams even when no loss was seen.
    m_silent = !answers;
    if (!answers) {
        EndRound();
        return;
    }
    // The mixer connects quickly to a server that has just answered.
    if (m_gone) {
        // A failed connect leaves m_gone set; the next attempt comes kRetryMs later.
        if (!m_mixer->Connect()) {
            EndRound();
            return;
        }
        if (m_onBack)
            m_onBack();
    }
    Reopen();
}

void SoundServerWatch::Reopen()
{
    // What the program did with the streams until now is on the worker already, or waits for this.
    UpdateHold();
    std::vector<std::pair<Wave*, std::shared_ptr<Wave::Reopening>>> reopenings;
    for (Wave* stream : m_streams)
        if (auto reopening = stream->PrepareReopen())
            reopenings.emplace_back(stream, std::move(reopening));
    if (reopenings.empty()) {
        Settle();
        return;
    }
    const bool allClosed =
        std::all_of(m_streams.begin(), m_streams.end(), [](const Wave* stream) { return !stream->Stream(); });
    // Reloading ends every library session, so it is allowed only after a loss and only when no
    // stream still has one open.
    const bool mayReload = m_gone && allClosed;
    ++m_libraryCalls;
    m_worker.Post([this, reopenings, mayReload] {
        if (mayReload && !Wave::DefaultDevicesKnown())
            Wave::ReloadDevices();
        for (const auto& entry : reopenings)
            Wave::RunReopen(*entry.second);
        // Each stream takes over its new stream or its failure, then Settle decides whether the
        // server is back.
        return [this, reopenings] {
            --m_libraryCalls;
            for (const auto& entry : reopenings)
                entry.first->FinishReopen(entry.second);
            Settle();
        };
    });
}

void SoundServerWatch::Settle()
{
    const bool waiting =
        std::any_of(m_streams.begin(), m_streams.end(), [](const Wave* stream) { return stream->WaitsForReopen(); });
    // A stream whose reopen failed still waits, which keeps m_gone set and delays the back message
    // to a later round.
    if (m_gone && !waiting) {
        m_gone = false;
        m_connections = m_mixer->ConnectionCount();
        LogMessage(kBackMessage);
    }
    EndRound();
}

void SoundServerWatch::EndRound()
{
    m_roundUnderWay = false;
    UpdateHold();
}

void SoundServerWatch::UpdateHold()
{
    const bool hold = m_gone || m_silent || m_libraryCalls > 0 ||
                      std::any_of(m_streams.begin(), m_streams.end(), [](const Wave* s) { return s->WaitsForReopen(); });
    // Only a change reaches the streams; Hold with an empty function also cancels a reopen under
    // way.
    if (hold == m_held)
        return;
    m_held = hold;
    for (Wave* stream : m_streams) {
        if (hold)
            stream->Hold([this](std::function<void()> call) { PostLibraryCall(std::move(call)); });
        else
            stream->Hold({});
    }
}
