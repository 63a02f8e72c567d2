#pragma once

// The rig's sound server stopped under the program and started again with the same devices, the
// way a desktop's server goes away and comes back. Every test that does this goes through here,
// so that one place says how (scripts/rig --restart-audio starts it again).
namespace rig {

bool SoundServerAnswers();
// True once the server no longer answers.
bool StopSoundServer();
// True once it answers again.
bool StartSoundServer();

} // namespace rig
