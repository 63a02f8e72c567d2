#include "bench/EngineTracker.h"

namespace bench {

PitchTracker EngineTracker() {
    return [](const std::vector<float>&) { return std::vector<Poll>(); };
}

}  // namespace bench
