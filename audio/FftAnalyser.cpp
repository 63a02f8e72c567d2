#include "audio/FftAnalyser.h"

#include "audio/WindowRegistry.h"

#include <xmmintrin.h>  // the shuffles: SSE, which every x86-64 has

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kStoredKernelCount = 550;
constexpr int kStoredKernelSize = 2048;
constexpr int kNoWindowId = 0;
constexpr int kKernelTransformMode = 2;  // what every analyser is given; nothing reads it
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

// Four floats at a time, whatever the optimisation level: the compiler's own vectoriser runs only
// at -O3. The same operations in the same order as one float at a time, so the results are equal.
typedef float Float4 __attribute__((vector_size(16)));
constexpr int kLanes = 4;

Float4 Load4(const float* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Store4(float* p, Float4 v)
{
    std::memcpy(p, &v, sizeof v);
}

inline Float4 Reversed(Float4 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3));
}

// Lane i of (re, im) to out[i].
inline void StoreRising(Complex* out, Float4 re, Float4 im)
{
    const Float4 low = _mm_unpacklo_ps(re, im), high = _mm_unpackhi_ps(re, im);
    out[0].Set(low[0], low[1]);
    out[1].Set(low[2], low[3]);
    out[2].Set(high[0], high[1]);
    out[3].Set(high[2], high[3]);
}

// Lane i of (re, im) to out[-i].
inline void StoreFalling(Complex* out, Float4 re, Float4 im)
{
    const Float4 low = _mm_unpacklo_ps(re, im), high = _mm_unpackhi_ps(re, im);
    out[0].Set(low[0], low[1]);
    out[-1].Set(low[2], low[3]);
    out[-2].Set(high[0], high[1]);
    out[-3].Set(high[2], high[3]);
}

// a + w b and a - w b on four lanes: the result replaces a and b.
inline void Butterfly(Float4& ar, Float4& ai, Float4& br, Float4& bi, Float4 wr, Float4 wi)
{
    const Float4 tr = br * wr - bi * wi;
    const Float4 ti = br * wi + bi * wr;
    br = ar - tr;
    bi = ai - ti;
    ar = ar + tr;
    ai = ai + ti;
}

// a + (-i w) b and a - (-i w) b on four lanes.
inline void ButterflyTurned(Float4& ar, Float4& ai, Float4& br, Float4& bi, Float4 wr, Float4 wi)
{
    const Float4 tr = br * wr - bi * wi;
    const Float4 ti = br * wi + bi * wr;
    br = ar - ti;
    bi = ai + tr;
    ar = ar + ti;
    ai = ai - tr;
}

// One group of a stage; the four runs never overlap. count is a multiple of four.
void Butterflies(float* __restrict aRe, float* __restrict aIm, float* __restrict bRe, float* __restrict bIm,
                 const float* __restrict twiddleRe, const float* __restrict twiddleIm, int count)
{
    for (int k = 0; k < count; k += kLanes) {
        Float4 ar = Load4(aRe + k), ai = Load4(aIm + k);
        Float4 br = Load4(bRe + k), bi = Load4(bIm + k);
        Butterfly(ar, ai, br, bi, Load4(twiddleRe + k), Load4(twiddleIm + k));
        Store4(bRe + k, br);
        Store4(bIm + k, bi);
        Store4(aRe + k, ar);
        Store4(aIm + k, ai);
    }
}

// Two stages at once, of half-size half and 2 * half, over groups of 4 * half values: each value is
// loaded and stored once for both. twiddles1 are the first stage's half twiddles, twiddles2 the
// second's; only the first half of those is read.
void TwoStages(float* __restrict re, float* __restrict im, const float* __restrict twiddle1Re,
               const float* __restrict twiddle1Im, const float* __restrict twiddle2Re,
               const float* __restrict twiddle2Im, int half)
{
    float* r1 = re + half;
    float* i1 = im + half;
    float* r2 = re + 2 * half;
    float* i2 = im + 2 * half;
    float* r3 = re + 3 * half;
    float* i3 = im + 3 * half;
    for (int k = 0; k < half; k += kLanes) {
        Float4 x0r = Load4(re + k), x0i = Load4(im + k);
        Float4 x1r = Load4(r1 + k), x1i = Load4(i1 + k);
        Float4 x2r = Load4(r2 + k), x2i = Load4(i2 + k);
        Float4 x3r = Load4(r3 + k), x3i = Load4(i3 + k);
        const Float4 wr = Load4(twiddle1Re + k), wi = Load4(twiddle1Im + k);
        Butterfly(x0r, x0i, x1r, x1i, wr, wi);
        Butterfly(x2r, x2i, x3r, x3i, wr, wi);
        const Float4 w2r = Load4(twiddle2Re + k), w2i = Load4(twiddle2Im + k);
        Butterfly(x0r, x0i, x2r, x2i, w2r, w2i);
        // The second stage's twiddles at half + k are -i times those at k.
        ButterflyTurned(x1r, x1i, x3r, x3i, w2r, w2i);
        Store4(re + k, x0r);
        Store4(im + k, x0i);
        Store4(r1 + k, x1r);
        Store4(i1 + k, x1i);
        Store4(r2 + k, x2r);
        Store4(i2 + k, x2i);
        Store4(r3 + k, x3r);
        Store4(i3 + k, x3i);
    }
}

