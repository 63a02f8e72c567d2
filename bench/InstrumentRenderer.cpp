#include "bench/InstrumentRenderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace bench {
namespace {

constexpr int kChannel = 0;
constexpr int kBank = 0;
constexpr int kBlock = 512;  // frames rendered per call
constexpr int kFlushBlocks = 4;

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

std::vector<float> InstrumentRenderer::Render(int program, int key, int velocity, double seconds)
{
    const auto frames = static_cast<std::size_t>(std::lround(seconds * sampleRate_));
    std::vector<float> mono(frames, 0.0f);
    fluid_synth_system_reset(synth_);
    if (fluid_synth_program_select(synth_, kChannel, soundFont_, kBank, program) != FLUID_OK)
        return mono;
    fluid_synth_noteon(synth_, kChannel, key, velocity);
    std::vector<float> left(kBlock), right(kBlock);
    for (std::size_t done = 0; done < frames; done += kBlock) {
        const int n = static_cast<int>(std::min<std::size_t>(kBlock, frames - done));
        fluid_synth_write_float(synth_, n, left.data(), 0, 1, right.data(), 0, 1);
        for (int i = 0; i < n; ++i)
            mono[done + i] = 0.5f * (left[i] + right[i]);
    }
    // The synthesiser renders ahead in small blocks; the flush keeps that tail out of the next note.
    fluid_synth_all_sounds_off(synth_, kChannel);
    for (int i = 0; i < kFlushBlocks; ++i)
        fluid_synth_write_float(synth_, kBlock, left.data(), 0, 1, right.data(), 0, 1);
    return mono;
}

void ScaleToPeak(std::vector<float>& samples, float peak)
{
    float largest = 0.0f;
    for (float v : samples)
        largest = std::max(largest, std::fabs(v));
    if (largest > 0.0f)
        for (float& v : samples)
            v *= peak / largest;
}

}  // namespace bench
