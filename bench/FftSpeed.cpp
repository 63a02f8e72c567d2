// Speed of the tuner's 2048-point real transform against FFTW's on the same input, timed in
// interleaved rounds so that both see the same machine state. Prints the build type and flags the
// transform was compiled with, the median time of one transform for each and, last, their ratio
// beside the goal. The goal holds for the build the program ships (scripts/build); the machine's
// other work moves the figures, so run it a few times.
//
//   fft_speed [--rounds R]

#include "audio/FftAnalyser.h"

#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kSize = 2048;
constexpr int kCallsPerRound = 200;
constexpr double kGoalRatio = 2.0;  // at most this many times FFTW's time
constexpr int kFftwPlans = 4;
constexpr int kRoundsPerPlan = 50;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename F>
double MicrosPerCall(F&& transform)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCallsPerRound; ++i)
        transform();
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(stop - start).count() / kCallsPerRound;
}

// FFTW picks its plan by timing candidates, which the machine's other work can mislead into a
// slower one: of a few plans made afresh, the one with the fastest round is the yardstick.
fftwf_plan FastestFftwPlan(float* in, fftwf_complex* out)
{
    fftwf_plan fastest = nullptr;
    double fastestMicros = 0.0;
    for (int p = 0; p < kFftwPlans; ++p) {
        fftwf_forget_wisdom();
        fftwf_plan plan = fftwf_plan_dft_r2c_1d(kSize, in, out, FFTW_MEASURE);
        double micros = MicrosPerCall([&] { fftwf_execute(plan); });
        for (int r = 1; r < kRoundsPerPlan; ++r)
            micros = std::min(micros, MicrosPerCall([&] { fftwf_execute(plan); }));
        if (!fastest || micros < fastestMicros) {
            if (fastest)
                fftwf_destroy_plan(fastest);
            fastest = plan;
            fastestMicros = micros;
        } else {
            fftwf_destroy_plan(plan);
        }
    }
    return fastest;
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 200;
    if (argc == 3 && !std::strcmp(argv[1], "--rounds"))
        rounds = std::max(1, std::atoi(argv[2]));

    std::printf("fft_speed: the transform built %s with \"%s\"\n", TUNER_FFT_BUILD_TYPE, TUNER_FFT_FLAGS);

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> samples(kSize);
    for (float& v : samples)
        v = dist(rng);

    // The bare transform: no window, no estimate, so the samples stay as they are.
    FftAnalyser ours;
    if (!ours.SetupTransform(kSize, true, false, 0, 2)) {
        std::fprintf(stderr, "fft_speed: set-up refused\n");
        return 1;
    }
    std::vector<Complex> spectrum(kSize);

    float* in = fftwf_alloc_real(kSize);
    fftwf_complex* out = fftwf_alloc_complex(kSize / 2 + 1);
    fftwf_plan plan = FastestFftwPlan(in, out);  // planning overwrites the input
    std::copy(samples.begin(), samples.end(), in);

    // Both must agree before their speeds mean anything.
    ours.TransformReal(samples, spectrum);
    fftwf_execute(plan);
    double worst = 0.0;
    for (int k = 0; k < kSize / 2; ++k)
        worst = std::max(worst, std::hypot(static_cast<double>(spectrum[k].Re()) - out[k][0],
                                           static_cast<double>(spectrum[k].Im()) - out[k][1]));
    std::printf("fft_speed: largest difference from FFTW %.2e\n", worst);

    std::vector<double> oursMicros, fftwMicros;
    for (int r = 0; r < rounds; ++r) {
        oursMicros.push_back(MicrosPerCall([&] { ours.TransformReal(samples, spectrum); }));
        fftwMicros.push_back(MicrosPerCall([&] { fftwf_execute(plan); }));
    }
    const double oursMedian = Median(oursMicros);
    const double fftwMedian = Median(fftwMicros);
    std::printf("fft_speed: ours %.3f us, fftw %.3f us per %d-point real transform (median of %d rounds)\n", oursMedian,
                fftwMedian, kSize, rounds);

    // The fastest round of each is what the machine's other work disturbs least.
    const double oursFastest = *std::min_element(oursMicros.begin(), oursMicros.end());
    const double fftwFastest = *std::min_element(fftwMicros.begin(), fftwMicros.end());
    std::printf("fft_speed: fastest rounds: ours %.3f us, fftw %.3f us, ratio %.2f (goal %.0f or less)\n",
                oursFastest, fftwFastest, oursFastest / fftwFastest, kGoalRatio);

    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
    std::printf("fft_speed: ratio_vs_fftw=%.2f (goal %.0f or less, built %s)\n", oursMedian / fftwMedian, kGoalRatio,
                TUNER_FFT_BUILD_TYPE);
    return 0;
}