// The smallest n that PackFirstTwoStages takes: four groups of four.
constexpr int kPackedFirstStagesMinimum = 16;

// The first two stages on four values in bit-reversed order: they need no multiplication.
template <typename T>
inline void FirstTwoStages(T& r0, T& i0, T& r1, T& i1, T& r2, T& i2, T& r3, T& i3)
{
    const T a0r = r0 + r1, a0i = i0 + i1;
    const T a1r = r0 - r1, a1i = i0 - i1;
    const T a2r = r2 + r3, a2i = i2 + i3;
    const T a3r = r2 - r3, a3i = i2 - i3;
    r0 = a0r + a2r;
    i0 = a0i + a2i;
    r2 = a0r - a2r;
    i2 = a0i - a2i;
    // a3 times -i
    r1 = a1r + a3i;
    i1 = a1i - a3r;
    r3 = a1r - a3i;
    i3 = a1i + a3r;
}

// Samples 2p and 2p + 1, p = first .. first + 3, as the real and imaginary parts of four values.
inline void LoadPairs(const float* samples, int first, Float4& re, Float4& im)
{
    const Float4 a = Load4(samples + 2 * first);
    const Float4 b = Load4(samples + 2 * first + kLanes);
    re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
}

// Packs N = 2n real samples as n values in bit-reversed order (value k is the pair of samples at
// reversal[k]) and runs the first two stages on them, four groups of four at a time.
// Group q = 4g takes the pairs reversal[q] + {0, n/2, n/4, 3n/4}. For the groups g + j * n/16,
// g < n/16, the first of them is reversal[4g] + {0, 2, 1, 3}[j]: four pairs in a row, loaded as
// one. The four groups' results come out across the lanes and are turned into rows, one group each.
void PackFirstTwoStages(const float* __restrict samples, const int* reversal, float* __restrict re,
                        float* __restrict im, int n)
{
    const int spread = n / 16;
    for (int g = 0; g < spread; ++g) {
        const int first = reversal[4 * g];
        Float4 r0, i0, r1, i1, r2, i2, r3, i3;
        LoadPairs(samples, first, r0, i0);
        LoadPairs(samples, first + n / 2, r1, i1);
        LoadPairs(samples, first + n / 4, r2, i2);
        LoadPairs(samples, first + 3 * n / 4, r3, i3);
        FirstTwoStages(r0, i0, r1, i1, r2, i2, r3, i3);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        _MM_TRANSPOSE4_PS(i0, i1, i2, i3);
        // Row j, lane j before the turn, is group g + {0, 2, 1, 3}[j] * spread.
        const int q0 = 4 * g, q1 = 4 * (g + 2 * spread), q2 = 4 * (g + spread), q3 = 4 * (g + 3 * spread);
        Store4(re + q0, r0);
        Store4(im + q0, i0);
        Store4(re + q1, r1);
        Store4(im + q1, i1);
        Store4(re + q2, r2);
        Store4(im + q2, i2);
        Store4(re + q3, r3);
        Store4(im + q3, i3);
    }
}

bool UsesStoredKernels(int kernelCount, int size)
{
    return kernelCount < kStoredKernelCount && size == kStoredKernelSize;
}

void ComputeKernels(int size, int kernelCount, const std::vector<float>* window, KernelSet& kernels)
{
    kernels.assign(static_cast<std::size_t>(kernelCount), std::vector<float>(2 * kKernelBins + 1, 0.0f));
    FftAnalyser transform;
    transform.SetupTransform(size, false, false, kNoWindowId, kKernelTransformMode);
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
                        bool polar, int windowId, int /*mode*/)
{
    m_size = size;
    m_realInput = realInput;
    m_polar = polar;
    m_windowId = windowId;
    m_estimator = true;
    const double requested = (static_cast<double>(sampleRateHz) / size) / resolutionHz;
    m_requestedKernelCount = (requested >= 1.0 && requested <= kMaxKernelCount) ? static_cast<int>(requested) : 0;
    m_kernelCount = m_requestedKernelCount;
    m_sampleRate = sampleRateHz;
    m_peakWidth = peakWidthHz;
    return Initialise();
}

