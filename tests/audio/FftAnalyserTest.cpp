/*
 * Tests FftAnalyser's transforms against a naive double-precision DFT, and its frequency estimator
 * on tones generated at 11025 Hz. SetupTransform prepares a bare transform, whose entry points
 * return -1 because they make no estimate. Setup also prepares the window and the kernels;
 * afterwards Process replaces a 2048-sample window by its windowed magnitudes and returns a
 * frequency in Hz. Other cases check that bad sizes are refused and that input is left untouched
 * before set-up or at a wrong size. They also check the stored kernel set, and that Process
 * allocates nothing once set up.
 */
#include "audio/FftAnalyser.h"

#include "audio/WindowRegistry.h"
#include "tests/audio/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <thread>

namespace {

using test_signals::Sine;
using Dft = std::vector<std::complex<double>>;

// Reference O(n²) DFT in double. Reducing k·t modulo n keeps each twiddle angle within one turn,
// so large products lose no precision.
Dft NaiveDft(const std::vector<std::complex<double>>& x)
{
    const std::size_t n = x.size();
    Dft out(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0.0;
        for (std::size_t t = 0; t < n; ++t)
            sum += x[t] * std::polar(1.0, -2.0 * M_PI * static_cast<double>((k * t) % n) / static_cast<double>(n));
        out[k] = sum;
    }
    return out;
}

std::vector<float> RandomSamples(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(static_cast<std::size_t>(count));
    for (float& x : v)
        x = dist(rng);
    return v;
}

// Largest complex distance over the first count bins, with the float results compared in double.
double MaxError(const std::vector<Complex>& got, const Dft& want, std::size_t count)
{
    double worst = 0.0;
    for (std::size_t k = 0; k < count; ++k)
        worst = std::max(worst, std::abs(std::complex<double>(got[k].Re(), got[k].Im()) - want[k]));
    return worst;
}

// The rate at which every tone here is generated, matching the rate passed to Setup.
constexpr double kRate = 11025.0;

} // namespace

TEST(FftAnalyser, ComplexTransformMatchesANaiveDft)
{
    for (int n : {2, 4, 8, 64, 1024}) {
        SCOPED_TRACE(n);
        const std::vector<float> re = RandomSamples(n, 1), im = RandomSamples(n, 2);
        std::vector<Complex> data;
        std::vector<std::complex<double>> reference;
        for (int i = 0; i < n; ++i) {
            data.emplace_back(re[i], im[i]);
            reference.emplace_back(re[i], im[i]);
        }
        FftAnalyser fft;
        ASSERT_TRUE(fft.SetupTransform(n, false, false, 0, 2));
        EXPECT_FLOAT_EQ(fft.TransformComplex(data), -1.0f) << "no estimate from a bare transform";
        // The tolerance grows with n, allowing 0.02 at 1024, because float rounding builds up over
        // longer sums.
        EXPECT_LT(MaxError(data, NaiveDft(reference), n), 2e-5 * n);
    }
}

TEST(FftAnalyser, RealTransformMatchesANaiveDftExceptTheNyquistElement)
{
    // From the smallest, through the smallest packed four groups at a time, to odd and even stage counts.
    for (int size : {4, 16, 32, 64, 1024, 2048}) {
        SCOPED_TRACE(size);
        std::vector<float> samples = RandomSamples(size, 3);
        const Dft reference = NaiveDft(std::vector<std::complex<double>>(samples.begin(), samples.end()));
        FftAnalyser fft;
        ASSERT_TRUE(fft.SetupTransform(size, true, false, 0, 2));
        std::vector<Complex> spectrum;
        EXPECT_FLOAT_EQ(fft.TransformReal(samples, spectrum), -1.0f);
        // The real transform writes all size elements, so each bin can be compared with the full
        // DFT of the same samples. The upper half therefore holds the conjugates of the lower
        // half, as it does for any real input.
        ASSERT_EQ(spectrum.size(), static_cast<std::size_t>(size));
        const int half = size / 2;
        for (int k = 0; k < size; ++k) {
            // This element is skipped here and checked separately after the loop.
            if (k == half)
                continue;
            SCOPED_TRACE(k);
            EXPECT_NEAR(spectrum[k].Re(), reference[k].real(), 2e-5 * size);
            EXPECT_NEAR(spectrum[k].Im(), reference[k].imag(), 2e-5 * size);
        }
        // The element at half the rate repeats the real part of the one below it.
        EXPECT_FLOAT_EQ(spectrum[half].Re(), spectrum[half - 1].Re());
        EXPECT_FLOAT_EQ(spectrum[half].Im(), 0.0f);
    }
}

