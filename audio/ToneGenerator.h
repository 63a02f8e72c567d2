#pragma once

#include <boost/function.hpp>

#include <vector>

// Generators of the sounds the output stream loops: tones, fade-outs and metronome beats.

// A periodic wave: phase in radians to a sample value.
using WaveFunction = boost::function<double(float)>;

// Fills out with `duration` ms (at most 10000) of wave at `frequency` Hz, starting at phase 0.
void ToneGenerator(float frequency, float duration, int sampleRate, std::vector<float>& out, WaveFunction wave);

// The sine of the phase.
double SineWave(float phase);

// Ramps the last n samples linearly down to 0 (the last sample becomes 0); a shorter vector is
// ramped over its whole length with the same factors.
void ApplyFadeOut(std::vector<float>& samples, int n);

// Makes a sound: (out samples, sample rate, sound duration ms, beat length ms).
using BeatSoundSource = boost::function<void(std::vector<float>&, int, float, int)>;

// One beat at `tempo` beats per minute, exactly one beat long: the source's sound of half a beat,
// faded out over its last 100 samples and cut at the beat's end, followed by silence.
// Throws boost::bad_function_call when the source is empty. GUI thread.
void RenderBeat(std::vector<float>& out, int sampleRate, int tempo, BeatSoundSource source);
