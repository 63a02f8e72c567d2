// Prints what the tuner reads from a recording: the sound file is read as the program reads sample
// files (mono by the larger magnitude of each frame, resampled to 44100 Hz), goes through the capture
// chain in 512-frame buffers, and the analysis engine is polled every 0.05 s, with the input gain of a
// full-range microphone volume control. One line per poll: seconds, Hz.
//
// usage: track_wav FILE.wav

#include "audio/SoundFile.h"
#include "bench/EngineTracker.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int kSampleRate = 44100;
constexpr float kLongestRecordingMs = 24.0f * 3600.0f * 1000.0f;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.wav\n", argv[0]);
        return 2;
    }
    std::vector<float> samples;
    LoadSoundFile(argv[1], samples, kLongestRecordingMs, kSampleRate);
    if (samples.empty()) {
        std::fprintf(stderr, "track_wav: %s cannot be read as a sound file, or holds no sound\n", argv[1]);
        return 1;
    }
    for (const bench::Poll& poll : bench::EngineTracker()(samples))
        std::printf("%.2f %.3f\n", poll.time, poll.frequency);
    return 0;
}