TEST(FftAnalyser, ConstantAndBinCentredCosine)
{
    const int size = 2048;
    FftAnalyser fft;
    ASSERT_TRUE(fft.SetupTransform(size, true, false, 0, 2));

    std::vector<float> constant(size, 0.25f);
    std::vector<Complex> spectrum;
    fft.TransformReal(constant, spectrum);
    // 2048 samples of 0.25 sum to 512 in bin 0; every other bin except the half-rate element must
    // be near zero.
    EXPECT_NEAR(spectrum[0].Re(), 512.0, 1e-3);
    for (int k = 1; k < size; ++k) {
        if (k == size / 2)
            continue;
        EXPECT_NEAR(spectrum[k].Magnitude(), 0.0, 1e-3) << k;
    }

    const int k0 = 100;
    std::vector<float> cosine(size);
    for (int t = 0; t < size; ++t)
        cosine[t] = static_cast<float>(std::cos(2.0 * M_PI * k0 * t / size));
    fft.TransformReal(cosine, spectrum);
    for (int k = 0; k < size; ++k) {
        // A cosine with exactly 100 periods puts size / 2 = 1024 into bins 100 and 1948 and
        // nothing anywhere else, the half-rate element included.
        const double expected = (k == k0 || k == size - k0) ? size / 2.0 : 0.0;
        EXPECT_NEAR(spectrum[k].Magnitude(), expected, 2e-3) << k;
    }
}

TEST(FftAnalyser, InverseUndoesTheForwardTransform)
{
    const int n = 512;
    const std::vector<float> re = RandomSamples(n, 4), im = RandomSamples(n, 5);
    std::vector<Complex> data;
    for (int i = 0; i < n; ++i)
        data.emplace_back(re[i], im[i]);
    FftAnalyser fft;
    ASSERT_TRUE(fft.SetupTransform(n, false, false, 0, 2));
    fft.TransformComplex(data);
    // The forward transform is unscaled, as its match with the naive DFT shows, so the inverse
    // must divide by n for the round trip to give back the inputs within 1e-5.
    fft.InverseComplex(data);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(data[i].Re(), re[i], 1e-5) << i;
        EXPECT_NEAR(data[i].Im(), im[i], 1e-5) << i;
    }
}

TEST(FftAnalyser, NothingHappensBeforeSetUp)
{
    FftAnalyser fft;
    EXPECT_FALSE(fft.IsInitialised());
    std::vector<Complex> data = {Complex(1.0f, 2.0f), Complex(3.0f, 4.0f)};
    EXPECT_FLOAT_EQ(fft.TransformComplex(data), -1.0f);
    EXPECT_FLOAT_EQ(data[0].Re(), 1.0f);
    EXPECT_FLOAT_EQ(data[1].Im(), 4.0f);

    std::vector<float> samples = {1.0f, 2.0f, 3.0f, 4.0f};
    // Process also keeps its samples, instead of replacing them by magnitudes.
    EXPECT_FLOAT_EQ(fft.Process(samples), -1.0f);
    EXPECT_EQ(samples, (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));
}

TEST(FftAnalyser, RefusesSizesThatAreNotPowersOfTwo)
{
    struct Case {
        int size;
        bool realInput;
        bool accepted;
    };
    // Real input needs at least four samples, while complex input accepts two. Zero, negative and
    // non-power-of-two sizes are refused, and IsInitialised follows the result.
    const Case cases[] = {
        {2048, true, true}, {4, true, true},   {2, false, true},  {2000, true, false},
        {3, false, false},  {2, true, false},  {0, true, false},  {-2048, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << (c.realInput ? " real" : " complex"));
        FftAnalyser fft;
        EXPECT_EQ(fft.SetupTransform(c.size, c.realInput, false, 0, 2), c.accepted);
        EXPECT_EQ(fft.IsInitialised(), c.accepted);
    }
    FftAnalyser estimator;
    EXPECT_FALSE(estimator.Setup(2000, true, 0.01f, 11025.0f, 16.0f, true, 4, 2));
    EXPECT_EQ(estimator.LastError(), "size 2000 is not a power of two of at least 4");
    // A third argument of 0 gives no kernel and leaves the analyser uninitialised, though the size
    // is valid; the later success clears LastError.
    EXPECT_FALSE(estimator.Setup(2048, true, 0.0f, 11025.0f, 16.0f, true, 4, 2)) << "no kernels";
    EXPECT_EQ(estimator.LastError(), "the sample rate and resolution give no kernel");
    EXPECT_FALSE(estimator.IsInitialised());
    EXPECT_TRUE(estimator.Setup(2048, true, 0.01f, 11025.0f, 16.0f, true, 4, 2));
    EXPECT_EQ(estimator.LastError(), "");
}

