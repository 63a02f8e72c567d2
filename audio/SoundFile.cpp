#include "audio/SoundFile.h"

#include "framework/xml/LogMessage.h"
#include "platform/RegularFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <limits>
#include <unistd.h>

namespace {

constexpr double kSecondsPerMs = 0.001;
// Rates and channel counts outside these are damaged headers, not sounds; reading them would make
// a small file cost gigabytes once resampled.
constexpr int kLowestFileRate = 1000;    // Hz
constexpr int kHighestFileRate = 768000; // Hz
constexpr int kMostChannels = 64;
constexpr sf_count_t kBlockFrames = 4096;
constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

std::size_t RoundedLength(long double length)
{
    if (!(length > 0))
        return 0;
    // Beyond this llround is undefined; no vector gets that long anyway.
    if (length >= static_cast<long double>(std::numeric_limits<long long>::max()))
        return kUnlimited;
    return static_cast<std::size_t>(std::llround(length));
}

// The sample of the largest magnitude among a frame's channels.
float MixFrame(const float* samples, int channels)
{
    float mixed = samples[0];
    for (int channel = 1; channel < channels; ++channel)
        mixed = LargerMagnitude(mixed, samples[channel]);
    return mixed;
}

// Reads at most wanted frames as mono, block by block, so that memory follows what the file
// really holds rather than the length its header claims.
std::vector<float> ReadMono(SNDFILE* file, int channels, std::size_t wanted, sf_count_t claimed)
{
    std::vector<float> mono;
    if (claimed > 0)
        mono.reserve(std::min(wanted, static_cast<std::size_t>(claimed)));
    std::vector<float> block(static_cast<std::size_t>(kBlockFrames) * static_cast<std::size_t>(channels));
    while (mono.size() < wanted) {
        const sf_count_t read = sf_readf_float(file, block.data(), kBlockFrames);
        if (read <= 0)
            break;
        const std::size_t frames = std::min(static_cast<std::size_t>(read), wanted - mono.size());
        for (std::size_t frame = 0; frame < frames; ++frame)
            mono.push_back(MixFrame(&block[frame * static_cast<std::size_t>(channels)], channels));
    }
    return mono;
}

bool Refuse(const std::string& path, const std::string& reason)
{
    LogMessage("LoadSoundFile - " + path + ": " + reason);
    return false;
}

bool IsLoadable(const std::string& path, const SF_INFO& info, int rate)
{
    if (rate <= 0)
        return Refuse(path, "no output rate");
    if (info.samplerate < kLowestFileRate || info.samplerate > kHighestFileRate)
        return Refuse(path, "sample rate " + std::to_string(info.samplerate) + " Hz is out of range");
    if (info.channels < 1 || info.channels > kMostChannels)
        return Refuse(path, std::to_string(info.channels) + " channels is out of range");
    return true;
}

} // namespace

float LargerMagnitude(float a, float b)
{
    return std::fabs(a) > std::fabs(b) ? a : b;
}

void LoadSoundFile(const std::string& path, std::vector<float>& out, float maxMs, int rate)
{
    // A FIFO named as a sound would keep the open waiting for a writer.
    const int fd = OpenRegularFile(path);
    if (fd < 0) {
        if (errno != ENOENT)
            Refuse(path, RegularFileError(errno));
        return;
    }
    SF_INFO info{};
    // The descriptor stays ours: libsndfile closes it on some failures and not on others.
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
    if (!file) {
        close(fd);
        return;
    }
    if (!IsLoadable(path, info, rate)) {
        sf_close(file);
        close(fd);
        return;
    }
    const std::size_t maxLength = RoundedLength(static_cast<long double>(rate) * maxMs * kSecondsPerMs);
    const long double ratio = static_cast<long double>(rate) / info.samplerate;

    if (info.channels == 1 && info.samplerate == rate) {
        out = ReadMono(file, 1, maxLength, info.frames);
    } else {
        // Enough source frames for every kept sample and the one after it, so the kept end is
        // mapped and interpolated as it would be from the whole file.
        const std::size_t wanted =
            maxLength == kUnlimited ? kUnlimited : RoundedLength(std::ceil((maxLength + 1.0L) / ratio) + 1);
        const std::vector<float> samples = ReadMono(file, info.channels, wanted, info.frames);
        // The loaded sound replaces whatever out held, rather than being combined with it.
        out.assign(RoundedLength(samples.size() * ratio), 0.f);
        ResampleInto(samples, out, LargerMagnitude, true);
    }
    sf_close(file);
    close(fd);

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
