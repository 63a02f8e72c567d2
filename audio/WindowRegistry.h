#pragma once

#include <functional>
#include <map>
#include <vector>

// Window functions by id, built once when an analyser is set up. Each generator resizes its output
// to N values and fills it, or returns false and leaves the output untouched (no window, or a size
// below 2).
//   0, 2  no window
//   1     raised cosine 0.54 - 0.40 cos
//   3     Blackman
//   4     Dolph-Chebyshev, 60 dB side lobes (the analyser's window)
//   5     Hann
//   6     Blackman-Harris
class WindowRegistry {
public:
    using Generator = std::function<bool(int size, std::vector<float>& out)>;

    WindowRegistry();
    WindowRegistry(const WindowRegistry&) = delete;
    WindowRegistry& operator=(const WindowRegistry&) = delete;

    // False, output untouched, for an id that is not registered.
    bool MakeWindow(int id, int size, std::vector<float>& out);

    float AttenuationDb() const { return m_attenuationDb; }

private:
    std::map<int, Generator> m_generators;
    float m_attenuationDb = 0.0f;
};

bool NoWindow(int size, std::vector<float>& out);
bool RaisedCosineWindow(int size, std::vector<float>& out);
bool HannWindow(int size, std::vector<float>& out);
bool BlackmanWindow(int size, std::vector<float>& out);
bool BlackmanHarrisWindow(int size, std::vector<float>& out);
// Symmetric about the point between elements N/2-1 and N/2, where it is 1.0. Sizes 512, 1024 and
// 2048 come from tables computed once per process. With an odd size the last element stays 0.
bool DolphChebyshevWindow(int size, std::vector<float>& out);

// Side-lobe attenuation of the Dolph-Chebyshev window.
constexpr float kDolphChebyshevAttenuationDb = 60.0f;

// True for the sizes with stored Dolph-Chebyshev tables: 512, 1024 and 2048.
bool IsSupportedFftSize(int size);

// T_m(x), the Chebyshev polynomial of the first kind, for any real x.
double ChebyshevPolynomial(int m, double x);
