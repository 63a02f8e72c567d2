#include "platform/PulseConnection.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

namespace {
// Real time, not the program's clock: a fake clock in a test must not stop a time-out.
constexpr std::chrono::milliseconds kServerTimeout{1000};
} // namespace

PulseConnection::PulseConnection(const char* clientName) : m_clientName(clientName), m_loop(pa_mainloop_new()) {}

PulseConnection::~PulseConnection()
{
    Disconnect();
    if (m_loop)
        pa_mainloop_free(m_loop);
}

bool PulseConnection::Connected() const
{
    return m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

void PulseConnection::Disconnect()
{
    m_silent = false;
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    m_changedFacilities = 0;
}

template <class Done>
bool PulseConnection::RunUntil(Done done)
{
    // A server that let a wait run out is given no time until it answers again: each wait of a
    // hung server would otherwise hold the caller for the whole time-out. What has arrived is
    // still taken, once.
    const auto deadline = std::chrono::steady_clock::now() + (m_silent ? std::chrono::milliseconds(0) : kServerTimeout);
    bool looked = false;
    while (!done()) {
        if (!m_context)
            return Fail("not connected to the sound server");
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
            return Fail(ServerError("the sound server connection ended"));
        const auto left = std::max<std::int64_t>(
            0, std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left == 0 && looked) {
            m_silent = true;
            return Fail("the sound server did not answer in time");
        }
        looked = true;
        if (pa_mainloop_prepare(m_loop, static_cast<int>(left)) < 0 || pa_mainloop_poll(m_loop) < 0 ||
            pa_mainloop_dispatch(m_loop) < 0)
            return Fail("the sound server's main loop failed");
    }
    m_silent = false;
    return true;
}

bool PulseConnection::Wait(pa_operation* operation)
{
    if (!operation)
        return Fail(ServerError("the sound server refused the request"));
    const bool finished = RunUntil([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
    if (!finished)
        pa_operation_cancel(operation);  // its callback must not run later on a dead query
    const bool done = finished && pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    if (finished && !done)
        return Fail("the request was cancelled");
    return done;
}

void PulseConnection::OnEvent(pa_context*, pa_subscription_event_type_t type, std::uint32_t, void* userdata)
{
    // Only noted here: the owner's handlers run later, never inside the library's dispatch.
    static_cast<PulseConnection*>(userdata)->m_changedFacilities |= 1u << (type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK);
}

bool PulseConnection::Connect()
{
    if (Connected())
        return true;
    Disconnect();
    if (!m_loop)
        return Fail("no main loop for the sound server");
    m_context = pa_context_new(pa_mainloop_get_api(m_loop), m_clientName.c_str());
    if (!m_context)
        return Fail("no connection to the sound server could be made");
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        Fail(ServerError("no sound server"));
        Disconnect();
        return false;
    }
    if (!RunUntil([this] { return pa_context_get_state(m_context) == PA_CONTEXT_READY; })) {
        Disconnect();
        return false;
    }
    pa_context_set_subscribe_callback(m_context, &PulseConnection::OnEvent, this);
    const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                                                          PA_SUBSCRIPTION_MASK_SERVER);
    if (!Wait(pa_context_subscribe(m_context, mask, nullptr, nullptr))) {
        Disconnect();
        return false;
    }
    // What changed while no connection was up went unseen.
    if (++m_connections > 1)
        m_changedFacilities = ~0u;
    return true;
}

bool PulseConnection::Pump(int maxDispatches)
{
    if (!m_context)
        return false;
    for (int i = 0; i < maxDispatches && pa_mainloop_iterate(m_loop, 0, nullptr) > 0; ++i) {
        // Whatever came (a late answer to a wait given up, a notice) says the server answers again.
        m_silent = false;
    }
    if (!Connected()) {
        Disconnect();
        return false;
    }
    return true;
}

unsigned PulseConnection::TakeChangedFacilities()
{
    return std::exchange(m_changedFacilities, 0);
}

bool PulseConnection::Fail(std::string why)
{
    m_error = std::move(why);
    return false;
}

std::string PulseConnection::ServerError(const std::string& what) const
{
    return m_context ? what + ": " + pa_strerror(pa_context_errno(m_context)) : what;
}
