#pragma once

#include <string>
#include <vector>

// Sound files read through libsndfile into mono float samples at a wanted rate, and the
// resampler that also fits sample vectors to pixel widths.

// Reads path into out as mono at rate (Hz), at most maxMs milliseconds long. Frames with several
// channels keep the sample of the largest magnitude. A file that does not open, or whose rate
// (1000 to 768000 Hz) or channel count (1 to 64) is out of range, leaves out as it was, the latter
// with a logged reason; otherwise out holds only the file's sound. Only the frames the wanted length
// needs are read, whatever length the header claims.
void LoadSoundFile(const std::string& path, std::vector<float>& out, float maxMs, int rate);

// The same with the argument order of a beat's sound source.
void LoadSoundFileAtRate(const std::string& path, std::vector<float>& out, int rate, float maxMs);

using CombineSamples = float (*)(float, float);

// Spreads source over destination (whose length is the target length): each source sample i goes
// to the index nearest i × (destination length - 1) / source length and is combined with what is
// there; indices skipped between two mapped ones are filled, linearly when interpolate is set,
// else with the later value. Equal lengths copy. Destination samples after the last mapped index
// keep their values. Returns destination.
std::vector<float>& ResampleInto(const std::vector<float>& source, std::vector<float>& destination,
                                 CombineSamples combine, bool interpolate);

// a when |a| > |b|, else b (b wins ties and comparisons with not-a-number).
float LargerMagnitude(float a, float b);
