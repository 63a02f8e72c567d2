#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// The pitch estimate over a magnitude spectrum: a vote on the spacings between the strongest peaks,
// a sub-harmonic check when the vote fails, and a sub-bin refinement against stored peak shapes
// (kernels). Bins are indices into the magnitude vector; n is the number of usable bins (half the
// window for real input). A bin outside the vector reads as 0 and is never written.

// Spacing (in bins) to number of votes, ascending by spacing. Holds its room from Reserve on, so a
// vote never allocates.
class VoteMap {
public:
    using Entry = std::pair<int, int>;

    void Reserve(std::size_t entries) { m_entries.reserve(entries); }
    void Clear() { m_entries.clear(); }
    // Inserts (key, count) in key order; the key must not be present.
    void Insert(int key, int count);
    // The first entry, in ascending key order, within tolerance of key; null when none.
    Entry* FindKeyNear(int key, int tolerance);

    std::vector<Entry>::iterator begin() { return m_entries.begin(); }
    std::vector<Entry>::iterator end() { return m_entries.end(); }
    std::size_t size() const { return m_entries.size(); }

private:
    std::vector<Entry> m_entries;
};

// Room for one estimate, made once at set-up so that an estimate allocates nothing. An estimate
// copies the magnitudes at most six times: into copy once for each walk over the strongest peaks
// (the rumble check, the vote, the vote's check of the strongest few under the strongest, the
// sub-harmonic check, the fallback), and into withoutRumble once.
struct PitchScratch {
    void Reserve(std::size_t bins, int kernelCount);

    std::vector<float> copy;    // the strongest peaks' cleared copy (StrongestBins)
    std::vector<float> withoutRumble;  // the spectrum with RumbleCutBin's bins cleared
    std::vector<float> scores;  // one per kernel
    std::vector<int> peaks;
    std::vector<int> spacings;
    VoteMap votes;
};

using KernelSet = std::vector<std::vector<float>>;  // K kernels of 9 magnitudes, bins -4 .. +4

struct BinValue {
    int index;
    float value;
};

// Fundamental frequency in Hz of the spectrum s (n usable bins of rate / (2n) Hz). Always a
// frequency: there is no result for a failed search.
float EstimatePitch(const std::vector<float>& s, int n, float rate, int kernelCount, float peakWidth,
                    const KernelSet& kernels, PitchScratch& scratch);

// The largest value over [from, to), the lowest index on ties; (-1, 0) for from < 0, to beyond
// the vector or from > to; (from, s[from]) for from == to.
BinValue ArgMaxInRange(const std::vector<float>& s, int from, int to);
// Zeroes bin k and its neighbours up to r away, above bin 0 and below limit.
void ClearAround(std::vector<float>& s, int k, int r, int limit);
// The count-th strongest peak at or above bin from + w and below limit, peaks closer than w bins
// to a stronger one ignored; w when the range is too short or count < 1.
int FindNthStrongestBin(const std::vector<float>& s, int count, int from, int w, int limit,
                        std::vector<float>& copy);

// The peaks FindNthStrongestBin finds, in turn, each further one for one scan of the bins below
// limit: s is copied into copy once, and every peak found is cleared there. s and copy must
// outlive the walk, and copy serves one walk at a time.
class StrongestBins {
public:
    StrongestBins(const std::vector<float>& s, int from, int w, int limit, std::vector<float>& copy);

    // FindNthStrongestBin(s, count, from, w, limit, copy). Asking for a lower count than before
    // copies s again.
    int Nth(int count);

private:
    void Restart();

    const std::vector<float>& m_s;
    std::vector<float>& m_copy;
    int m_from;
    int m_w;
    int m_limit;
    int m_found = 0;  // peaks cleared in m_copy
    int m_last;       // the m_found-th strongest
};

// Bin k stands more than marginDb above the bins 3 away on both sides.
bool IsProminentPeak(const std::vector<float>& s, int k, float marginDb);
// out[m] = sum over i < b.size() of b[i] * a[m + i]; returns a.size() - b.size() + 1 (nothing
// written when that is 0 or less).
int Correlate(const float* a, const float* b, int lengthA, int lengthB, float* out);

// The most voted spacing not above bin p0 + 2 (the smaller on ties); -1 unless it has more than
// minVotes votes.
int PickVotedSpacing(VoteMap& votes, int minVotes, int p0);
// The voted spacing between the strongest peaks, in bins; -1 when the vote fails.
int HarmonicSpacingVote(const std::vector<float>& s, int n, int w, PitchScratch& scratch);
// The bin under which the spectrum is a low rumble under a note rather than the note, 0 when there
// is none: a quarter of the highest prominent peak within 35 dB of the strongest, at 4 or more
// times its frequency, that the strongest's harmonics do not reach, when the strongest lies under
// 40 Hz and is no note's line (a broad band, or under the lowest A).
int RumbleCutBin(const std::vector<float>& s, int n, float rate, int w, int kernelCount, const KernelSet& kernels,
                 PitchScratch& scratch);
int SubharmonicCandidate(const std::vector<float>& s, int n, int w, std::vector<float>& copy);
// Frequency in Hz of the peak at bin p, matched against the kernels between bin c and c + 1.
float RefinePeakFrequency(const std::vector<float>& s, int n, float rate, int p, int kernelCount,
                          const KernelSet& kernels, std::vector<float>& scores);
