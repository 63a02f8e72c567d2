#include "audio/FftAnalyser.h"

#include "audio/WindowRegistry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kStoredKernelCount = 550;
constexpr int kStoredKernelSize = 2048;
constexpr int kDolphChebyshevId = 4;
constexpr int kKernelBins = 4;  // each side of the peak
// Beyond this many kernels the set-up would take minutes; no sensible resolution needs it.
constexpr int kMaxKernelCount = 1 << 16;

bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

template <typename T>
bool HasSize(const std::vector<T>& v, int size)
{
    return size > 0 && v.size() == static_cast<std::size_t>(size);
}

void ApplyWindowReal(std::vector<float>& samples, const std::vector<float>& window)
{
    const std::size_t count = std::min(samples.size(), window.size());
    for (std::size_t i = 0; i < count; ++i)
        samples[i] *= window[i];
}

void ApplyWindowComplex(std::vector<Complex>& data, const std::vector<float>& window)
{
    const std::size_t count = std::min(data.size(), window.size());
    for (std::size_t i = 0; i < count; ++i)
        data[i].Set(data[i].Re() * window[i], data[i].Im() * window[i]);
}

void ScaleSpectrum(std::vector<Complex>& data, float factor)
{
    for (Complex& c : data)
        c = c * factor;
}

void MagnitudeSpectrum(const std::vector<Complex>& data, std::vector<float>& magnitudes)
{
    magnitudes.resize(data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
        magnitudes[i] = data[i].Magnitude();
}

void ToPolarAll(std::vector<Complex>& data)
{
    for (Complex& c : data)
        c = c.ToPolar();
}

void SwapParts(std::vector<Complex>& data)
{
    for (Complex& c : data)
        c.Set(c.Im(), c.Re());
}

void RealParts(const std::vector<Complex>& data, std::vector<float>& real)
{
    real.resize(data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
        real[i] = data[i].Re();
}

bool UsesStoredKernels(int kernelCount, int size)
{
    return kernelCount < kStoredKernelCount && size == kStoredKernelSize;
}

void ComputeKernels(int size, int kernelCount, const std::vector<float>* window, KernelSet& kernels)
{
    kernels.assign(static_cast<std::size_t>(kernelCount), std::vector<float>(2 * kKernelBins + 1, 0.0f));
    FftAnalyser transform;
    transform.SetupTransform(size, false, false, 0, 2);
    std::vector<Complex> x(static_cast<std::size_t>(size));
    const double cycle = 1.0 / (static_cast<double>(size) * kernelCount);
    const bool useWindow = window && HasSize(*window, size);
    for (int j = 0; j < kernelCount; ++j) {
        for (int t = 0; t < size; ++t) {
            const double phase = static_cast<double>(t) * j * cycle * 2.0 * kPi;
            const double gain = useWindow ? (*window)[static_cast<std::size_t>(t)] : 1.0;
            x[static_cast<std::size_t>(t)].Set(static_cast<float>(gain * std::cos(phase)),
                                               static_cast<float>(gain * std::sin(phase)));
        }
        transform.TransformComplex(x);
        std::vector<float>& kernel = kernels[static_cast<std::size_t>(j)];
        for (int i = -kKernelBins; i <= kKernelBins; ++i)
            kernel[static_cast<std::size_t>(i + kKernelBins)] =
                x[static_cast<std::size_t>((i + size) % size)].Magnitude();
    }
}

const KernelSet& StoredKernels()
{
    static const KernelSet stored = [] {
        std::vector<float> window;
        DolphChebyshevWindow(kStoredKernelSize, window);
        KernelSet kernels;
        ComputeKernels(kStoredKernelSize, kStoredKernelCount, &window, kernels);
        return kernels;
    }();
    return stored;
}

} // namespace

FftAnalyser::FftAnalyser() = default;

bool FftAnalyser::Setup(int size, bool realInput, float resolutionHz, float sampleRateHz, float peakWidthHz,
                        bool polar, int windowId, int mode)
{
    m_size = size;
    m_realInput = realInput;
    m_polar = polar;
    m_windowId = windowId;
    m_mode = mode;
    m_estimator = true;
    const double requested = (static_cast<double>(sampleRateHz) / size) / resolutionHz;
    m_requestedKernelCount = (requested >= 1.0 && requested <= kMaxKernelCount) ? static_cast<int>(requested) : 0;
    m_kernelCount = m_requestedKernelCount;
    m_sampleRate = sampleRateHz;
    m_peakWidth = peakWidthHz;
    return Initialise();
}

bool FftAnalyser::SetupTransform(int size, bool realInput, bool polar, int windowId, int mode)
{
    m_size = size;
    m_realInput = realInput;
    m_polar = polar;
    m_windowId = windowId;
    m_mode = mode;
    m_estimator = false;
    return Initialise();
}

bool FftAnalyser::IsValidSetup() const
{
    const int minSize = m_realInput ? 4 : 2;
    if (!IsPowerOfTwo(m_size) || m_size < minSize)
        return false;
    return !m_estimator || (m_requestedKernelCount >= 1 && m_sampleRate > 0.0f);
}

bool FftAnalyser::Initialise()
{
    FreeTables();
    m_window.clear();
    m_kernels.clear();
    if (!IsValidSetup())
        return false;

    if (m_windowId != 0) {
        WindowRegistry registry;
        registry.MakeWindow(m_windowId, m_size, m_window);
    }
    if (m_estimator) {
        m_kernelCount = BuildKernels(m_size, m_requestedKernelCount, m_window.empty() ? nullptr : &m_window,
                                     m_kernels);
    }
    m_n = m_realInput ? m_size / 2 : m_size;
    if (m_realInput) {
        m_work.resize(static_cast<std::size_t>(m_n));
        BuildSplitTables(m_n);
    }
    BuildTwiddles(m_n);
    BuildBitReversalTable(m_n, m_longReversal);
    BuildBitReversalTable(m_n / 2, m_shortReversal);

    m_processCopy.assign(static_cast<std::size_t>(m_size), 0.0f);
    m_processSpectrum.assign(static_cast<std::size_t>(m_size), Complex());
    m_scratch.Reserve(static_cast<std::size_t>(m_size), m_kernelCount);
    m_initialised = true;
    return true;
}

void FftAnalyser::FreeTables()
{
    m_shortReversal.clear();
    m_longReversal.clear();
    m_sine.clear();
    m_cosine.clear();
    m_work.clear();
    m_initialised = false;
}

void FftAnalyser::BuildSplitTables(int n)
{
    m_cosine.resize(static_cast<std::size_t>(n));
    m_sine.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double angle = kPi * k / n;
        m_cosine[static_cast<std::size_t>(k)] = static_cast<float>(std::cos(angle));
        m_sine[static_cast<std::size_t>(k)] = static_cast<float>(std::sin(angle));
    }
}

