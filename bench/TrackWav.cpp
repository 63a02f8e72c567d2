// Prints what the tuner reads from a recording: the WAV file goes through the capture chain in
// 512-frame buffers and the analysis engine is polled every 0.05 s, with the input gain of a
// full-range microphone volume control. One line per poll: seconds, Hz.
//
// usage: track_wav FILE.wav

#include "bench/EngineTracker.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSampleRate = 44100;

// Of two samples, the one of larger magnitude (the second on a tie): a stereo frame made mono
// without one channel cancelling the other.
float LargerMagnitude(float a, float b) {
    return std::fabs(a) > std::fabs(b) ? a : b;
}

// Linear interpolation to the capture rate; enough for measuring pitch.
std::vector<float> ResampleLinear(const std::vector<float>& in, int rate) {
    if (rate == kSampleRate || in.empty())
        return in;
    const double step = static_cast<double>(rate) / kSampleRate;
    std::vector<float> out(static_cast<std::size_t>(std::floor((in.size() - 1) / step)) + 1);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double position = i * step;
        const std::size_t j = static_cast<std::size_t>(position);
        const double fraction = position - j;
        const float next = j + 1 < in.size() ? in[j + 1] : in[j];
        out[i] = static_cast<float>(in[j] + fraction * (next - in[j]));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.wav\n", argv[0]);
        return 2;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(argv[1], SFM_READ, &info);
    if (!file) {
        std::fprintf(stderr, "track_wav: cannot read %s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        std::fprintf(stderr, "track_wav: %s has %d channels at %d Hz; only mono and stereo are read\n", argv[1],
                     info.channels, info.samplerate);
        sf_close(file);
        return 1;
    }
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * info.channels);
    const sf_count_t frames = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);

    std::vector<float> mono(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < mono.size(); ++i)
        mono[i] = info.channels == 2 ? LargerMagnitude(interleaved[2 * i], interleaved[2 * i + 1]) : interleaved[i];

    for (const bench::Poll& poll : bench::EngineTracker()(ResampleLinear(mono, info.samplerate)))
        std::printf("%.2f %.3f\n", poll.time, poll.frequency);
    return 0;
}
