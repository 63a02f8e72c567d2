#include "audio/PitchEstimator.h"

#include <emmintrin.h>  // SSE2, which every x86-64 has

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float kProminenceMarginDb = 5.0f;
constexpr int kProminenceOffset = 3;     // bins either side that a prominent peak stands above
constexpr int kMaxVotedPeaks = 8;
constexpr int kMaxPeakCandidates = 2 * kMaxVotedPeaks;  // strongest peaks looked at for the vote
constexpr int kMaxVoteEntries = 2 * kMaxVotedPeaks;     // spacings, double spacings, the lowest peak
constexpr int kVoteTolerance = 2;        // bins
constexpr int kMinWinningVotes = 2;      // a spacing needs more than this many votes
constexpr int kMinOwnVotes = 4;          // a spacing voted this often by itself may be the fundamental
constexpr float kSubharmonicMaxDropDb = 15.0f;
// How far under the strongest peak the fallback still takes its half for the fundamental: a weak
// fundamental lies up to 20 dB under the second harmonic, and loses up to 1.4 dB more between bins.
constexpr float kWeakFundamentalMaxDropDb = 22.0f;
// A wavering note's strongest partial, refined by itself, strays from the multiple of its voted
// pitch by more than the vote's tolerance.
constexpr double kHarmonicSlack = 0.2;  // of the voted pitch
constexpr int kMinHeldShare = 2;         // a pitch's harmonics up to the strongest peak: 1 in 2 hold a peak
constexpr float kVotingFloorDb = 35.0f;  // under the strongest peak: no vote
// How far a peak may lie from an odd multiple of a half pitch to count as one: a bin at most,
// and a tenth of the half where that is less, as at the lowest notes, where whole bins would make
// most of the spectrum count.
constexpr double kOddHalfToleranceBins = 1.0;
constexpr double kOddHalfToleranceShare = 0.1;
constexpr int kMinOddHalves = 2;           // peaks at odd multiples of a half pitch
constexpr double kStrongOddHalfDropDb = 10.0;  // under the strongest: one such peak is enough
constexpr double kLowestHalfWidths = 1.5;       // peak widths: the lowest half pitch taken
constexpr int kArgMaxSums = 4;  // independent maxima in ArgMaxInRange, four lanes each
constexpr int kKernelLength = 9;
constexpr int kKernelHalf = 4;

// A violin's vibrato, up to 15 cents either way, smears each partial over several bins: the
// strongest bin of the second harmonic strays from twice that of the first by up to this share of
// the pitch, more than the vote's tolerance high up. Wider would take a piano's weak resonances
// under a high note for its half.
constexpr double kVibratoSlack = 0.05;

// A sampled piano's low rumble outlasts its highest strings, whose line then stands up to this far
// under the rumble's strongest.
constexpr double kRumbleNoteDropDb = 35.0;
// The rumble's strongest line lies under this; a string's line there stands out as a narrow peak,
// except under half a semitone below the lowest A, where no note the tuner reads lies.
constexpr double kRumbleTopHz = 40.0;
constexpr double kLowestNoteHz = 26.7;
// A line this many times the strongest peak's frequency or more, which the strongest's harmonics
// do not reach, is the note over a rumble; a weaker fundamental of it lies no lower.
constexpr int kRumbleNoteRatio = 4;

// How far, in bins, the second harmonic's strongest bin may lie from twice fundamentalBin.
int HarmonicTolerance(int fundamentalBin)
{
    return std::max(kVoteTolerance, static_cast<int>(kVibratoSlack * fundamentalBin));
}

float At(const std::vector<float>& s, int i)
{
    return (i >= 0 && static_cast<std::size_t>(i) < s.size()) ? s[static_cast<std::size_t>(i)] : 0.0f;
}

double Db(float magnitude)
{
    return 20.0 * std::log10(static_cast<double>(magnitude));
}

