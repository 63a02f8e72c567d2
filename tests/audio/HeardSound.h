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

} // namespace heard
