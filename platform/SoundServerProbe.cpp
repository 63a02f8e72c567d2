#include "platform/SoundServerProbe.h"

#include "platform/PulseConnection.h"

namespace {

constexpr const char* kClientName = "quoril Tuner watch";

void IgnoreServerInfo(pa_context*, const pa_server_info*, void*) {}

} // namespace

SoundServerProbe::SoundServerProbe() : m_connection(std::make_unique<PulseConnection>(kClientName)) {}

SoundServerProbe::~SoundServerProbe() = default;

bool SoundServerProbe::Answers()
{
    if (!m_connection->Connect())
        return false;
    if (m_connection->Wait(pa_context_get_server_info(m_connection->Context(), &IgnoreServerInfo, nullptr)))
        return true;
    // A connection that missed an answer may get it late, out of turn: the next question starts afresh.
    m_connection->Disconnect();
    return false;
}
