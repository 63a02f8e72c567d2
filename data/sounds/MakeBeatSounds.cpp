// Synthesises the metronome's beat sounds into the folder given as the only argument: a click and a
// wood block, each as a normal and an accented beat (mono float WAV, 44100 Hz). Run by the build,
// so the sounds follow from this file alone; the numbers below are tuned by ear.

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 6.283185307179586;

// One decaying sine component of a struck sound.
struct Partial {
    double frequency;  // Hz
    double level;      // peak, full scale 1
    double decay;      // seconds for the level to fall by 1/e
};

struct BeatSound {
    double length;          // seconds
    double attack;          // seconds of the rise from silence
    double noiseLevel;      // of the strike's noise burst
    double noiseDecay;      // seconds
    std::vector<Partial> partials;
};

// A fixed generator, so that every build makes the same files.
class Noise {
public:
    double Next()
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(m_state >> 11) / static_cast<double>(1ull << 53) * 2.0 - 1.0;
    }

private:
    std::uint64_t m_state = 0x9e3779b97f4a7c15ull;
};

std::vector<float> Synthesise(const BeatSound& sound)
{
    Noise noise;
    const std::size_t count = static_cast<std::size_t>(sound.length * kRate);
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double value = sound.noiseLevel * std::exp(-t / sound.noiseDecay) * noise.Next();
        for (const Partial& partial : sound.partials)
            value += partial.level * std::exp(-t / partial.decay) * std::sin(kTwoPi * partial.frequency * t);
        const double rise = t < sound.attack ? t / sound.attack : 1.0;
        samples[i] = static_cast<float>(value * rise);
    }
    return samples;
}

bool Write(const std::string& path, const std::vector<float>& samples)
{
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "make_beat_sounds: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    const sf_count_t written = sf_write_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    return written == static_cast<sf_count_t>(samples.size());
}

// A bright tick; the accent is higher and louder.
const BeatSound kClick{0.03, 0.0005, 0.35, 0.002, {{2800, 0.45, 0.006}, {5600, 0.15, 0.003}}};
const BeatSound kClickAccent{0.04, 0.0005, 0.45, 0.0025, {{4200, 0.6, 0.008}, {8400, 0.2, 0.004}}};
// A hollow knock: a low body with inharmonic upper partials that die first.
const BeatSound kWoodBlock{0.12, 0.001, 0.2, 0.003, {{820, 0.5, 0.03}, {1960, 0.2, 0.015}, {3150, 0.1, 0.008}}};
const BeatSound kWoodBlockAccent{
    0.14, 0.001, 0.25, 0.003, {{1100, 0.65, 0.035}, {2630, 0.25, 0.018}, {4230, 0.12, 0.009}}};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_beat_sounds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = Write(folder + "/Click.wav", Synthesise(kClick)) &&
                    Write(folder + "/ClickAccent.wav", Synthesise(kClickAccent)) &&
                    Write(folder + "/WoodBlock.wav", Synthesise(kWoodBlock)) &&
                    Write(folder + "/WoodBlockAccent.wav", Synthesise(kWoodBlockAccent));
    return ok ? 0 : 1;
}