// Whether bin q lies within a vibrato's smear (kVibratoSlack of the bin, at least a peak width w)
// of one of the peaks, so that it may be a piece of that partial rather than a peak of its own.
bool IsPieceOfPeak(int q, const std::vector<int>& peaks, int w)
{
    return std::any_of(peaks.begin(), peaks.end(), [&](int p) {
        return std::abs(q - p) <= std::max(w, static_cast<int>(kVibratoSlack * p));
    });
}

// Whether bin k stands kProminenceMarginDb above the bins beyond a vibrato's smear on both sides.
bool StandsAboveSmear(const std::vector<float>& s, int k)
{
    const int offset = kProminenceOffset + static_cast<int>(kVibratoSlack * k);
    const double level = Db(At(s, k));
    return level > Db(At(s, k - offset)) + kProminenceMarginDb && level > Db(At(s, k + offset)) + kProminenceMarginDb;
}

void Vote(VoteMap& votes, int spacing)
{
    if (VoteMap::Entry* e = votes.FindKeyNear(spacing, kVoteTolerance))
        ++e->second;
    else
        votes.Insert(spacing, 1);
}

void VoteSpacings(VoteMap& votes, const std::vector<int>& d)
{
    const std::size_t count = d.size();
    for (std::size_t i = 0; i < count; ++i) {
        Vote(votes, d[i]);
        if (i + 1 < count)
            Vote(votes, d[i] + d[i + 1]);
    }
}

// A spacing that may be the fundamental gains the votes of the spacings at 2, 3 and 4 times it: the
// strongest peak's bin when it was voted, and also the lowest voting peak's bin and any spacing
// voted kMinOwnVotes times by itself. The strongest peak alone is not enough: a note whose strongest
// partial is a high harmonic (a cello's 3rd, a low clarinet's 7th) would read an octave high.
void AddHarmonicVotes(VoteMap& votes, int p0, int lowest)
{
    const VoteMap::Entry* lowestEntry = nullptr;
    if (lowest < p0) {
        // Odd harmonics alone never lie one fundamental apart; the lowest peak's distance from
        // bin 0 stands for that spacing.
        if (!votes.FindKeyNear(lowest, kVoteTolerance))
            votes.Insert(lowest, 1);
        lowestEntry = votes.FindKeyNear(lowest, kVoteTolerance);
    }
    std::array<int, kMaxVoteEntries> added{};
    std::size_t i = 0;
    for (const VoteMap::Entry& candidate : votes) {
        if (i == added.size())
            break;
        const int key = candidate.first;
        if (key == p0 || &candidate == lowestEntry || candidate.second >= kMinOwnVotes) {
            for (const VoteMap::Entry& e : votes) {
                if (e.first <= key + kVoteTolerance)
                    continue;
                for (int m = 2; m <= 4; ++m)
                    if (std::abs(m * key - e.first) <= kVoteTolerance)
                        added[i] += e.second;
            }
        }
        ++i;
    }
    i = 0;
    for (VoteMap::Entry& e : votes)
        if (i < added.size())
            e.second += added[i++];
}

// g is the strongest peak below n.
void AddStrongPeakVotes(const std::vector<float>& s, VoteMap& votes, int w, int n, int g, std::vector<float>& copy)
{
    StrongestBins below(s, 0, w, n - g, copy);
    for (int k = 2; k <= 4; ++k) {
        const int b = below.Nth(k);
        if (VoteMap::Entry* e = votes.FindKeyNear(b, kVoteTolerance))
            ++e->second;
    }
}

// hz lies within tolerance of a whole multiple of fundamental.
bool IsHarmonicOf(double hz, double fundamental, double tolerance)
{
    if (!(fundamental > 0.0))
        return false;
    const double multiple = std::max(std::round(hz / fundamental), 1.0);
    return std::abs(hz - multiple * fundamental) <= tolerance;
}

