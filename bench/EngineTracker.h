#pragma once

#include "bench/PitchTrack.h"

#include <functional>
#include <vector>

namespace bench {

// The tuner's own road: the capture chain's 512-frame buffers, the analysis engine polled every 0.05 s.
PitchTracker EngineTracker();

// Runs mono samples at 44100 Hz down that road; at every poll, onPoll gets the time (seconds since
// the first sample) and the reading the engine gave (Hz), while the engine still holds what it read.
void FeedEngine(const std::vector<float>& samples, const std::function<void(double time, float shown)>& onPoll);

}  // namespace bench