bool FftAnalyser::SetupTransform(int size, bool realInput, bool polar, int windowId, int /*mode*/)
{
    m_size = size;
    m_realInput = realInput;
    m_polar = polar;
    m_windowId = windowId;
    m_estimator = false;
    return Initialise();
}

std::string FftAnalyser::SetupRefusal() const
{
    const int minSize = m_realInput ? 4 : 2;
    if (!IsPowerOfTwo(m_size) || m_size < minSize)
        return "size " + std::to_string(m_size) + " is not a power of two of at least " + std::to_string(minSize);
    if (m_estimator && (m_requestedKernelCount < 1 || m_sampleRate <= 0.0f))
        return "the sample rate and resolution give no kernel";
    return {};
}

bool FftAnalyser::Initialise()
{
    FreeTables();
    m_window.clear();
    m_kernels.clear();
    m_lastError = SetupRefusal();
    if (!m_lastError.empty())
        return false;

    if (m_windowId != kNoWindowId) {
        WindowRegistry registry;
        registry.MakeWindow(m_windowId, m_size, m_window);
    }
    if (m_estimator) {
        m_kernelCount = BuildKernels(m_size, m_requestedKernelCount, m_window.empty() ? nullptr : &m_window,
                                     m_kernels);
    }
    m_n = m_realInput ? m_size / 2 : m_size;
    m_workRe.assign(static_cast<std::size_t>(m_n), 0.0f);
    m_workIm.assign(static_cast<std::size_t>(m_n), 0.0f);
    if (m_realInput)
        BuildSplitTables(m_n);
    BuildTwiddles(m_n);
    BuildBitReversalTable(m_n, m_longReversal);
    BuildStageTwiddles();

    m_processCopy.assign(static_cast<std::size_t>(m_size), 0.0f);
    m_processSpectrum.assign(static_cast<std::size_t>(m_size), Complex());
    m_scratch.Reserve(static_cast<std::size_t>(m_size), m_kernelCount);
    m_initialised = true;
    return true;
}

