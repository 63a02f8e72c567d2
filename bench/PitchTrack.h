#pragma once

#include <functional>
#include <vector>

namespace bench {

// One reading of the tuner: what it showed at a poll.
struct Poll {
    double time;       // seconds since the first sample
    double frequency;  // Hz; 0 while nothing has been read
};

// Runs mono samples at 44100 Hz through a pitch tracker and returns its reading at every poll.
using PitchTracker = std::function<std::vector<Poll>(const std::vector<float>& samples)>;

}  // namespace bench
