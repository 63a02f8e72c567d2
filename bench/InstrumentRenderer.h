#pragma once

#include <fluidsynth.h>

#include <string>
#include <vector>

// Plays single notes of a General MIDI sound font's instruments into memory with the software
// synthesiser: dry (no reverb, no chorus), mono, one note at a time.
namespace bench {

// A player's vibrato: a sine swing of the pitch, depthCents either way, rateHz times a second.
struct Vibrato {
    double depthCents = 0.0;
    double rateHz = 0.0;
};

class InstrumentRenderer {
public:
    // Throws std::runtime_error when the sound font does not load.
    InstrumentRenderer(const std::string& soundFontPath, double sampleRate);
    ~InstrumentRenderer();
    InstrumentRenderer(const InstrumentRenderer&) = delete;
    InstrumentRenderer& operator=(const InstrumentRenderer&) = delete;

    // The note held for heldSeconds, then released and rendered tailSeconds longer, both channels
    // mixed; silence if the program is missing. With a vibrato, the pitch wheel swings the note
    // about its own pitch from the first sample to the release.
    std::vector<float> Render(int program, int key, int velocity, double heldSeconds, double tailSeconds = 0.0,
                              const Vibrato& vibrato = {});

private:
    fluid_settings_t* settings_;
    fluid_synth_t* synth_;
    int soundFont_;
    double sampleRate_;
};

// Adds a bow's noise over the first heldSeconds: white noise with its lows taken away, levelDb under
// the rms of those samples, from a generator seeded with seed.
void AddBowNoise(std::vector<float>& samples, double sampleRate, double heldSeconds, double levelDb, unsigned seed);

// Scales samples so that their largest magnitude is peak; silence stays silence.
void ScaleToPeak(std::vector<float>& samples, float peak);

}  // namespace bench
