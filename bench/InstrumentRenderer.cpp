/*
 * Plays single notes through a FluidSynth synthesiser set up dry, with 64 voices on one core, and
 * returns them as mono samples. The constructor loads the sound font, and the destructor frees the
 * synthesiser and its settings. Render resets the synthesiser, selects the program, holds the
 * note, steps the pitch wheel in short blocks for a vibrato, releases the note, renders the tail
 * and then flushes. AddBowNoise and ScaleToPeak work in place on the vector that Render returns.
 */
#include "bench/InstrumentRenderer.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace bench {
namespace {

constexpr int kChannel = 0;
constexpr int kBank = 0;
constexpr int kBlock = 512;  // frames rendered per call
constexpr int kFlushBlocks = 4;
constexpr std::size_t kBendBlock = 64;  // frames between pitch wheel moves: 1.5 ms
constexpr int kWheelSemitones = 1;      // the wheel's full swing either way
// The midpoint of the 14-bit MIDI pitch-wheel range 0..16383, which means no bend.
constexpr double kWheelCentre = 8192.0;
constexpr double kBowNoiseCornerHz = 1000.0;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

InstrumentRenderer::InstrumentRenderer(const std::string& soundFontPath, double sampleRate) :
    settings_(new_fluid_settings()), synth_(nullptr), soundFont_(FLUID_FAILED), sampleRate_(sampleRate)
{
    fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
    fluid_settings_setint(settings_, "synth.reverb.active", 0);
    fluid_settings_setint(settings_, "synth.chorus.active", 0);
    fluid_settings_setint(settings_, "synth.polyphony", 64);
    fluid_settings_setint(settings_, "synth.cpu-cores", 1);
    synth_ = new_fluid_synth(settings_);
    if (synth_ != nullptr)
        soundFont_ = fluid_synth_sfload(synth_, soundFontPath.c_str(), 1);
    // A constructor that throws gets no destructor call, so whatever was created so far is freed
    // here first.
    if (soundFont_ == FLUID_FAILED) {
        if (synth_ != nullptr)
            delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
        throw std::runtime_error("cannot load the sound font " + soundFontPath);
    }
}

InstrumentRenderer::~InstrumentRenderer()
{
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
}

std::vector<float> InstrumentRenderer::Render(int program, int key, int velocity, double heldSeconds,
                                              double tailSeconds, const Vibrato& vibrato)
{
    // For example, 2.5 s at 44100 Hz gives 110250 held frames.
    const auto held = static_cast<std::size_t>(std::lround(heldSeconds * sampleRate_));
    const auto frames = held + static_cast<std::size_t>(std::lround(tailSeconds * sampleRate_));
    std::vector<float> mono(frames, 0.0f);
    // The reset clears the last note's voices and its pitch bend before the new note starts.
    fluid_synth_system_reset(synth_);
    // A missing program still returns the full length, all zeros.
    if (fluid_synth_program_select(synth_, kChannel, soundFont_, kBank, program) != FLUID_OK)
        return mono;
    const bool swinging = vibrato.depthCents > 0.0 && vibrato.rateHz > 0.0;
    fluid_synth_pitch_wheel_sens(synth_, kChannel, kWheelSemitones);
    fluid_synth_noteon(synth_, kChannel, key, velocity);
    std::vector<float> left(kBlock), right(kBlock);
    for (std::size_t done = 0; done < frames;) {
        // With a vibrato, 64-frame blocks let the wheel move often; otherwise 512. Either way the
        // last block is cut to what remains.
        std::size_t n = std::min<std::size_t>(swinging ? kBendBlock : kBlock, frames - done);
        if (done < held) {
            // Cutting the block at the held length makes done land exactly on held, so the
            // note-off falls on that frame. With zero held frames the note is released at once.
            n = std::min(n, held - done);
            if (swinging) {
                const double cents = vibrato.depthCents * std::sin(2.0 * kPi * vibrato.rateHz * done / sampleRate_);
                // With a 1-semitone wheel, +30 cents gives 8192 × 1.3 = 10649.6, sent as 10650; 40
                // cents either way stays within 4915..11469.
                const double wheel = kWheelCentre * (1.0 + cents / (100.0 * kWheelSemitones));
                fluid_synth_pitch_bend(synth_, kChannel, static_cast<int>(std::lround(wheel)));
            }
        } else if (done == held) {
            fluid_synth_noteoff(synth_, kChannel, key);
        }
        fluid_synth_write_float(synth_, static_cast<int>(n), left.data(), 0, 1, right.data(), 0, 1);
        for (std::size_t i = 0; i < n; ++i)
            mono[done + i] = 0.5f * (left[i] + right[i]);
        done += n;
    }
    // The synthesiser renders ahead in small blocks; the flush keeps that tail out of the next note.
    fluid_synth_all_sounds_off(synth_, kChannel);
    // These flushed blocks are rendered and then thrown away.
    for (int i = 0; i < kFlushBlocks; ++i)
        fluid_synth_write_float(synth_, kBlock, left.data(), 0, 1, right.data(), 0, 1);
    return mono;
}

void AddBowNoise(std::vector<float>& samples, double sampleRate, double heldSeconds, double levelDb, unsigned seed)
{
    // The noise never runs past the end of the samples.
    const std::size_t held = std::min(samples.size(), static_cast<std::size_t>(std::lround(heldSeconds * sampleRate)));
    if (held == 0)
        return;
    double squares = 0.0;
    for (std::size_t i = 0; i < held; ++i)
        squares += static_cast<double>(samples[i]) * samples[i];
    // The target noise rms is the note's rms scaled by 10^(-levelDb/20); 30 dB gives about 0.0316
    // of it.
    const double rms = std::sqrt(squares / static_cast<double>(held)) * std::pow(10.0, -levelDb / 20.0);
    // A first-order high-pass: the rosin's scratch is a hiss, not a rumble.
    const double pole = std::exp(-2.0 * kPi * kBowNoiseCornerHz / sampleRate);
    std::mt19937 rng(seed);
    std::normal_distribution<double> white(0.0, 1.0);
    std::vector<double> noise(held);
    double lastIn = 0.0, lastOut = 0.0, noiseSquares = 0.0;
    for (double& v : noise) {
        const double in = white(rng);
        // y = a(y_prev + x - x_prev) is a first-order high-pass; at 1000 Hz and 44100 Hz, a =
        // exp(-0.1425) ≈ 0.867.
        lastOut = pole * (lastOut + in - lastIn);
        lastIn = in;
        v = lastOut;
        noiseSquares += v * v;
    }
    // This brings the filtered noise's own rms to the target before it is added.
    const double scale = rms / std::sqrt(noiseSquares / static_cast<double>(held));
    for (std::size_t i = 0; i < held; ++i)
        samples[i] += static_cast<float>(scale * noise[i]);
}

void ScaleToPeak(std::vector<float>& samples, float peak)
{
    float largest = 0.0f;
    for (float v : samples)
        largest = std::max(largest, std::fabs(v));
    // An all-zero input is left as it is, which avoids dividing by zero.
    if (largest > 0.0f)
        for (float& v : samples)
            v *= peak / largest;
}

}  // namespace bench
