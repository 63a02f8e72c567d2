/*
 * Helpers for reading monitor recordings: Onset finds where sound begins, WithoutPauses removes
 * the long runs of exact zeros a stalled client leaves, and MatchLoop, built on Find, measures how
 * closely a recording follows a looped sound. MatchLoop places each stretch of the recording by
 * searching for an eight-sample probe in two copies of the loop. It then follows the loop sample
 * by sample from that phase until the recording diverges, and counts each divergence as a break.
 */
#include "tests/audio/HeardSound.h"

#include <cmath>

namespace heard {

namespace {

// A sine passes exactly zero at most once in a row; a stalled client leaves far longer runs.
constexpr std::size_t kPauseRun = 8;
// Samples that place a stretch of the recording in the loop.
constexpr std::size_t kProbe = 8;
// Past this many breaks the recording is not the loop at all; stop looking.
constexpr std::size_t kGiveUpBreaks = 64;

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
        // A run shorter than kPauseRun is kept as part of the sound. A run of eight or more zeros
        // is dropped whole.
        if (zeros < kPauseRun)
            kept.insert(kept.end(), samples.begin() + static_cast<long>(i), samples.begin() + static_cast<long>(i + zeros));
        i += zeros;
        // The run stopped at a non-zero sample or at the end. A non-zero sample is always kept,
        // and i steps past it so the next round starts counting a fresh run.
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

LoopMatch MatchLoop(const std::vector<float>& recording, const std::vector<float>& loop)
{
    LoopMatch match;
    if (loop.empty())
        return match;
    // Doubling the loop lets a probe that straddles the loop's end still be found, for example one
    // made of the last three samples of the loop followed by its first five.
    std::vector<float> twoLoops = loop;
    twoLoops.insert(twoLoops.end(), loop.begin(), loop.end());
    std::size_t i = 0;
    while (i + kProbe <= recording.size() && match.breaks <= kGiveUpBreaks) {
        const std::vector<float> probe(recording.begin() + static_cast<long>(i),
                                       recording.begin() + static_cast<long>(i + kProbe));
        const std::size_t phase = Find(twoLoops, probe);
        // In the doubled loop, any match at or past loop.size() also matches loop.size() samples
        // earlier. So Find returns such a phase only when the probe is nowhere in the loop, and
        // the probe then slides one sample.
        if (phase >= loop.size()) {
            ++match.breaks;
            ++i;
            continue;
        }
        std::size_t end = i;
        // Follows the loop from the matched phase, wrapping with the modulo. The run lasts at
        // least kProbe samples, because those samples already matched.
        while (end < recording.size() && std::fabs(recording[end] - loop[(phase + end - i) % loop.size()]) < kSampleTolerance)
            ++end;
        if (end - i > match.longestRun) {
            match.longestRun = end - i;
            match.longestRunStart = i;
        }
        // A run that reaches the end of the recording is not counted as a break.
        if (end < recording.size())
            ++match.breaks;
        i = end;
    }
    return match;
}

} // namespace heard