// Whether fundamentalBins (fractional bins) can be the pitch of a note whose strongest peak is g,
// among n usable bins. Its harmonics up to g must hold prominent peaks above the voting floor often
// enough: evenly spaced weak lines around the strongest peak (a naive sawtooth's folded-back
// partials) voted for a low pitch whose other harmonics are empty. And where g is the m-th
// harmonic, a pitch d times higher (d dividing m) explains g as well, so a harmonic that the
// higher pitch lacks must reach within the fallback's drop of g: folded-back lines at a half, a
// third or an eleventh of the note voted for those.
bool HarmonicsHoldPeaks(const std::vector<float>& s, int n, double fundamentalBins, int g)
{
    if (!(fundamentalBins > 0.0))
        return false;
    constexpr int kDivisors[] = {2, 3, 5, 7, 11, 13};
    const int last = static_cast<int>(std::lround(g / fundamentalBins));
    const int limit = std::min(n, static_cast<int>(s.size()));
    const double strongest = Db(At(s, g));
    std::array<double, std::size(kDivisors)> lacked;
    lacked.fill(-HUGE_VAL);
    int held = 0;
    for (int j = 1;; ++j) {
        const int centre = static_cast<int>(std::lround(j * fundamentalBins));
        if (centre + kVoteTolerance >= limit)
            break;
        const int k = ArgMaxInRange(s, std::max(centre - kVoteTolerance, 0), centre + kVoteTolerance + 1).index;
        if (k < 0 || !IsProminentPeak(s, k, kProminenceMarginDb))
            continue;
        const double level = Db(At(s, k));
        if (j <= last && level > strongest - kVotingFloorDb)
            ++held;
        for (std::size_t i = 0; i < lacked.size(); ++i)
            if (j % kDivisors[i] != 0)
                lacked[i] = std::max(lacked[i], level);
    }
    for (std::size_t i = 0; i < lacked.size(); ++i)
        if (last % kDivisors[i] == 0 && strongest - lacked[i] >= kWeakFundamentalMaxDropDb)
            return false;
    return held * kMinHeldShare >= last;
}

// Whether peaks (bins) within the sub-harmonic check's drop of the strongest, g, lie at odd
// multiples of half of fundamentalBins, two of them or one within kStrongOddHalfDropDb of g, so
// that the pitch is that half: no harmonic of fundamentalBins lies there. The lowest piano
// strings' partials alternate in strength, so the strong ones may lie two fundamentals apart;
// and with a bass string's fundamental died away, the second and third harmonics vote for the
// second.
bool OddHalvesHoldPeaks(const std::vector<float>& s, const std::vector<int>& peaks, double fundamentalBins, int g,
                        int w)
{
    // A half under one and a half peak widths (24 Hz) lies under every note, and a low string's
    // stretched upper partials fall on odd multiples of one so small by chance.
    const double half = 0.5 * fundamentalBins;
    if (!(half >= kLowestHalfWidths * w))
        return false;
    const double strongest = Db(At(s, g));
    const double tolerance = std::min(kOddHalfToleranceBins, kOddHalfToleranceShare * half);
    int odd = 0;
    bool strong = false;
    for (int q : peaks) {
        const double multiple = std::round(q / half);
        const double drop = strongest - Db(At(s, q));
        if (std::fmod(multiple, 2.0) == 1.0 && std::abs(q - multiple * half) <= tolerance
            && drop < kSubharmonicMaxDropDb) {
            ++odd;
            strong = strong || drop < kStrongOddHalfDropDb;
        }
    }
    return odd >= kMinOddHalves || strong;
}

// The spacing of the series that the voting peaks (bins, descending) lie on, from the coarse voted
// spacing c: each peak further from the lowest pins it down better while it lies on the series. A
// low note's spacing is a few bins, and a whole bin off would give its strongest partial the
// wrong number.
double RefinedSpacing(const std::vector<int>& peaks, int c)
{
    double spacing = c;
    if (peaks.empty())
        return spacing;
    const int lowest = peaks.back();
    for (auto it = peaks.rbegin(); it != peaks.rend(); ++it) {
        const int span = *it - lowest;
        const double count = std::round(span / spacing);
        if (count >= 1.0 && std::abs(span - count * spacing) <= kVoteTolerance)
            spacing = span / count;
    }
    return spacing;
}

void SortDescending(std::vector<int>& v)
{
    for (std::size_t pass = 0; pass + 1 < v.size(); ++pass)
        for (std::size_t i = 0; i + 1 < v.size() - pass; ++i)
            if (v[i] < v[i + 1])
                std::swap(v[i], v[i + 1]);
}

