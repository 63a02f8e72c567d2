#pragma once

#include "bench/PitchTrack.h"

namespace bench {

// The tuner's own road: the capture chain's 512-frame buffers, the analysis engine polled every 0.05 s.
PitchTracker EngineTracker();

}  // namespace bench