TEST(FftAnalyser, ProcessReplacesTheSamplesByTheWindowedMagnitudes)
{
    const int size = 2048;
    FftAnalyser fft;
    ASSERT_TRUE(fft.Setup(size, true, 0.01f, 11025.0f, 16.0f, true, 4, 2));
    std::vector<float> samples = Sine(440.0, kRate, size);

    std::vector<float> window;
    // The reference applies the same Dolph-Chebyshev window that Setup uses, then takes the
    // magnitudes of its DFT.
    DolphChebyshevWindow(size, window);
    std::vector<std::complex<double>> windowed(size);
    for (int i = 0; i < size; ++i)
        windowed[i] = static_cast<double>(samples[i]) * window[i];
    const Dft reference = NaiveDft(windowed);

    fft.Process(samples);
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(size));
    for (int k = 0; k < size; ++k) {
        if (k == size / 2)
            continue;
        EXPECT_NEAR(samples[k], std::abs(reference[k]), 2e-3) << k;
    }

    std::vector<float> wrongSize(1000, 0.5f);
    // A buffer of the wrong length returns -1 and is left untouched, so Process only works at the
    // size it was set up for.
    EXPECT_FLOAT_EQ(fft.Process(wrongSize), -1.0f);
    EXPECT_EQ(wrongSize, std::vector<float>(1000, 0.5f));
}

TEST(FftAnalyser, ProcessWithoutEstimatorStillGivesMagnitudes)
{
    FftAnalyser fft;
    ASSERT_TRUE(fft.SetupTransform(16, true, false, 0, 2));
    std::vector<float> samples(16, 1.0f);
    EXPECT_FLOAT_EQ(fft.Process(samples), -1.0f);
    // 16 is the plain sum of the sixteen ones, so no window shapes the samples after
    // SetupTransform alone.
    EXPECT_NEAR(samples[0], 16.0f, 1e-5);
    EXPECT_NEAR(samples[3], 0.0f, 1e-5);
}