// Fills peaks with the strongest peak and those under it that take part in the vote; returns the
// strongest.
int GatherVotingPeaks(const std::vector<float>& s, int n, int w, std::vector<int>& peaks, std::vector<float>& copy)
{
    StrongestBins strongest(s, 0, w, n, copy);
    const int p0 = strongest.Nth(1);
    peaks.assign(1, p0);
    // Peaks under the strongest vote too when they are within the sub-harmonic check's drop of it;
    // the upper partials alone would vote for twice the fundamental of an alto sax or a clarinet.
    for (int i = 2; i <= kMaxPeakCandidates && static_cast<int>(peaks.size()) < kMaxVotedPeaks; ++i) {
        const int q = strongest.Nth(i);
        const double drop = Db(At(s, p0)) - Db(At(s, q));
        // Weak evenly spaced peaks (a sample's artefacts, decayed partials) must not outvote the note
        // itself, as they would on a high piano note. Every later candidate is weaker still.
        if (drop >= kVotingFloorDb)
            break;
        if (!IsProminentPeak(s, q, kProminenceMarginDb)) {
            // A vibrato splits each partial into pieces that stand out only from beyond its smear;
            // a piece of a partial already taken is not the end of the note's peaks.
            if (IsPieceOfPeak(q, peaks, w))
                continue;
            if (!StandsAboveSmear(s, q))
                break;
        }
        if (q < p0 && drop >= kSubharmonicMaxDropDb)
            continue;
        peaks.push_back(q);
    }
    return p0;
}

} // namespace

void VoteMap::Insert(int key, int count)
{
    const auto pos = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                      [](const Entry& e, int k) { return e.first < k; });
    m_entries.insert(pos, Entry(key, count));
}

VoteMap::Entry* VoteMap::FindKeyNear(int key, int tolerance)
{
    for (Entry& e : m_entries)
        if (std::abs(e.first - key) <= tolerance)
            return &e;
    return nullptr;
}

void PitchScratch::Reserve(std::size_t bins, int kernelCount)
{
    copy.reserve(bins);
    withoutRumble.reserve(bins);
    scores.reserve(static_cast<std::size_t>(std::max(kernelCount, 1)));
    peaks.reserve(kMaxVotedPeaks);
    spacings.reserve(kMaxVotedPeaks);
    votes.Reserve(kMaxVoteEntries);
}

BinValue ArgMaxInRange(const std::vector<float>& s, int from, int to)
{
    if (from < 0 || static_cast<std::size_t>(to) > s.size() || from > to)
        return {-1, 0.0f};
    const float first = At(s, from);
    // Nothing compares greater than a NaN, so the first bin holds the maximum.
    if (from == to || std::isnan(first))
        return {from, first};
    // Two passes, four lanes at a time: the largest value, then the first bin holding it, which is
    // the bin a one-by-one search keeping the first of equal values would find. A NaN elsewhere
    // never wins that search, and the max instruction passes over it as well: it returns its
    // second operand when either is a NaN.
    const float* v = s.data();
    __m128 lanes[kArgMaxSums] = {_mm_set1_ps(first), _mm_set1_ps(first), _mm_set1_ps(first), _mm_set1_ps(first)};
    int i = from + 1;
    for (; i + kArgMaxSums * 4 <= to; i += kArgMaxSums * 4)
        for (int j = 0; j < kArgMaxSums; ++j)
            lanes[j] = _mm_max_ps(_mm_loadu_ps(v + i + 4 * j), lanes[j]);
    float largest = first;
    for (const __m128& lane : lanes) {
        float values[4];
        _mm_storeu_ps(values, lane);
        for (float value : values)
            largest = std::max(largest, value);
    }
    for (; i < to; ++i)
        largest = v[i] > largest ? v[i] : largest;

    const __m128 target = _mm_set1_ps(largest);
    i = from;
    for (; i + 4 <= to; i += 4) {
        const int equal = _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(v + i), target));
        if (equal != 0) {
            i += __builtin_ctz(static_cast<unsigned>(equal));
            return {i, v[i]};
        }
    }
    for (; v[i] != largest; ++i) {
    }
    return {i, v[i]};
}

