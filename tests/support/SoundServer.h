#pragma once

// The rig's sound server stopped under the program and started again with the same devices, the
// way a desktop's server goes away and comes back, or frozen and let go on, as one that hangs.
// Every test that does this goes through here, so that one place says how (scripts/rig
// --restart-audio starts it again, --freeze-audio and --thaw-audio stop and continue its process).
namespace rig {

bool SoundServerAnswers();
// True once the server no longer answers.
bool StopSoundServer();
// True once it answers again.
bool StartSoundServer();

// The server's process stopped where it stands (SIGSTOP), as a server that hangs: connections stay
// up and get no answer. True once it is stopped. Don't ask it anything then (pactl would wait).
bool FreezeSoundServer();
// Lets it go on; true once it answers again.
bool ThawSoundServer();

// The server frozen for as long as this lives, or until Thaw, so that a failing test leaves it
// running for the others.
class FrozenSoundServer {
public:
    FrozenSoundServer() : m_frozen(FreezeSoundServer()) {}
    ~FrozenSoundServer() { Thaw(); }
    FrozenSoundServer(const FrozenSoundServer&) = delete;
    FrozenSoundServer& operator=(const FrozenSoundServer&) = delete;

    bool Frozen() const { return m_frozen; }
    // True once it answers again (at once when it was not frozen here).
    bool Thaw()
    {
        const bool answers = !m_frozen || ThawSoundServer();
        m_frozen = false;
        return answers;
    }

private:
    bool m_frozen;
};

} // namespace rig