TEST(FftAnalyser, StoredKernelsForTheEngineSetUp)
{
    FftAnalyser fft;
    ASSERT_TRUE(fft.Setup(2048, true, 0.01f, 11025.0f, 16.0f, true, 4, 2));
    EXPECT_EQ(fft.KernelCount(), 550) << "538 requested, the stored 550 used";
    struct Case {
        int index;
        float values[9];
    };
    const Case cases[] = {
        {0, {0.8237f, 0.7387f, 35.513f, 497.65f, 981.26f, 497.65f, 35.513f, 0.7387f, 0.8237f}},
        {275, {0.7785f, 0.0823f, 0.3746f, 191.25f, 832.90f, 832.90f, 191.25f, 0.3746f, 0.0823f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const std::vector<float>& kernel = fft.Kernels()[c.index];
        ASSERT_EQ(kernel.size(), 9u);
        // The tolerance is 1e-4 of each value plus 5e-5, so a small value such as 0.0823 must be
        // right to about 6e-5.
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(kernel[i], c.values[i], 1e-4 * c.values[i] + 5e-5) << i;
    }
}

TEST(FftAnalyser, StoredKernelsPreparedOnAnotherThreadAreAFreshSetOf550)
{
    // The engine prepares the set on a thread of its own while a set-up may already want it.
    std::thread preparing(PrepareStoredKernels);
    FftAnalyser fft;
    // Setup may run while the preparing thread is still at work. Whatever the order, the kernels
    // must equal a set built afresh from the window by BuildKernels, which reports 550.
    ASSERT_TRUE(fft.Setup(2048, true, 0.01f, 11025.0f, 16.0f, true, 4, 2));
    preparing.join();
    std::vector<float> window;
    ASSERT_TRUE(DolphChebyshevWindow(2048, window));
    KernelSet fresh;
    ASSERT_EQ(BuildKernels(2048, 550, &window, fresh), 550);
    EXPECT_EQ(fft.Kernels(), fresh);
}

TEST(FftAnalyser, EstimatesPureAndHarmonicTones)
{
    struct Case {
        const char* name;
        double fundamental;
        std::vector<double> harmonicAmplitudes;
    };
    // The 110 Hz case has a weak fundamental (0.3) below louder second and third harmonics. It
    // must still be reported at 110 Hz, not at a harmonic, within 0.01 Hz.
    const Case cases[] = {
        {"440 Hz sine, through the fallback", 440.0, {1.0}},
        {"110 Hz harmonics, through the vote", 110.0, {0.3, 1.0, 1.0, 0.8, 0.5}},
    };
    FftAnalyser fft;
    ASSERT_TRUE(fft.Setup(2048, true, 0.01f, 11025.0f, 16.0f, true, 4, 2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> samples(2048, 0.0f);
        for (std::size_t h = 0; h < c.harmonicAmplitudes.size(); ++h) {
            const std::vector<float> partial = Sine(c.fundamental * (h + 1), kRate, 2048);
            for (int i = 0; i < 2048; ++i)
                samples[i] += static_cast<float>(c.harmonicAmplitudes[h]) * partial[i];
        }
        EXPECT_NEAR(fft.Process(samples), c.fundamental, 0.01);
    }
}

TEST(FftAnalyser, ProcessAllocatesNothing)
{
    FftAnalyser fft;
    ASSERT_TRUE(fft.Setup(2048, true, 0.01f, 11025.0f, 16.0f, true, 4, 2));
    // The windows are a low, a middle and a high tone, noise, silence and an eight-harmonic 98 Hz
    // tone with 1/h amplitudes. All are built before counting starts, so only Process is measured.
    std::vector<std::vector<float>> windows = {
        Sine(440.0, kRate, 2048), Sine(27.5, kRate, 2048), Sine(2600.0, kRate, 2048),
        RandomSamples(2048, 6), std::vector<float>(2048, 0.0f),
    };
    std::vector<float> harmonic(2048, 0.0f);
    for (int h = 1; h <= 8; ++h) {
        const std::vector<float> partial = Sine(98.0 * h, kRate, 2048, 1.0, h);
        for (int i = 0; i < 2048; ++i)
            harmonic[i] += partial[i] / h;
    }
    windows.push_back(harmonic);

    StartCountingAllocations();
    for (std::vector<float>& w : windows)
        fft.Process(w);
    EXPECT_EQ(StopCountingAllocations(), 0);
}

TEST(FftAnalyser, SpectrumEntryPointsGiveMagnitudesAndPolarForm)
{
    const int size = 16;
    std::vector<float> samples = RandomSamples(size, 8);
    const Dft reference = NaiveDft(std::vector<std::complex<double>>(samples.begin(), samples.end()));

    FftAnalyser polar;
    // A true third argument gives the spectrum in polar form: magnitude in the real part, angle in
    // the imaginary part.
    ASSERT_TRUE(polar.SetupTransform(size, true, true, 0, 2));
    std::vector<Complex> spectrum;
    const std::vector<float> original = samples;
    EXPECT_FLOAT_EQ(polar.RealSpectrum(samples, spectrum), -1.0f);
    EXPECT_EQ(samples, original) << "without the estimator the samples come back as they were";
    // Only bins 1 to 7 are compared; bin 0 and the half-rate element are left out.
    for (int k = 1; k < size / 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(spectrum[k].Re(), std::abs(reference[k]), 1e-4);
        EXPECT_NEAR(spectrum[k].Im(), std::arg(reference[k]), 1e-4);
    }

    FftAnalyser complexInput;
    ASSERT_TRUE(complexInput.SetupTransform(size, false, false, 0, 2));
    std::vector<Complex> data;
    for (float v : original)
        data.emplace_back(v, 0.0f);
    std::vector<float> magnitudes;
    // Complex input with zero imaginary parts must give the same magnitudes as the real DFT for
    // all 16 bins, bin 0 and the half-rate element included.
    EXPECT_FLOAT_EQ(complexInput.ComplexSpectrum(data, magnitudes), -1.0f);
    ASSERT_EQ(magnitudes.size(), static_cast<std::size_t>(size));
    for (int k = 0; k < size; ++k)
        EXPECT_NEAR(magnitudes[k], std::abs(reference[k]), 1e-4) << k;
}

TEST(FftAnalyser, EstimatesLieOnTheKernelGrid)
{
    FftAnalyser fft;
    ASSERT_TRUE(fft.Setup(2048, true, 0.01f, 11025.0f, 16.0f, true, 4, 2));
    // One step is a bin width, 11025 / 2048 ≈ 5.383 Hz, divided by 550, about 0.00979 Hz. Each
    // estimate must be a whole number of steps within a hundredth of a step.
    const double step = kRate / 2048 / 550;
    for (double hz : {61.7, 329.63, 1234.5}) {
        SCOPED_TRACE(hz);
        std::vector<float> samples = Sine(hz, kRate, 2048, 1.0, 0.3);
        const double steps = fft.Process(samples) / step;
        EXPECT_NEAR(steps, std::round(steps), 0.01);
    }
}
