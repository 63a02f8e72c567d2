#pragma once

#include <memory>

class PulseConnection;

// Asks whether the sound server answers: over a connection of its own, kept between questions, a
// round trip that must come back within PulseConnection's short time-out. A server that is gone
// refuses at once; one that is stopped (or too busy to answer) is given that time-out.
// One thread at a time, which may be any thread.
class SoundServerProbe {
public:
    SoundServerProbe();
    ~SoundServerProbe();
    SoundServerProbe(const SoundServerProbe&) = delete;
    SoundServerProbe& operator=(const SoundServerProbe&) = delete;

    bool Answers();

private:
    std::unique_ptr<PulseConnection> m_connection;
};
