#pragma once

#include "audio/Complex.h"
#include "audio/PitchEstimator.h"

#include <string>
#include <vector>

// The FFT and the pitch estimator of the analysis engine. Set up once (Setup for the estimator,
// SetupTransform for a bare transform); every table, the window, the kernels and the room for an
// estimate are made there, so Process allocates nothing. Used by one thread at a time.
//
// Sizes: N is the window given at set-up and must be a power of two (at least 4 for real input,
// 2 for complex input); a real input is transformed as N/2 complex values. A set-up with another
// size, or with a rate and resolution that give no kernel, is refused: it returns false, the
// analyser is left not set up and LastError says why. Transforms on an analyser that is not set up, or on vectors of
// another size, leave the data as they are and return -1.
class FftAnalyser {
public:
    FftAnalyser();
    FftAnalyser(const FftAnalyser&) = delete;
    FftAnalyser& operator=(const FftAnalyser&) = delete;

    // The estimator's set-up. The analysis engine passes (2048, true, 0.01, 11025, 16, true, 4, 2):
    // kernels for 0.01 Hz steps, 11025 Hz samples, peaks 16 Hz wide, window id 4 (Dolph-Chebyshev).
    bool Setup(int size, bool realInput, float resolutionHz, float sampleRateHz, float peakWidthHz,
               bool polar, int windowId, int mode);
    // A bare transform with no estimate: transforms return -1. The mode is accepted and ignored.
    bool SetupTransform(int size, bool realInput, bool polar, int windowId, int mode);
    // Builds every table from the stored set-up (again); false when the set-up is refused.
    bool Initialise();
    void FreeTables();
    bool IsInitialised() const { return m_initialised; }
    // Why the last set-up was refused; empty when it was accepted.
    const std::string& LastError() const { return m_lastError; }

    // Replaces the N samples by the N magnitudes |X[0]| .. |X[N-1]| of their windowed spectrum
    // and returns the fundamental in Hz (-1 when the estimator is off). Needs a real-input set-up.
    float Process(std::vector<float>& samples);

    // Real input (N samples, windowed in place) to the full spectrum of N values. X[N/2] is not
    // the Nyquist value: it repeats the real part of X[N/2 - 1]. With the estimator on, the samples
    // are replaced by the N magnitudes and the estimate is returned; otherwise -1.
    float TransformReal(std::vector<float>& samples, std::vector<Complex>& spectrum);
    // n complex values, windowed, transformed in place (forward, unscaled). With the estimator on,
    // magnitudes receives the n magnitudes and the estimate is returned and kept; otherwise -1.
    float TransformCore(std::vector<Complex>& data, std::vector<float>& magnitudes);
    float TransformComplex(std::vector<Complex>& data);
    float ComplexSpectrum(std::vector<Complex>& data, std::vector<float>& magnitudes);
    float RealSpectrum(std::vector<float>& samples, std::vector<Complex>& spectrum);
    // Inverse of TransformCore for n values, scaled by 1/n; no window.
    void InverseComplex(std::vector<Complex>& data);
    void InverseToReal(std::vector<Complex>& data, std::vector<float>& real);

    int KernelCount() const { return m_kernelCount; }
    const KernelSet& Kernels() const { return m_kernels; }
    const std::vector<float>& Window() const { return m_window; }
    float LastEstimate() const { return m_lastEstimate; }

private:
    // Why the stored set-up cannot be built; empty when it can.
    std::string SetupRefusal() const;
    void BuildSplitTables(int n);
    void BuildTwiddles(int n);
    void BuildStageTwiddles();
    void ComplexFft();
    // The stages of half-size 4 and up, over work that has been through the first two.
    void StagesAfterTheFirstTwo();
    void SplitRealSpectrum(std::vector<Complex>& spectrum) const;
    float Estimate(const std::vector<float>& magnitudes, int bins);

    int m_size = 0;          // N as given at set-up
    int m_n = 0;             // complex points transformed: N, or N/2 for real input
    int m_windowId = 0;
    int m_kernelCount = 0;
    bool m_realInput = false;
    bool m_initialised = false;
    bool m_estimator = false;
    bool m_polar = false;
    bool m_inverse = false;  // set only while an inverse transform runs
    std::string m_lastError;
    int m_requestedKernelCount = 0;
    float m_sampleRate = 0.0f;  // Hz
    float m_peakWidth = 0.0f;   // Hz
    KernelSet m_kernels;
    // The half-length transform runs here, real and imaginary parts apart so that the stages work
    // on contiguous floats: n values, in bit-reversed order before ComplexFft, natural order after.
    std::vector<float> m_workRe;
    std::vector<float> m_workIm;
    std::vector<float> m_window;
    std::vector<Complex> m_twiddles;
    // The twiddles of the stages of half-size 4 and up, stage after stage.
    std::vector<float> m_stageTwiddleRe;
    std::vector<float> m_stageTwiddleIm;
    std::vector<int> m_longReversal;
    std::vector<float> m_sine;
    std::vector<float> m_cosine;
    float m_lastEstimate = 0.0f;

    // Room for Process and the estimate, sized at set-up.
    std::vector<float> m_processCopy;
    std::vector<Complex> m_processSpectrum;
    PitchScratch m_scratch;
};

// Kernels for a window of N samples: kernel j is the magnitude spectrum at bins -4 .. +4 of the
// windowed sinusoid j/K of a bin above a bin centre. Below 550 kernels at N = 2048 the stored set
// of 550 (made with the 2048-point Dolph-Chebyshev window, whatever window is given) is used.
// Returns the number of kernels made.
int BuildKernels(int size, int kernelCount, const std::vector<float>* window, KernelSet& kernels);
// Computes the stored kernel set (and the window it is made with) now, if no thread did yet: a
// thread may do it ahead of the first set-up that needs it. Any thread.
void PrepareStoredKernels();

// Bit-reversal permutation of log2(m) bits; m a power of two.
void BuildBitReversalTable(int m, std::vector<int>& table);