void FftAnalyser::BuildTwiddles(int n)
{
    m_twiddles.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double angle = -2.0 * kPi * k / n;
        m_twiddles[static_cast<std::size_t>(k)] = Complex(static_cast<float>(std::cos(angle)),
                                                          static_cast<float>(std::sin(angle)));
    }
}

void BuildBitReversalTable(int m, std::vector<int>& table)
{
    table.assign(static_cast<std::size_t>(std::max(m, 1)), 0);
    if (m < 2)
        return;
    table[static_cast<std::size_t>(m / 2)] = 1;
    int step = m;
    for (int len = 1; len < m / 2; len *= 2) {
        step /= 2;
        for (int i = 0; i < len; ++i) {
            table[static_cast<std::size_t>(len + i)] = table[static_cast<std::size_t>(i)] + step;
            table[static_cast<std::size_t>(m / 2 + len + i)] = table[static_cast<std::size_t>(len + i)] + 1;
        }
    }
}

bool IsSupportedFftSize(int size)
{
    return size == 512 || size == 1024 || size == 2048;
}

void FftAnalyser::BitReversePermute(std::vector<Complex>& data) const
{
    for (int i = 0; i < m_n; ++i) {
        const int r = m_longReversal[static_cast<std::size_t>(i)];
        if (r > i)
            std::swap(data[static_cast<std::size_t>(i)], data[static_cast<std::size_t>(r)]);
    }
}

// Data in bit-reversed order in, natural order out; the twiddle is constant over each group.
void FftAnalyser::ComplexFft(std::vector<Complex>& data) const
{
    if (!m_initialised)
        return;
    Complex* d = data.data();
    for (int half = 1, groups = m_n / 2; groups >= 1; half *= 2, groups /= 2) {
        for (int g = 0; g < groups; ++g) {
            const Complex& w = m_twiddles[static_cast<std::size_t>(m_shortReversal[static_cast<std::size_t>(g)])];
            const float wr = w.Re();
            const float wi = w.Im();
            Complex* a = d + 2 * g * half;
            Complex* b = a + half;
            for (int i = 0; i < half; ++i) {
                const float ar = a[i].Re(), ai = a[i].Im(), br = b[i].Re(), bi = b[i].Im();
                const float dr = ar - br, di = ai - bi;
                a[i].Set(ar + br, ai + bi);
                b[i].Set(dr * wr - di * wi, dr * wi + di * wr);
            }
        }
    }
}

void FftAnalyser::SplitRealSpectrum(std::vector<Complex>& x)
{
    const int n = m_n;
    std::copy(x.begin(), x.begin() + n, m_work.begin());
    for (int k = 0; k < n; ++k) {
        const Complex& a = m_work[static_cast<std::size_t>(k)];
        const Complex& b = m_work[static_cast<std::size_t>((n - k) % n)];
        const double c = m_cosine[static_cast<std::size_t>(k)];
        const double s = m_sine[static_cast<std::size_t>(k)];
        const double fr = (static_cast<double>(a.Re()) + b.Re()) * 0.5;
        const double fi = (static_cast<double>(a.Im()) - b.Im()) * 0.5;
        const double gr = (static_cast<double>(a.Re()) - b.Re()) * 0.5;
        const double gi = (static_cast<double>(a.Im()) + b.Im()) * 0.5;
        x[static_cast<std::size_t>(k)].Set(static_cast<float>(fr + c * gi - s * gr),
                                           static_cast<float>(fi - s * gi - c * gr));
    }
    const int size = 2 * n;
    for (int i = 1; i < n; ++i)
        x[static_cast<std::size_t>(size - i)] = x[static_cast<std::size_t>(i)].Conjugate();
    const Complex& above = x[static_cast<std::size_t>(n + 1)];
    const Complex& below = x[static_cast<std::size_t>(n - 1)];
    x[static_cast<std::size_t>(n)] = Complex(static_cast<float>((static_cast<double>(above.Re()) + below.Re()) * 0.5),
                                             static_cast<float>((static_cast<double>(above.Im()) + below.Im()) * -0.5));
}

