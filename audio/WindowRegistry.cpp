/*
 * Builds window functions as float vectors. The cosine-sum windows are computed on each call from
 * their coefficients. The Dolph-Chebyshev window is computed in double from Chebyshev polynomial
 * values; for sizes 512, 1024 and 2048 it is kept in tables made on first use and copied out.
 * WindowRegistry maps ids to these generators.
 */
#include "audio/WindowRegistry.h"

#include <array>
#include <cmath>

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr int kMinWindowSize = 2;

// Fills out with sum over terms of a[t] * cos(t * theta), theta stepping by 2*pi/(N-1).
template <std::size_t Terms>
bool CosineSumWindow(int size, std::vector<float>& out, const std::array<double, Terms>& a)
{
    // A size of 1 would divide by zero in the step below, so sizes under 2 fail before the output
    // is touched.
    if (size < kMinWindowSize)
        return false;
    out.assign(static_cast<std::size_t>(size), 0.0f);
    // The N-1 divisor puts both end points at theta 0 and 2*pi, making the window symmetric: for
    // Hann at size 3, step is pi and the values are 0, 1, 0.
    const float step = static_cast<float>(kTwoPi / (size - 1));
    for (int n = 0; n < size; ++n) {
        const double theta = static_cast<double>(n * step);
        double value = 0.0;
        for (std::size_t t = 0; t < Terms; ++t)
            value += a[t] * std::cos(static_cast<double>(t) * theta);
        out[static_cast<std::size_t>(n)] = static_cast<float>(value);
    }
    return true;
}

// The Dolph-Chebyshev rule, in double throughout: float arguments to the polynomial lose the end
// values of the window (0.4948 instead of 0.4976 at 2048).
void ComputeDolphChebyshev(int size, std::vector<float>& out)
{
    const double pi = 3.14159265358979323846;
    const double ratio = std::pow(10.0, kDolphChebyshevAttenuationDb / 20.0);
    const int m = size - 1;
    const int half = size / 2;
    // The ratio is 10^(60/20) = 1000; at size 2048, x0 = cosh(acosh(1000) / 2047), just above 1,
    // so the polynomial is evaluated both inside and outside [-1, 1].
    const double x0 = std::cosh(std::acosh(ratio) / (size - 1));

    std::vector<double> t(static_cast<std::size_t>(half), 0.0);
    double s = 0.0;
    for (int k = 1; k < half; ++k) {
        const double c = std::cos(pi * k / size);
        t[static_cast<std::size_t>(k)] = ChebyshevPolynomial(m, x0 * c);
        s += t[static_cast<std::size_t>(k)] * c;
    }
    // With j = 1 the sum below would equal s, so dividing by this makes the two middle elements
    // exactly 1, which is why they are set directly and the loop starts at 2.
    const double norm = ratio + 2.0 * s;

    out[static_cast<std::size_t>(half - 1)] = 1.0f;
    out[static_cast<std::size_t>(half)] = 1.0f;
    // Each j fills the mirrored pair half+j-1 and half-j, reaching out[0] and out[2*half-1]; with
    // an odd size out[size-1] is never written and keeps its 0.
    for (int j = 2; j <= half; ++j) {
        double l = 0.0;
        for (int k = 1; k < half; ++k)
            l += t[static_cast<std::size_t>(k)] * std::cos((2.0 * j - 1.0) * pi * k / size);
        const float w = static_cast<float>((ratio + 2.0 * l) / norm);
        out[static_cast<std::size_t>(half + j - 1)] = w;
        out[static_cast<std::size_t>(half - j)] = w;
    }
}

std::vector<float> MakeDolphChebyshev(int size)
{
    std::vector<float> out(static_cast<std::size_t>(size), 0.0f);
    ComputeDolphChebyshev(size, out);
    return out;
}

// Each size is made on its first use only: the larger ones cost milliseconds.
const std::vector<float>& StoredDolphChebyshev(int size)
{
    // Called only for supported sizes, so any other size here is 2048; each static is built once,
    // on the first call for its size.
    if (size == 512) {
        static const std::vector<float> w512 = MakeDolphChebyshev(512);
        return w512;
    }
    if (size == 1024) {
        static const std::vector<float> w1024 = MakeDolphChebyshev(1024);
        return w1024;
    }
    static const std::vector<float> w2048 = MakeDolphChebyshev(2048);
    return w2048;
}

} // namespace

WindowRegistry::WindowRegistry()
{
    m_generators[0] = NoWindow;
    m_generators[1] = RaisedCosineWindow;
    m_generators[5] = HannWindow;
    m_generators[2] = NoWindow;
    m_generators[4] = [this](int size, std::vector<float>& out) {
        if (!IsSupportedFftSize(size))
            m_attenuationDb = kDolphChebyshevAttenuationDb;
        return DolphChebyshevWindow(size, out);
    };
    m_generators[3] = BlackmanWindow;
    m_generators[6] = BlackmanHarrisWindow;
}

// Ids 0 and 2 are registered but fail through NoWindow; an unknown id fails before any generator
// runs.
bool WindowRegistry::MakeWindow(int id, int size, std::vector<float>& out)
{
    const auto it = m_generators.find(id);
    if (it == m_generators.end())
        return false;
    return it->second(size, out);
}

bool IsSupportedFftSize(int size)
{
    return size == 512 || size == 1024 || size == 2048;
}

bool NoWindow(int, std::vector<float>&)
{
    return false;
}

bool RaisedCosineWindow(int size, std::vector<float>& out)
{
    return CosineSumWindow<2>(size, out, {0.54, -0.40});
}

bool HannWindow(int size, std::vector<float>& out)
{
    return CosineSumWindow<2>(size, out, {0.5, -0.5});
}

bool BlackmanWindow(int size, std::vector<float>& out)
{
    return CosineSumWindow<3>(size, out, {0.42, -0.5, 0.08});
}

bool BlackmanHarrisWindow(int size, std::vector<float>& out)
{
    return CosineSumWindow<4>(size, out, {0.35875, -0.48829, 0.14128, -0.01168});
}

bool DolphChebyshevWindow(int size, std::vector<float>& out)
{
    if (size < kMinWindowSize)
        return false;
    if (IsSupportedFftSize(size)) {
        out = StoredDolphChebyshev(size);
        return true;
    }
    out.assign(static_cast<std::size_t>(size), 0.0f);
    ComputeDolphChebyshev(size, out);
    return true;
}

double ChebyshevPolynomial(int m, double x)
{
    if (x >= -1.0 && x <= 1.0)
        return std::cos(m * std::acos(x));
    // Outside [-1, 1], T_m(x) = cosh(m * acosh|x|), with acosh written as a logarithm; for m = 2,
    // x = 2 this is cosh(2 * 1.317) = 7 = 2*2*2 - 1.
    const double acoshAbs = std::log(std::fabs(x) + std::sqrt(x * x - 1.0));
    const double value = std::cosh(m * acoshAbs);
    // T_m is even or odd as m is, so an x below -1 flips the sign only for odd m.
    return (x < -1.0 && m % 2 != 0) ? -value : value;
}
