/*
 * Helpers the rig tests use. They run pactl and read its text or first percentage, and they reset
 * the rig's default source and volumes. They also capture PortAudio's default input and measure
 * the tone's frequency by zero crossings, starting a little after the first loud sample.
 */
#include "tests/audio/MixerRigTools.h"

#include "tests/support/PortAudioCapture.h"
#include "tests/support/RigAudio.h"
#include "tests/support/ToolOutput.h"

#include <portaudio.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

namespace {

constexpr unsigned long kFramesPerBuffer = 512;
// A sample above this level marks the tone's onset.
constexpr float kOnsetLevel = 0.25f;
// These frames after the onset are skipped, so the measurement starts once the tone has settled.
constexpr std::size_t kSettleFrames = 1024;
constexpr std::size_t kMeasuredFrames = 22050;

} // namespace

std::string Pactl(const std::string& arguments)
{
    // stderr is discarded, and trailing newlines and spaces are trimmed. For example, "50%\n"
    // becomes "50%".
    std::string output = ToolOutput("pactl " + arguments + " 2>/dev/null");
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    return output;
}

int PactlPercent(const std::string& arguments)
{
    std::smatch match;
    const std::string text = Pactl(arguments);
    // Takes the first number directly followed by "%". For example, "... 32768 / 50% / ..." gives
    // 50.
    if (!std::regex_search(text, match, std::regex(R"((\d+)%)")))
        return -1;
    return std::stoi(match[1]);
}

void RestoreRigMixer()
{
    Pactl(std::string("set-default-source ") + rig::kMicrophoneSource);
    Pactl(std::string("set-source-volume ") + rig::kMicrophoneSource + " 100%");
    Pactl(std::string("set-source-volume ") + rig::kLineSource + " 100%");
    Pactl(std::string("set-sink-volume ") + rig::kSpeakersSink + " 100%");
}

double CapturedFrequency(double seconds)
{
    PortAudioCapture capture;
    // Room for one second more than the capture time.
    capture.samples.reserve(static_cast<std::size_t>(rig::kSampleRate * (seconds + 1)));
    if (Pa_Initialize() != paNoError)
        return -1.0;
    PaStream* stream = nullptr;
    if (Pa_OpenDefaultStream(&stream, 1, 0, paFloat32, rig::kSampleRate, kFramesPerBuffer, CaptureInput, &capture) !=
            paNoError ||
        Pa_StartStream(stream) != paNoError) {
        // A stream that opened but failed to start is closed before PortAudio terminates.
        if (stream)
            Pa_CloseStream(stream);
        Pa_Terminate();
        return -1.0;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    Pa_StopStream(stream);
    Pa_CloseStream(stream);
    Pa_Terminate();
    const std::vector<float>& samples = capture.samples;
    const auto loud = std::find_if(samples.begin(), samples.end(), [](float s) { return s > kOnsetLevel; });
    // If no sample is loud, loud is end(). start then exceeds the sample count and the next check
    // returns 0.
    const auto start = static_cast<std::size_t>(loud - samples.begin()) + kSettleFrames;
    // 22050 frames must follow the settle point, or the result is 0.
    if (start + kMeasuredFrames > samples.size())
        return 0.0;
    return rig::ZeroCrossingFrequency(std::vector<float>(samples.begin() + static_cast<long>(start),
                                                         samples.begin() + static_cast<long>(start + kMeasuredFrames)));
}
