/*
 * Builds test signals by formula. Sine makes one partial and hands it to SumOfPartials.
 * SumOfPartials evaluates each partial's sine at time i / rate in double, then narrows the sum to
 * float once per sample. Harmonics builds the partial list, and Cents compares two frequencies on
 * a log scale.
 */
#include "tests/support/TestSignals.h"

#include <cmath>

namespace test_signals {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

std::vector<float> Sine(double hz, double rate, std::size_t count, double amplitude, double phase)
{
    return SumOfPartials({{hz, amplitude, phase}}, rate, count);
}

std::vector<float> SumOfPartials(const std::vector<Partial>& partials, double rate, std::size_t count)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        double v = 0.0;
        for (const Partial& p : partials)
            v += p.amplitude * std::sin(2.0 * kPi * p.hz * static_cast<double>(i) / rate + p.phase);
        samples[i] = static_cast<float>(v);
    }
    return samples;
}

std::vector<Partial> Harmonics(double f0, const std::vector<double>& amplitudes)
{
    std::vector<Partial> partials;
    for (std::size_t h = 0; h < amplitudes.size(); ++h)
        partials.push_back({f0 * static_cast<double>(h + 1), amplitudes[h]});
    return partials;
}

double Cents(double frequency, double reference)
{
    return 1200.0 * std::log2(frequency / reference);
}

} // namespace test_signals
