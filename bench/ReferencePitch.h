#pragma once

#include <fftw3.h>

#include <memory>
#include <string>
#include <vector>

// Finds the pitch a recorded note actually has, independently of the estimator under test: one
// long window over the steady part of the note, its spectrum finely sampled, and each partial
// located near where the nominal pitch puts it. A sampled instrument can be tuned a few cents off
// its nominal note; notes that are silent, badly detuned or sound in another octave are left out.
namespace bench {

struct ReferencePitch {
    double frequency = 0.0;  // Hz; 0 when the note is left out
    std::string rejection;   // why the note is left out; empty when it is kept
};

class ReferencePitchFinder {
public:
    // sampleRate in Hz; the steady part of every note is [from, to) seconds from its first sample.
    ReferencePitchFinder(double sampleRate, double fromSeconds, double toSeconds);
    ~ReferencePitchFinder();
    ReferencePitchFinder(const ReferencePitchFinder&) = delete;
    ReferencePitchFinder& operator=(const ReferencePitchFinder&) = delete;

    // wavering: the note's pitch swings (a vibrato, also one recorded into the sample), so that its
    // pitch is the mean over the swing, the power-weighted mean frequency of the partial's lines,
    // rather than the strongest line, which lies near one end of the swing.
    ReferencePitch Find(const std::vector<float>& samples, double nominalHz, bool wavering = false);

private:
    struct Partial {
        double frequency;  // Hz
        double magnitude;
    };
    // The strongest spectral peak within the given cents of centreHz, refined between bins.
    Partial PeakNear(double centreHz, double cents) const;
    // The power-weighted mean frequency of the spectrum within the given cents of centreHz.
    double MeanFrequencyNear(double centreHz, double cents) const;

    double sampleRate_;
    std::size_t first_;   // first sample of the steady part
    std::size_t length_;  // samples in the steady part
    std::size_t paddedLength_;
    std::vector<float> window_;
    float* input_;
    fftwf_complex* spectrum_;
    fftwf_plan plan_;
    std::vector<double> magnitudes_;  // of the last note's spectrum, bins 0 .. padded / 2
};

}  // namespace bench