void FftAnalyser::FreeTables()
{
    m_longReversal.clear();
    m_sine.clear();
    m_cosine.clear();
    m_workRe.clear();
    m_workIm.clear();
    m_stageTwiddleRe.clear();
    m_stageTwiddleIm.clear();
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

// Stages of half-size 4 and up take their twiddles exp(-2*pi*i*k/(2*half)), k < half, from here.
void FftAnalyser::BuildStageTwiddles()
{
    m_stageTwiddleRe.clear();
    m_stageTwiddleIm.clear();
    for (int half = 4; half < m_n; half *= 2) {
        const int stride = m_n / (2 * half);
        for (int k = 0; k < half; ++k) {
            const Complex& w = m_twiddles[static_cast<std::size_t>(k * stride)];
            m_stageTwiddleRe.push_back(w.Re());
            m_stageTwiddleIm.push_back(w.Im());
        }
    }
}

// Radix-2 decimation in time over data in bit-reversed order, giving the forward DFT in natural
// order. The first two stages need no multiplication and run together; the later ones run two at a
// time, their inner loops over contiguous floats.
void FftAnalyser::ComplexFft()
{
    float* __restrict re = m_workRe.data();
    float* __restrict im = m_workIm.data();
    const int n = m_n;
    if (n == 2) {
        const float r = re[0] - re[1], i = im[0] - im[1];
        re[0] += re[1];
        im[0] += im[1];
        re[1] = r;
        im[1] = i;
        return;
    }
    for (int q = 0; q < n; q += 4)
        FirstTwoStages(re[q], im[q], re[q + 1], im[q + 1], re[q + 2], im[q + 2], re[q + 3], im[q + 3]);
    StagesAfterTheFirstTwo();
}

void FftAnalyser::StagesAfterTheFirstTwo()
{
    float* __restrict re = m_workRe.data();
    float* __restrict im = m_workIm.data();
    const int n = m_n;
    const float* __restrict twiddleRe = m_stageTwiddleRe.data();
    const float* __restrict twiddleIm = m_stageTwiddleIm.data();
    int half = 4;
    for (; 2 * half < n; half *= 4) {
        for (int start = 0; start < n; start += 4 * half)
            TwoStages(re + start, im + start, twiddleRe, twiddleIm, twiddleRe + half, twiddleIm + half, half);
        twiddleRe += 3 * half;
        twiddleIm += 3 * half;
    }
    if (half < n) {
        for (int start = 0; start < n; start += 2 * half)
            Butterflies(re + start, im + start, re + start + half, im + start + half, twiddleRe, twiddleIm, half);
    }
}

// From the half-length transform Z of the packed samples to the full spectrum X of N = 2n values.
// Bins k and n - k share Z[k] and Z[n - k] and are made together; the upper half mirrors the lower.
// Four bins k at a time while they last, their partners n - k read backwards.
void FftAnalyser::SplitRealSpectrum(std::vector<Complex>& x) const
{
    const int n = m_n;
    const int size = 2 * n;
    const float* re = m_workRe.data();
    const float* im = m_workIm.data();
    const float* cosine = m_cosine.data();
    const float* sine = m_sine.data();
    Complex* out = x.data();
    out[0].Set(re[0] + im[0], 0.0f);
    int k = 1;
    const Float4 oneHalf = {0.5f, 0.5f, 0.5f, 0.5f};
    for (; k + kLanes - 1 <= n / 2; k += kLanes) {
        const int j = n - k - (kLanes - 1);  // the lowest of the partners
        const Float4 kr = Load4(re + k), ki = Load4(im + k);
        const Float4 jr = Reversed(Load4(re + j)), ji = Reversed(Load4(im + j));
        const Float4 c = Load4(cosine + k), s = Load4(sine + k);
        const Float4 fr = (kr + jr) * oneHalf;
        const Float4 fi = (ki - ji) * oneHalf;
        const Float4 gr = (kr - jr) * oneHalf;
        const Float4 gi = (ki + ji) * oneHalf;
        const Float4 lowRe = fr + c * gi - s * gr;
        const Float4 lowIm = fi - s * gi - c * gr;
        const Float4 highRe = fr - c * gi + s * gr;
        const Float4 highIm = -fi - s * gi - c * gr;
        // At k = n/2 the partner is the bin itself: the high value is written last, as below.
        StoreRising(out + k, lowRe, lowIm);
        StoreFalling(out + size - k, lowRe, -lowIm);
        StoreFalling(out + n - k, highRe, highIm);
        StoreRising(out + n + k, highRe, -highIm);
    }
    for (; k <= n / 2; ++k) {
        const int j = n - k;
        const float c = cosine[k];
        const float s = sine[k];
        const float fr = (re[k] + re[j]) * 0.5f;
        const float fi = (im[k] - im[j]) * 0.5f;
        const float gr = (re[k] - re[j]) * 0.5f;
        const float gi = (im[k] + im[j]) * 0.5f;
        const float lowRe = fr + c * gi - s * gr;
        const float lowIm = fi - s * gi - c * gr;
        const float highRe = fr - c * gi + s * gr;  // bin n - k, where the cosine changes sign
        const float highIm = -fi - s * gi - c * gr;
        out[k].Set(lowRe, lowIm);
        out[size - k].Set(lowRe, -lowIm);
        out[j].Set(highRe, highIm);
        out[size - j].Set(highRe, -highIm);
    }
    const Complex& above = out[n + 1];
    const Complex& below = out[n - 1];
    out[n] = Complex((above.Re() + below.Re()) * 0.5f, (above.Im() + below.Im()) * -0.5f);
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
    if (m_windowId != kNoWindowId && !m_inverse)
        ApplyWindowReal(samples, m_window);
    if (m_n >= kPackedFirstStagesMinimum) {
        PackFirstTwoStages(samples.data(), m_longReversal.data(), m_workRe.data(), m_workIm.data(), m_n);
        StagesAfterTheFirstTwo();
    } else {
        for (int k = 0; k < m_n; ++k) {
            const std::size_t r = static_cast<std::size_t>(m_longReversal[static_cast<std::size_t>(k)]);
            m_workRe[static_cast<std::size_t>(k)] = samples[2 * r];
            m_workIm[static_cast<std::size_t>(k)] = samples[2 * r + 1];
        }
        ComplexFft();
    }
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
    if (m_windowId != kNoWindowId && !m_inverse)
        ApplyWindowComplex(data, m_window);
    for (int k = 0; k < m_n; ++k) {
        const Complex& c = data[static_cast<std::size_t>(m_longReversal[static_cast<std::size_t>(k)])];
        m_workRe[static_cast<std::size_t>(k)] = c.Re();
        m_workIm[static_cast<std::size_t>(k)] = c.Im();
    }
    ComplexFft();
    for (int k = 0; k < m_n; ++k)
        data[static_cast<std::size_t>(k)].Set(m_workRe[static_cast<std::size_t>(k)], m_workIm[static_cast<std::size_t>(k)]);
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

void PrepareStoredKernels()
{
    StoredKernels();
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
