#include "audio/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr double kSecondsPerMs = 0.001;

std::size_t RoundedLength(long double length)
{
    return length <= 0 ? 0 : static_cast<std::size_t>(std::llround(length));
}

// Every frame becomes the sample of the largest magnitude among its channels.
std::vector<float> MixToMono(const std::vector<float>& interleaved, int channels)
{
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    std::vector<float> mono(frames);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const float* samples = &interleaved[frame * static_cast<std::size_t>(channels)];
        float mixed = samples[0];
        for (int channel = 1; channel < channels; ++channel)
            mixed = LargerMagnitude(mixed, samples[channel]);
        mono[frame] = mixed;
    }
    return mono;
}

} // namespace

float LargerMagnitude(float a, float b)
{
    return std::fabs(a) > std::fabs(b) ? a : b;
}

void LoadSoundFile(const std::string& path, std::vector<float>& out, float maxMs, int rate)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return;
    const int channels = std::max(info.channels, 1);
    const auto frames = static_cast<std::size_t>(std::max<sf_count_t>(info.frames, 0));

    if (channels == 1 && info.samplerate == rate) {
        out.assign(frames, 0.f);
        sf_read_float(file, out.data(), static_cast<sf_count_t>(out.size()));
    } else {
        std::vector<float> samples(frames * static_cast<std::size_t>(channels));
        sf_read_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
        // Every channel count is mixed to mono first, so that channels are never read as more frames.
        if (channels > 1)
            samples = MixToMono(samples, channels);
        const long double ratio = static_cast<long double>(rate) / info.samplerate;
        // The loaded sound replaces whatever out held, rather than being combined with it.
        out.assign(RoundedLength(samples.size() * ratio), 0.f);
        ResampleInto(samples, out, LargerMagnitude, true);
    }
    sf_close(file);

    const std::size_t maxLength = RoundedLength(static_cast<long double>(rate) * maxMs * kSecondsPerMs);
    if (out.size() > maxLength)
        out.resize(maxLength);
}

void LoadSoundFileAtRate(const std::string& path, std::vector<float>& out, int rate, float maxMs)
{
    LoadSoundFile(path, out, maxMs, rate);
}

std::vector<float>& ResampleInto(const std::vector<float>& source, std::vector<float>& destination,
                                 CombineSamples combine, bool interpolate)
{
    const std::size_t sourceLength = source.size();
    const std::size_t targetLength = destination.size();
    if (sourceLength == targetLength) {
        std::copy(source.begin(), source.end(), destination.begin());
        return destination;
    }
    if (targetLength == 0)
        return destination;

    // Each position comes from the sample number, not from a running float sum, which drifted
    // far enough on long inputs to write past the end.
    const double step = static_cast<double>(targetLength - 1) / static_cast<double>(sourceLength);
    const std::size_t last = targetLength - 1;
    std::size_t previous = 0;
    for (std::size_t i = 0; i < sourceLength; ++i) {
        const std::size_t index = std::min(static_cast<std::size_t>(std::llround(static_cast<double>(i) * step)), last);
        destination[index] = combine(destination[index], source[i]);
        if (index > previous + 1) {
            const float from = destination[previous];
            const float to = destination[index];
            const std::size_t gap = index - previous;
            for (std::size_t k = 1; k < gap; ++k)
                destination[previous + k] = interpolate ? from + static_cast<float>(k) * (to - from) / static_cast<float>(gap) : to;
        }
        previous = index;
    }
    return destination;
}
