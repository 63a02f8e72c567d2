#include "tests/audio/HeardSound.h"

#include <cmath>

namespace heard {

namespace {

// A sine passes exactly zero at most once in a row; a stalled client leaves far longer runs.
constexpr std::size_t kPauseRun = 8;

} // namespace

std::size_t Onset(const std::vector<float>& samples)
{
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (samples[i] != 0.0f)
            return i;
    return samples.size();
}

std::vector<float> WithoutPauses(const std::vector<float>& samples, std::size_t from)
{
    std::vector<float> kept;
    std::size_t i = from;
    while (i < samples.size()) {
        std::size_t zeros = 0;
        while (i + zeros < samples.size() && samples[i + zeros] == 0.0f)
            ++zeros;
        if (zeros < kPauseRun)
            kept.insert(kept.end(), samples.begin() + static_cast<long>(i), samples.begin() + static_cast<long>(i + zeros));
        i += zeros;
        if (i < samples.size())
            kept.push_back(samples[i++]);
    }
    return kept;
}

std::size_t Find(const std::vector<float>& whole, const std::vector<float>& part)
{
    for (std::size_t at = 0; at + part.size() <= whole.size(); ++at) {
        std::size_t i = 0;
        while (i < part.size() && std::fabs(whole[at + i] - part[i]) < kSampleTolerance)
            ++i;
        if (i == part.size())
            return at;
    }
    return whole.size();
}

} // namespace heard
