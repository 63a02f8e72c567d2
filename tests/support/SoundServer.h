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

} // namespace rig