float FftAnalyser::Estimate(const std::vector<float>& magnitudes, int bins)
{
    return EstimatePitch(magnitudes, bins, m_sampleRate, m_kernelCount, m_peakWidth, m_kernels, m_scratch);
}

float FftAnalyser::Process(std::vector<float>& samples)
{
    m_inverse = false;
    if (!m_initialised || !m_realInput || !HasSize(samples, m_size))
        return -1.0f;
    std::copy(samples.begin(), samples.end(), m_processCopy.begin());
    const float result = TransformReal(m_processCopy, m_processSpectrum);
    if (!m_estimator)
        MagnitudeSpectrum(m_processSpectrum, m_processCopy);
    std::copy(m_processCopy.begin(), m_processCopy.end(), samples.begin());
    return result;
}

float FftAnalyser::TransformReal(std::vector<float>& samples, std::vector<Complex>& spectrum)
{
    if (!m_initialised || !m_realInput || !HasSize(samples, m_size))
        return -1.0f;
    spectrum.resize(static_cast<std::size_t>(m_size));
    if (m_windowId != 0 && !m_inverse)
        ApplyWindowReal(samples, m_window);
    for (int k = 0; k < m_n; ++k) {
        const std::size_t r = static_cast<std::size_t>(m_longReversal[static_cast<std::size_t>(k)]);
        spectrum[static_cast<std::size_t>(k)].Set(samples[2 * r], samples[2 * r + 1]);
    }
    ComplexFft(spectrum);
    SplitRealSpectrum(spectrum);
    if (!m_estimator || m_inverse)
        return -1.0f;
    MagnitudeSpectrum(spectrum, samples);
    return Estimate(samples, m_n);
}

float FftAnalyser::TransformCore(std::vector<Complex>& data, std::vector<float>& magnitudes)
{
    if (!m_initialised || !HasSize(data, m_n))
        return -1.0f;
    if (m_windowId != 0 && !m_inverse)
        ApplyWindowComplex(data, m_window);
    BitReversePermute(data);
    ComplexFft(data);
    if (!m_estimator || m_inverse)
        return -1.0f;
    MagnitudeSpectrum(data, magnitudes);
    m_lastEstimate = Estimate(magnitudes, m_n);
    return m_lastEstimate;
}

float FftAnalyser::TransformComplex(std::vector<Complex>& data)
{
    m_inverse = false;
    std::vector<Complex> copy = data;
    if (m_polar)
        ToPolarAll(copy);
    std::vector<float> magnitudes;
    const float result = TransformCore(copy, magnitudes);
    data = copy;
    return result;
}

float FftAnalyser::ComplexSpectrum(std::vector<Complex>& data, std::vector<float>& magnitudes)
{
    m_inverse = false;
    std::vector<Complex> copy = data;
    std::vector<float> copiedMagnitudes;
    const float result = TransformCore(copy, copiedMagnitudes);
    if (result == -1.0f)
        MagnitudeSpectrum(copy, copiedMagnitudes);
    data = copy;
    magnitudes = copiedMagnitudes;
    return result;
}

float FftAnalyser::RealSpectrum(std::vector<float>& samples, std::vector<Complex>& spectrum)
{
    m_inverse = false;
    std::vector<float> copy = samples;
    std::vector<Complex> copiedSpectrum;
    const float result = TransformReal(copy, copiedSpectrum);
    if (m_polar)
        ToPolarAll(copiedSpectrum);
    spectrum = copiedSpectrum;
    samples = copy;
    return result;
}

void FftAnalyser::InverseComplex(std::vector<Complex>& data)
{
    if (!m_initialised || !HasSize(data, m_n))
        return;
    m_inverse = true;
    SwapParts(data);
    std::vector<float> unused;
    TransformCore(data, unused);
    SwapParts(data);
    ScaleSpectrum(data, static_cast<float>(1.0 / m_n));
    m_inverse = false;
}

void FftAnalyser::InverseToReal(std::vector<Complex>& data, std::vector<float>& real)
{
    if (!m_initialised || !HasSize(data, m_n))
        return;
    InverseComplex(data);
    RealParts(data, real);
}

int BuildKernels(int size, int kernelCount, const std::vector<float>* window, KernelSet& kernels)
{
    if (UsesStoredKernels(kernelCount, size)) {
        kernels = StoredKernels();
        return kStoredKernelCount;
    }
    ComputeKernels(size, kernelCount, window, kernels);
    return kernelCount;
}
