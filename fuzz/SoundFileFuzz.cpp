// Any file handed to the sample loader: it must end with at most the wanted length, without
// crashing or taking memory beyond that length.
#include "audio/SoundFile.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>
#include <vector>

namespace {
constexpr float kLongestMs = 2000;
constexpr int kRate = 44100;
constexpr std::size_t kLongest = 88200; // kRate x kLongestMs
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzInput input(data, size);
    std::vector<float> out;
    LoadSoundFile(input.Path(), out, kLongestMs, kRate);
    if (out.size() > kLongest)
        std::abort();
    return 0;
}