void ClearAround(std::vector<float>& s, int k, int r, int limit)
{
    const int size = static_cast<int>(s.size());
    limit = std::min(limit, size);
    if (k >= 0 && k < size)
        s[static_cast<std::size_t>(k)] = 0.0f;
    for (int i = 1; i <= r; ++i) {
        if (k - i > 0 && k - i < size)
            s[static_cast<std::size_t>(k - i)] = 0.0f;
        if (k + i < limit && k + i >= 0)
            s[static_cast<std::size_t>(k + i)] = 0.0f;
    }
}

int FindNthStrongestBin(const std::vector<float>& s, int count, int from, int w, int limit,
                        std::vector<float>& copy)
{
    return StrongestBins(s, from, w, limit, copy).Nth(count);
}

StrongestBins::StrongestBins(const std::vector<float>& s, int from, int w, int limit, std::vector<float>& copy)
    : m_s(s)
    , m_copy(copy)
    , m_from(from)
    , m_w(w)
    , m_limit(limit)
    , m_last(w)
{
    Restart();
}

void StrongestBins::Restart()
{
    m_found = 0;
    m_last = m_w;
    if (!(m_from + m_w < m_limit - m_w))
        return;
    // Only bins below limit are read or cleared, so only those need copying.
    const std::size_t copied = std::min(m_s.size(), static_cast<std::size_t>(std::max(m_limit, 0)));
    m_copy.assign(m_s.begin(), m_s.begin() + static_cast<std::ptrdiff_t>(copied));
}

int StrongestBins::Nth(int count)
{
    if (!(m_from + m_w < m_limit - m_w) || count < 1)
        return m_w;
    if (count < m_found)
        Restart();
    for (; m_found < count; ++m_found) {
        m_last = ArgMaxInRange(m_copy, m_from + m_w, m_limit).index;
        ClearAround(m_copy, m_last, m_w - 1, m_limit);
    }
    return m_last;
}

bool IsProminentPeak(const std::vector<float>& s, int k, float marginDb)
{
    const double level = Db(At(s, k));
    return level > Db(At(s, k - kProminenceOffset)) + marginDb
        && level > Db(At(s, k + kProminenceOffset)) + marginDb;
}

int Correlate(const float* a, const float* b, int lengthA, int lengthB, float* out)
{
    const int count = lengthA - lengthB + 1;
    for (int m = 0; m < count; ++m) {
        double sum = 0.0;
        for (int i = 0; i < lengthB; ++i)
            sum += static_cast<double>(b[i]) * a[m + i];
        out[m] = static_cast<float>(sum);
    }
    return count;
}

int PickVotedSpacing(VoteMap& votes, int minVotes, int p0)
{
    int bestCount = 1;
    int bestKey = 0;
    for (const VoteMap::Entry& e : votes) {
        if (e.second > bestCount && e.first <= p0 + kVoteTolerance) {
            bestCount = e.second;
            bestKey = e.first;
        }
    }
    return bestCount <= minVotes ? -1 : bestKey;
}

int HarmonicSpacingVote(const std::vector<float>& s, int n, int w, PitchScratch& scratch)
{
    const int p0 = GatherVotingPeaks(s, n, w, scratch.peaks, scratch.copy);
    std::vector<int>& peaks = scratch.peaks;
    SortDescending(peaks);

    std::vector<int>& d = scratch.spacings;
    d.clear();
    for (std::size_t i = 0; i + 1 < peaks.size(); ++i)
        d.push_back(peaks[i] - peaks[i + 1]);

    VoteMap& votes = scratch.votes;
    votes.Clear();
    VoteSpacings(votes, d);
    AddHarmonicVotes(votes, p0, peaks.back());
    AddStrongPeakVotes(s, votes, w, n, p0, scratch.copy);
    return PickVotedSpacing(votes, kMinWinningVotes, p0);
}

