#include "audio/SoundServerWatch.h"

#include "audio/Wave.h"
#include "framework/xml/LogMessage.h"
#include "platform/Clock.h"
#include "platform/MixerBackend.h"

#include <algorithm>
#include <utility>

namespace {
constexpr const char* kGoneMessage = "The sound server is gone: sound stops until it comes back";
constexpr const char* kBackMessage = "The sound server is back: sound goes on";
} // namespace

SoundServerWatch::SoundServerWatch(std::shared_ptr<MixerBackend> mixer, std::vector<Wave*> streams,
                                   std::function<void()> onBack)
    : m_mixer(std::move(mixer)), m_streams(std::move(streams)), m_reopen(m_streams.size(), false),
      m_onBack(std::move(onBack)), m_connections(m_mixer->ConnectionCount())
{
}

void SoundServerWatch::Tick()
{
    const std::int64_t now = NowMs();
    if (!m_gone) {
        // A mixer that connected only after the streams opened saw no server go.
        if (m_connections == 0)
            m_connections = m_mixer->ConnectionCount();
        if (!m_mixer->Connected() || m_mixer->ConnectionCount() != m_connections) {
            Lost();
            m_nextAttempt = now;  // it may be back already
        }
    }
    if (now < m_nextAttempt)
        return;
    m_nextAttempt = now + kRetryMs;
    if (!m_gone) {
        for (std::size_t i = 0; i < m_streams.size(); ++i) {
            if (m_streams[i]->Broken()) {
                m_streams[i]->Suspend();
                m_reopen[i] = true;
            }
        }
        Reopen();
        return;
    }
    if (!m_mixer->Connect())
        return;
    if (m_onBack)
        m_onBack();
    const bool allClosed =
        std::all_of(m_streams.begin(), m_streams.end(), [](const Wave* stream) { return !stream->Stream(); });
    if (allClosed && !Wave::DefaultDevicesKnown())
        Wave::ReloadDevices();
    if (!Reopen())
        return;
    m_gone = false;
    m_connections = m_mixer->ConnectionCount();
    LogMessage(kBackMessage);
}

void SoundServerWatch::Lost()
{
    m_gone = true;
    LogMessage(kGoneMessage);
    for (std::size_t i = 0; i < m_streams.size(); ++i) {
        m_streams[i]->Suspend();
        m_reopen[i] = true;
    }
}

bool SoundServerWatch::Reopen()
{
    bool done = true;
    for (std::size_t i = 0; i < m_streams.size(); ++i) {
        if (m_reopen[i])
            m_reopen[i] = m_streams[i]->Resume() != paNoError;
        done = done && !m_reopen[i];
    }
    return done;
}
