#pragma once

#include <cstddef>
#include <vector>

// Reading what the rig's monitors recorded. The path from a stream to a monitor carries float32
// unchanged, so comparisons are sample for sample. A client that falls behind (a loaded machine)
// leaves a stretch of exact zeros in the sink and then goes on where it stopped; these helpers
// treat such a stretch as a pause, not as a change of the sound.
namespace heard {

constexpr float kSampleTolerance = 1e-4f;

// The first sample that is not exactly zero; samples.size() when all are.
std::size_t Onset(const std::vector<float>& samples);

// The samples from `from` on, with every run of at least eight exact zeros taken out.
std::vector<float> WithoutPauses(const std::vector<float>& samples, std::size_t from = 0);

// Where `part` appears in `whole`, sample for sample; whole.size() when nowhere.
std::size_t Find(const std::vector<float>& whole, const std::vector<float>& part);

// How a recording of a looped sound follows the loop, sample for sample, from any phase. A break is
// a place where it stops following and picks up elsewhere. A loaded machine may drop a few samples
// now and then (a player or the recorder falling behind); a wrong loop breaks every repetition.
struct LoopMatch {
    std::size_t breaks = 0;
    std::size_t longestRunStart = 0;  // in the recording
    std::size_t longestRun = 0;       // samples
};
LoopMatch MatchLoop(const std::vector<float>& recording, const std::vector<float>& loop);

} // namespace heard
