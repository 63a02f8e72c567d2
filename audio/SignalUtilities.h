#pragma once

// Small numeric routines beside the FFT.

// One more than the index of the first sample after the start that lies within tolerance of 0 on a
// rising slope of sin(2*pi*frequency*i/rate), searched below limit; 0 when none does. The reference
// tone repeats the first (result - 1) samples.
int FindSineLoopPoint(float frequencyHz, int sampleRate, float tolerance, int limit);

// The first 2^i, i = 0 .. count-1, above value; 0 when none is.
int NextPowerOfTwoAbove(int value, int count);
// The fractional part f of a/b, folded to 1 - f above one half; 1 when b is 0.
float DistanceToNearestWhole(int a, int b);
void SubtractInPlace(float* a, const float* b, int count);
// Four Newton steps from (x + 1) / 2.
float NewtonSquareRoot(float x);
// ln(x + sqrt(x*x - 1)); x at least 1.
float AreaCosh(float x);