int SubharmonicCandidate(const std::vector<float>& s, int n, int w, std::vector<float>& copy)
{
    StrongestBins strongest(s, 0, w, n, copy);
    const int g = strongest.Nth(1);
    // A wide vibrato splits each partial into several peaks, so the first may rank below the
    // pieces of the second.
    for (int k = 2; k <= kMaxVotedPeaks; ++k) {
        const int c = strongest.Nth(k);
        if (std::abs(2 * c - g) <= HarmonicTolerance(c) && IsProminentPeak(s, c, kProminenceMarginDb)
            && Db(At(s, g)) - Db(At(s, c)) < kWeakFundamentalMaxDropDb)
            return c;
    }
    return g;
}

float RefinePeakFrequency(const std::vector<float>& s, int n, float rate, int p, int kernelCount,
                          const KernelSet& kernels, std::vector<float>& scores)
{
    const int c = At(s, p + 1) < At(s, p - 1) ? p - 1 : p;
    float around[kKernelLength];
    for (int i = 0; i < kKernelLength; ++i)
        around[i] = At(s, c - kKernelHalf + i);

    const int count = std::min(kernelCount, static_cast<int>(kernels.size()));
    scores.resize(static_cast<std::size_t>(std::max(count, 0)));
    // Two kernels at a time, each summed in Correlate's order, so the scores are the same.
    __m128d aroundTwice[kKernelLength];
    for (int i = 0; i < kKernelLength; ++i)
        aroundTwice[i] = _mm_set1_pd(around[i]);
    int j = 0;
    for (; j + 2 <= count; j += 2) {
        const float* first = kernels[static_cast<std::size_t>(j)].data();
        const float* second = kernels[static_cast<std::size_t>(j + 1)].data();
        __m128d sum = _mm_setzero_pd();
        for (int i = 0; i < kKernelLength; ++i)
            sum = _mm_add_pd(sum, _mm_mul_pd(_mm_set_pd(second[i], first[i]), aroundTwice[i]));
        scores[static_cast<std::size_t>(j)] = static_cast<float>(_mm_cvtsd_f64(sum));
        scores[static_cast<std::size_t>(j + 1)] = static_cast<float>(_mm_cvtsd_f64(_mm_unpackhi_pd(sum, sum)));
    }
    for (; j < count; ++j)
        Correlate(around, kernels[static_cast<std::size_t>(j)].data(), kKernelLength, kKernelLength,
                  &scores[static_cast<std::size_t>(j)]);
    const int best = std::max(ArgMaxInRange(scores, 0, count).index, 0);
    return static_cast<float>((c + static_cast<double>(best) / kernelCount) * rate / (2.0 * n));
}

