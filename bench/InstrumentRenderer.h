#pragma once

#include <fluidsynth.h>

#include <string>
#include <vector>

// Plays single notes of a General MIDI sound font's instruments into memory with the software
// synthesiser: dry (no reverb, no chorus), mono, one note at a time.
namespace bench {

class InstrumentRenderer {
public:
    // Throws std::runtime_error when the sound font does not load.
    InstrumentRenderer(const std::string& soundFontPath, double sampleRate);
    ~InstrumentRenderer();
    InstrumentRenderer(const InstrumentRenderer&) = delete;
    InstrumentRenderer& operator=(const InstrumentRenderer&) = delete;

    // The note held for the whole length, both channels mixed; silence if the program is missing.
    std::vector<float> Render(int program, int key, int velocity, double seconds);

private:
    fluid_settings_t* settings_;
    fluid_synth_t* synth_;
    int soundFont_;
    double sampleRate_;
};

// Scales samples so that their largest magnitude is peak; silence stays silence.
void ScaleToPeak(std::vector<float>& samples, float peak);

}  // namespace bench
