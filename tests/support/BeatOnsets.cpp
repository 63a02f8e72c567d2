/*
 * Onsets scans a recording once for sounds that follow silence, Spacing turns those sample indices
 * into intervals, and SplitAtTempoChange counts the intervals against the old and new beat lengths
 * using Near.
 */
#include "tests/support/BeatOnsets.h"

namespace beats {

std::vector<std::size_t> Onsets(const std::vector<float>& recording, std::size_t gap)
{
    std::vector<std::size_t> onsets;
    std::size_t zeros = 0;
    for (std::size_t i = 0; i < recording.size(); ++i) {
        if (recording[i] != 0.0f) {
            // Leading zeros count as silence, but a sound at index 0 is never an onset, because
            // zeros is still 0 there.
            if (zeros >= gap)
                onsets.push_back(i);
            zeros = 0;
        } else {
            ++zeros;
        }
    }
    return onsets;
}

std::vector<std::size_t> Spacing(const std::vector<std::size_t>& onsets)
{
    std::vector<std::size_t> spacing;
    // Fewer than two onsets gives an empty spacing.
    for (std::size_t i = 1; i < onsets.size(); ++i)
        spacing.push_back(onsets[i] - onsets[i - 1]);
    return spacing;
}

bool Near(std::size_t value, std::size_t wanted, std::size_t tolerance)
{
    // Adding on both sides avoids unsigned subtraction, which would wrap when wanted is below
    // tolerance; for example, Near(11024, 11025) is true.
    return value + tolerance >= wanted && value <= wanted + tolerance;
}

TempoChange SplitAtTempoChange(const std::vector<std::size_t>& spacing, std::size_t oldBeat, std::size_t newBeat)
{
    TempoChange change;
    while (change.before < spacing.size() && Near(spacing[change.before], oldBeat))
        ++change.before;
    // Skips the interval at change.before, the one across the restart, and counts every later one;
    // for example, {100,100,57,200,201,150} with old 100 and new 200 gives before 2, after 3,
    // irregular 1.
    for (std::size_t i = change.before + 1; i < spacing.size(); ++i, ++change.after)
        if (!Near(spacing[i], newBeat))
            ++change.irregular;
    return change;
}

} // namespace beats
