#pragma once

#include <cstddef>
#include <vector>

// Finding the beats of a metronome in what the speakers' monitor recorded: the rig carries the
// samples unchanged, so a beat starts at the first sample that is not exactly zero after a run of
// silence.
namespace beats {

// Silence before a beat's sound. A tone fills half a beat, so at 240 bpm or slower (beats of 11025
// samples or more) the silence after each beat is far longer.
constexpr std::size_t kGapBeforeOnset = 1000;

// The samples where a sound starts after at least `gap` exact zeros.
std::vector<std::size_t> Onsets(const std::vector<float>& recording, std::size_t gap = kGapBeforeOnset);
// The distances between neighbouring onsets.
std::vector<std::size_t> Spacing(const std::vector<std::size_t>& onsets);
// Within `tolerance` samples of wanted.
bool Near(std::size_t value, std::size_t wanted, std::size_t tolerance = 1);

// Beat spacing across a change of tempo: intervals of the old beat, then one arbitrary interval
// across the restart, then the new beat's intervals.
struct TempoChange {
    std::size_t before = 0;     // old-beat intervals before the first that is not
    std::size_t after = 0;      // intervals after the one across the restart
    std::size_t irregular = 0;  // of those, the ones not of the new beat
};
TempoChange SplitAtTempoChange(const std::vector<std::size_t>& spacing, std::size_t oldBeat, std::size_t newBeat);

} // namespace beats
