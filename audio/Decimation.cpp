#include "audio/Decimation.h"

#include "audio/AudioFormat.h"

#include <emmintrin.h>  // SSE2, which every x86-64 has

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kInputRate = AudioFormat::kCaptureRate;
constexpr double kPassbandEdgeHz = 4500.0;
constexpr double kStopbandEdgeHz = AudioFormat::kAnalysisRate / 2.0;  // the output's Nyquist frequency
constexpr double kStopbandAttenuationDb = 80.0;

// Zeroth-order modified Bessel function, by its power series; converges quickly for the
// arguments a Kaiser window needs.
double BesselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < 1e-12 * sum)
            break;
    }
    return sum;
}

// Kaiser-windowed sinc, designed by Kaiser's formulas for the edges and attenuation above;
// normalised to unit gain at 0 Hz so a steady level passes unchanged.
std::vector<double> DesignLowPass()
{
    const double pi = std::acos(-1.0);
    const double transition = (kStopbandEdgeHz - kPassbandEdgeHz) / kInputRate;
    int length = static_cast<int>(std::ceil((kStopbandAttenuationDb - 7.95) / (14.36 * transition))) + 1;
    length += (AntiAliasDecimator::kFactor - length % AntiAliasDecimator::kFactor) % AntiAliasDecimator::kFactor;
    const double beta = 0.1102 * (kStopbandAttenuationDb - 8.7);
    const double cutoff = 0.5 * (kPassbandEdgeHz + kStopbandEdgeHz) / kInputRate;  // cycles per sample
    const double middle = 0.5 * (length - 1);

    std::vector<double> taps(length);
    double sum = 0.0;
    for (int i = 0; i < length; ++i) {
        const double t = i - middle;
        const double sinc = t == 0.0 ? 2.0 * cutoff : std::sin(2.0 * pi * cutoff * t) / (pi * t);
        const double r = t / middle;
        const double window = BesselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / BesselI0(beta);
        taps[i] = sinc * window;
        sum += taps[i];
    }
    for (double& tap : taps)
        tap /= sum;
    // Exactly symmetric, as the folded sum assumes; the length, a multiple of the factor, is even,
    // so every tap has a partner.
    for (int i = 0; i < length / 2; ++i)
        taps[length - 1 - i] = taps[i];
    return taps;
}

// Pairs of taps taken per step of FoldedSum: four samples from each end of the span.
constexpr int kPairsPerStep = 4;

std::vector<double> FoldTaps(const std::vector<double>& taps)
{
    const std::size_t pairs = taps.size() / 2;
    std::vector<double> folded(taps.begin(), taps.begin() + static_cast<std::ptrdiff_t>(pairs));
    folded.resize((pairs + kPairsPerStep - 1) / kPairsPerStep * kPairsPerStep, 0.0);
    return folded;
}

// sum over k < pairs of folded[k] * (oldest[k] + newest[-k]), in double precision. The taps past
// the real pairs are zero, and the samples they meet lie within the span, so the padding adds
// nothing.
double FoldedSum(const double* folded, int steps, const float* oldest, const float* newest)
{
    __m128d sumLow = _mm_setzero_pd();
    __m128d sumHigh = _mm_setzero_pd();
    for (int step = 0; step < steps; ++step) {
        const int k = step * kPairsPerStep;
        const __m128 early = _mm_loadu_ps(oldest + k);
        __m128 late = _mm_loadu_ps(newest - k - (kPairsPerStep - 1));
        late = _mm_shuffle_ps(late, late, _MM_SHUFFLE(0, 1, 2, 3));
        // Each pair is added in double precision too, so folding costs no accuracy.
        const __m128d pairLow = _mm_add_pd(_mm_cvtps_pd(early), _mm_cvtps_pd(late));
        const __m128d pairHigh = _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(early, early)),
                                            _mm_cvtps_pd(_mm_movehl_ps(late, late)));
        sumLow = _mm_add_pd(sumLow, _mm_mul_pd(pairLow, _mm_loadu_pd(folded + k)));
        sumHigh = _mm_add_pd(sumHigh, _mm_mul_pd(pairHigh, _mm_loadu_pd(folded + k + 2)));
    }
    const __m128d sum = _mm_add_pd(sumLow, sumHigh);
    return _mm_cvtsd_f64(_mm_add_sd(sum, _mm_unpackhi_pd(sum, sum)));
}

} // namespace

int DecimateByAveraging(float* buffer, int factor, int count)
{
    if (factor < 2)
        return count;
    const int groups = count / factor;
    const double scale = 1.0 / factor;
    for (int g = 0; g < groups; ++g) {
        double sum = 0.0;
        for (int i = 0; i < factor; ++i)
            sum += buffer[g * factor + i];
        buffer[g] = static_cast<float>(sum * scale);
    }
    return groups;
}

AntiAliasDecimator::AntiAliasDecimator(int maxInputCount)
    : m_taps(DesignLowPass())
    , m_foldedTaps(FoldTaps(m_taps))
    , m_line(m_taps.size() - 1 + std::max(maxInputCount, 0))
    , m_maxInputCount(std::max(maxInputCount, 0))
{
    Reset();
}

void AntiAliasDecimator::Reset()
{
    std::fill(m_line.begin(), m_line.end(), 0.0f);
    m_filled = static_cast<int>(m_taps.size()) - 1;
    m_next = m_filled + kFactor - 1;
}

int AntiAliasDecimator::Process(const float* input, int count, float* out)
{
    count = std::clamp(count, 0, m_maxInputCount);
    std::memcpy(m_line.data() + m_filled, input, sizeof(float) * count);
    m_filled += count;

    const int length = static_cast<int>(m_taps.size());
    const int steps = static_cast<int>(m_foldedTaps.size()) / kPairsPerStep;
    int written = 0;
    for (; m_next < m_filled; m_next += kFactor) {
        const float* newest = m_line.data() + m_next;
        out[written++] = static_cast<float>(FoldedSum(m_foldedTaps.data(), steps, newest - (length - 1), newest));
    }

    // Keep what the next outputs still reach back to.
    const int drop = m_next - (length - 1);
    std::memmove(m_line.data(), m_line.data() + drop, sizeof(float) * (m_filled - drop));
    m_filled -= drop;
    m_next -= drop;
    return written;
}
