// The tuner's road with no device: WAV files pushed through the capture stream's handler in
// 512-frame buffers, the analysis engine polled every fourth buffer (46 ms, the tuner's 0.05 s).

#include "audio/AnalysisEngine.h"
#include "audio/AudioIO.h"
#include "audio/Decimation.h"
#include "audio/SampleBuffer.h"
#include "audio/SpectrumSource.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kFrames = 512;
constexpr int kBuffersPerPoll = 4;
constexpr double kPollSeconds = kBuffersPerPoll * kFrames / double(kRate);

using test_signals::Cents;

// A tone with `harmonics` harmonics of amplitude peak / h.
std::vector<float> HarmonicTone(double frequency, double seconds, double peak, int harmonics)
{
    std::vector<double> amplitudes;
    for (int h = 1; h <= harmonics; ++h)
        amplitudes.push_back(peak / h);
    return test_signals::SumOfPartials(test_signals::Harmonics(frequency, amplitudes), kRate,
                                       static_cast<std::size_t>(seconds * kRate));
}

std::vector<float> Joined(std::vector<float> a, const std::vector<float>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// WAV files in a folder of their own, removed afterwards.
class WavFolder {
public:
    WavFolder()
    {
        char name[] = "/tmp/capture-wavXXXXXX";
        m_path = mkdtemp(name);
    }
    ~WavFolder()
    {
        for (const std::string& file : m_files)
            unlink(file.c_str());
        rmdir(m_path.c_str());
    }

    std::string Write(const std::string& name, const std::vector<float>& samples)
    {
        const std::string path = m_path + "/" + name;
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
        if (file) {
            sf_write_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
            sf_close(file);
            m_files.push_back(path);
        }
        return path;
    }

private:
    std::string m_path;
    std::vector<std::string> m_files;
};

std::vector<float> ReadWav(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return {};
    std::vector<float> samples(static_cast<std::size_t>(info.frames));
    sf_read_float(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

struct Tracked {
    std::vector<float> input;
    std::vector<float> polls;  // the engine's frequency at each poll, Hz
};

// Reads the file and pushes it through the capture handler, polling the engine every 4 buffers.
Tracked Track(const std::string& path)
{
    Tracked run{ReadWav(path), {}};
    AudioIO& audio = AudioIOInstance();
    const std::size_t buffers = run.input.size() / kFrames;
    for (std::size_t b = 0; b < buffers; ++b) {
        audio.OnInput(run.input.data() + b * kFrames, nullptr, kFrames, 0.0, nullptr);
        if ((b + 1) % kBuffersPerPoll == 0)
            run.polls.push_back(AnalysisEngineInstance().GetFrequency());
    }
    return run;
}

// First poll from which every later poll lies within a cent of the reference; -1 if none.
int SettledFrom(const std::vector<float>& polls, double reference, std::size_t from = 0)
{
    int settled = -1;
    for (std::size_t p = from; p < polls.size(); ++p) {
        if (std::fabs(Cents(polls[p], reference)) < 1.0) {
            if (settled < 0)
                settled = static_cast<int>(p);
        } else {
            settled = -1;
        }
    }
    return settled;
}

} // namespace

TEST(CaptureEndToEnd, SettlesOnALowEWithHarmonicsWithinACent)
{
    WavFolder folder;
    const Tracked run = Track(folder.Write("e2.wav", HarmonicTone(82.41, 4.0, 0.3, 8)));
    ASSERT_EQ(run.polls.size(), 86u);
    const int settled = SettledFrom(run.polls, 82.41);
    ASSERT_GE(settled, 0) << "last reading " << run.polls.back();
    EXPECT_LT(settled * kPollSeconds, 1.5);
}

TEST(CaptureEndToEnd, StepFollowsTheJumpFilter)
{
    WavFolder folder;
    const double before = 440.0, after = 466.16;  // 26 Hz apart: a jump to the filter
    const Tracked run =
        Track(folder.Write("step.wav", Joined(HarmonicTone(before, 2.0, 0.2, 4), HarmonicTone(after, 2.0, 0.2, 4))));
    const int stepPoll = static_cast<int>(2.0 / kPollSeconds);  // the first poll that hears the new tone
    ASSERT_EQ(run.polls.size(), 86u);
    EXPECT_GE(SettledFrom(std::vector<float>(run.polls.begin(), run.polls.begin() + stepPoll), before), 0);

    // Fewer than five estimates of the new tone: the filter holds the old value.
    for (int p = stepPoll; p < stepPoll + 4; ++p)
        EXPECT_LT(std::fabs(Cents(run.polls[p], before)), 3.0) << "poll " << p;

    // Once five agree the new value is let through; the smoother starts afresh from it, and it
    // stays.
    int accepted = stepPoll;
    while (accepted < static_cast<int>(run.polls.size()) && std::fabs(Cents(run.polls[accepted], before)) < 5.0)
        ++accepted;
    EXPECT_LE(accepted, stepPoll + 8);
    const int settled = SettledFrom(run.polls, after, stepPoll);
    ASSERT_GE(settled, 0) << "last reading " << run.polls.back();
    EXPECT_LE(settled, accepted + 9);
}

TEST(CaptureEndToEnd, BelowTheGateTheLastValueHolds)
{
    WavFolder folder;
    const double tone = 196.0;
    const Tracked run = Track(folder.Write(
        "fade.wav", Joined(HarmonicTone(tone, 2.0, 0.2, 6), HarmonicTone(tone * 1.5, 2.0, 0.0003, 6))));
    const int quietPoll = static_cast<int>(2.0 / kPollSeconds);
    ASSERT_EQ(run.polls.size(), 86u);
    const float last = run.polls[quietPoll - 1];
    EXPECT_LT(std::fabs(Cents(last, tone)), 1.0);
    // Once the analysis window holds only the quiet stretch (16 buffers), nothing changes: the
    // reading is the last one the gate let through, from a window still holding some of the tone
    // (so a few cents off), never the quiet fifth above it.
    const int quietWindowPoll = quietPoll + 4;
    for (std::size_t p = quietWindowPoll; p < run.polls.size(); ++p)
        ASSERT_EQ(run.polls[p], run.polls[quietWindowPoll]) << "poll " << p;
    EXPECT_LT(std::fabs(Cents(run.polls[quietWindowPoll], tone)), 50.0);
}

TEST(CaptureEndToEnd, WaveformHoldsTheNewestBlockAndTheSpectrumPeaksAtTheTone)
{
    WavFolder folder;
    const double tone = 440.0;
    const Tracked run = Track(folder.Write("a4.wav", HarmonicTone(tone, 1.0, 0.02, 1)));
    ASSERT_FALSE(run.input.empty());

    // The newest block is the last 512 decimated samples at one of the last four buffer ends
    // (earlier input decides where the block collector stands).
    const std::size_t used = run.input.size() / kFrames * kFrames;
    AntiAliasDecimator decimator(static_cast<int>(used));
    std::vector<float> decimated(used / 4 + 1);
    decimated.resize(decimator.Process(run.input.data(), static_cast<int>(used), decimated.data()));
    SampleBufferInstance().SetCaptureRunningQuery([] { return true; });
    std::vector<float> block;
    SampleBufferInstance().CopySamples(block);
    SampleBufferInstance().SetCaptureRunningQuery([] { return AudioIOInstance().IsCaptureRunning(); });
    ASSERT_EQ(block.size(), 512u);
    bool found = false;
    for (int k = 0; k < 4; ++k)
        found = found || std::equal(block.begin(), block.end(), decimated.end() - k * 128 - 512);
    EXPECT_TRUE(found);

    // The spectrum feed of the last analysis: its largest value at the bin nearest the tone.
    const std::vector<float>& spectrum = SpectrumSourceInstance().GetSpectrum();
    ASSERT_EQ(spectrum.size(), 502u);
    const long peak = std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin();
    EXPECT_EQ(peak, std::lround(tone * 2048 / 11025.0));
    EXPECT_LT(spectrum[peak], 1.0f);  // not capped: the peak is a real maximum
}
