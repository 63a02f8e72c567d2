#pragma once

#include <cstddef>
#include <vector>

// Test signals made by formula, so that what a test feeds in is known exactly.
namespace test_signals {

struct Partial {
    double hz;
    double amplitude;
    double phase = 0.0;  // radians at sample 0
};

// count samples at rate (Hz) of amplitude * sin(2 pi hz t + phase).
std::vector<float> Sine(double hz, double rate, std::size_t count, double amplitude = 1.0, double phase = 0.0);

// count samples at rate of the sum of the partials, summed in double precision.
std::vector<float> SumOfPartials(const std::vector<Partial>& partials, double rate, std::size_t count);

// Partial h (from 1) at h * f0 with amplitudes[h - 1], at phase 0.
std::vector<Partial> Harmonics(double f0, const std::vector<double>& amplitudes);

// How far frequency lies above reference, in cents (negative below).
double Cents(double frequency, double reference);

} // namespace test_signals
