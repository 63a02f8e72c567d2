/*
 * Builds tones sample by sample from a fixed phase step, and beats by fitting a half-beat sound
 * into a silent buffer one beat long.
 */
#include "audio/ToneGenerator.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMaxToneDurationMs = 10000.0f;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kOneSixtieth = 0.016666668f;  // minutes per second, as a single-precision value
constexpr int kBeatFadeOutSamples = 100;

} // namespace

void ToneGenerator(float frequency, float duration, int sampleRate, std::vector<float>& out, WaveFunction wave)
{
    duration = std::min(duration, kMaxToneDurationMs);
    // 44100 Hz for 500 ms gives 22050 samples; a negative count leaves the vector empty.
    const long count = std::lround(static_cast<double>(sampleRate) * duration * 0.001);
    out.resize(static_cast<std::size_t>(std::max(count, 0L)));
    // 440 Hz at 44100 Hz advances about 0.0627 radians per sample.
    const double step = frequency * kTwoPi / sampleRate;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(wave(static_cast<float>(i * step)));
}

double SineWave(float phase)
{
    return std::sin(phase);
}

void ApplyFadeOut(std::vector<float>& samples, int n)
{
    // The factor is k/n counted from the end: with n 100 the last sample gets 0 and the hundredth
    // from the end 0.99.
    const double step = 1.0 / n;
    const int count = std::min(n, static_cast<int>(samples.size()));
    for (int k = 0; k < count; ++k) {
        float& sample = samples[samples.size() - 1 - k];
        sample = static_cast<float>(sample * (k * step));
    }
}

void RenderBeat(std::vector<float>& out, int sampleRate, int tempo, BeatSoundSource source)
{
    // Tempo 120 gives 1000 / (120 × 0.016666668), rounded to 500 ms.
    const int beatMs = static_cast<int>(std::lround(1000.0 / (tempo * kOneSixtieth)));
    const long count = std::lround(sampleRate * static_cast<double>(static_cast<float>(beatMs)) * 0.001);
    out.assign(static_cast<std::size_t>(std::max(count, 0L)), 0.0f);

    std::vector<float> sound;
    source(sound, sampleRate, static_cast<float>(beatMs * 0.5), beatMs);
    ApplyFadeOut(sound, kBeatFadeOutSamples);
    // A sound longer than the beat is cut; past its end the buffer stays zero from assign.
    std::copy_n(sound.begin(), std::min(sound.size(), out.size()), out.begin());
}