namespace {

float EstimateFromStrongest(const std::vector<float>& s, int n, float rate, int kernelCount, float peakWidth,
                            const KernelSet& kernels, PitchScratch& scratch)
{
    const double binHz = rate * 0.5 / n;
    const int w = static_cast<int>(std::lround(peakWidth / binHz));

    const int gmax = ArgMaxInRange(s, w, n).index;
    const float f2 = RefinePeakFrequency(s, n, rate, gmax, kernelCount, kernels, scratch.scores);
    // The tolerance is the vote's, in bins: a fixed 2 Hz is under 2 cents high up, where a wavering
    // note's separately refined peaks part by more, and the note would read an octave high.
    const double tolerance = kVoteTolerance * binHz;
    const int c = HarmonicSpacingVote(s, n, w, scratch);
    if (c != -1) {
        // Bins below 0 count as 0 and so never hold the maximum.
        const int p = ArgMaxInRange(s, std::max(c - w / 2, 0), c + w / 2).index;
        float voted = RefinePeakFrequency(s, n, rate, p, kernelCount, kernels, scratch.scores);
        // A low piano string's fundamental may be missing altogether, and the refinement of the
        // empty bins at the voted spacing lands anywhere: the strongest partial over its number
        // stands for it.
        if (!IsProminentPeak(s, p, kProminenceMarginDb)) {
            const double spacingHz = RefinedSpacing(scratch.peaks, c) * binHz;
            voted = f2 / static_cast<float>(std::max(std::round(f2 / spacingHz), 1.0));
        }
        if (OddHalvesHoldPeaks(s, scratch.peaks, voted / binHz, gmax, w))
            voted *= 0.5f;
        // Weak lines unrelated to the note (a naive sawtooth's folded-back partials) voted for
        // their own spacings, which no harmonic of the note shares: a pitch whose harmonics miss
        // the strongest peak is not the note's.
        if (IsHarmonicOf(f2, voted, std::max(tolerance, kHarmonicSlack * voted))
            && HarmonicsHoldPeaks(s, n, voted / binHz, gmax))
            return voted;
    }
    const int t = SubharmonicCandidate(s, n, w, scratch.copy);
    const float f1 = RefinePeakFrequency(s, n, rate, t, kernelCount, kernels, scratch.scores);
    for (int k = 2; k <= 3; ++k)
        if (std::abs(k * static_cast<double>(f1) - f2) <= std::max(tolerance, kVibratoSlack * f1))
            return f1;
    // A vibrato smears the partials of a note whose fundamental is weak (a violin's lowest string)
    // until they are neither prominent enough to vote nor the fundamental to be found, but its
    // strongest partial, the second, still has the third beside it at one and a half times.
    std::vector<int>& strongest = scratch.peaks;
    strongest.clear();
    StrongestBins inTurn(s, 0, w, n, scratch.copy);
    for (int k = 2; k <= kMaxVotedPeaks; ++k)
        strongest.push_back(inTurn.Nth(k));
    if (OddHalvesHoldPeaks(s, strongest, f2 / binHz, gmax, w))
        return 0.5f * f2;
    return f2;
}

} // namespace

int RumbleCutBin(const std::vector<float>& s, int n, float rate, int w, int kernelCount, const KernelSet& kernels,
                 PitchScratch& scratch)
{
    const int g = ArgMaxInRange(s, w, n).index;
    const double binHz = rate * 0.5 / n;
    // The refinement lies within a bin of the strongest: most notes need no more.
    if (g < 0 || (g - 1) * binHz >= kRumbleTopHz)
        return 0;
    const double fundamentalBins = RefinePeakFrequency(s, n, rate, g, kernelCount, kernels, scratch.scores) / binHz;
    const double fundamentalHz = fundamentalBins * binHz;
    if (fundamentalHz >= kRumbleTopHz
        || (fundamentalHz >= kLowestNoteHz && IsProminentPeak(s, g, kProminenceMarginDb)))
        return 0;
    const double strongest = Db(At(s, g));
    int note = 0;
    StrongestBins inTurn(s, 0, w, n, scratch.copy);
    for (int i = 2; i <= kMaxPeakCandidates; ++i) {
        const int q = inTurn.Nth(i);
        if (strongest - Db(At(s, q)) >= kRumbleNoteDropDb)
            break;
        if (q > note && q >= kRumbleNoteRatio * g && IsProminentPeak(s, q, kProminenceMarginDb)
            && !HarmonicsHoldPeaks(s, n, fundamentalBins, q))
            note = q;
    }
    return note / kRumbleNoteRatio;
}

float EstimatePitch(const std::vector<float>& s, int n, float rate, int kernelCount, float peakWidth,
                    const KernelSet& kernels, PitchScratch& scratch)
{
    const double binHz = rate * 0.5 / n;
    const int w = static_cast<int>(std::lround(peakWidth / binHz));
    // A sampled piano's low rumble outlasts its highest strings: the note is read above it.
    const int cut = RumbleCutBin(s, n, rate, w, kernelCount, kernels, scratch);
    if (cut <= 0)
        return EstimateFromStrongest(s, n, rate, kernelCount, peakWidth, kernels, scratch);
    std::vector<float>& above = scratch.withoutRumble;
    above.assign(s.begin(), s.end());
    std::fill(above.begin(), above.begin() + std::min<std::size_t>(static_cast<std::size_t>(cut), above.size()), 0.0f);
    return EstimateFromStrongest(above, n, rate, kernelCount, peakWidth, kernels, scratch);
}
