#pragma once

#include <pulse/pulseaudio.h>

#include <cstdint>
#include <string>

// One connection to the sound server with a main loop of its own: made on demand, and again after
// the server went away. Every wait ends within a short time-out; once one has run out, the waits
// that follow take only what has arrived, until the server answers again (a wait, or a pump,
// gets something), so that a hung server holds the caller once, not at every call. Subscribed to changes of sinks,
// sources and the server; the changed facilities are only noted here, for the owner to collect.
// The latest failure is kept as a short text. GUI thread only.
class PulseConnection {
public:
    explicit PulseConnection(const char* clientName);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // True when connected, already or now.
    bool Connect();
    bool Connected() const;
    // How many connections were made; the subscription's changes since the latest one include
    // every facility when it replaced an earlier connection.
    unsigned ConnectionCount() const { return m_connections; }
    void Disconnect();
    pa_context* Context() const { return m_context; }  // null while disconnected

    // Runs the main loop until the operation (whose reference this takes) finishes; false when it
    // failed, was cancelled or the time-out passed (at once while the server is silent).
    bool Wait(pa_operation* operation);

    // Dispatches at most maxDispatches of the events that arrived, never waiting. Drops the
    // connection when it was lost (the next Connect makes a new one) and returns false.
    bool Pump(int maxDispatches);
    // The facilities (bit 1 << PA_SUBSCRIPTION_EVENT_*) changed since the last call.
    unsigned TakeChangedFacilities();

    // Keeps why and returns false.
    bool Fail(std::string why);
    // what, with the library's text of the connection's last error when there is a connection.
    std::string ServerError(const std::string& what) const;
    const std::string& Error() const { return m_error; }

private:
    template <class Done>
    bool RunUntil(Done done);
    static void OnEvent(pa_context*, pa_subscription_event_type_t type, std::uint32_t, void* userdata);

    std::string m_clientName;
    pa_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    unsigned m_changedFacilities = 0;  // bit per subscription facility with unreported changes
    unsigned m_connections = 0;
    bool m_silent = false;  // a wait ran out, and nothing has come since
    std::string m_error;
};
