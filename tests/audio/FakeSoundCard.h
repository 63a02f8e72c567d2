#pragma once

#include "tests/support/FakeMixerBackend.h"

#include <cstdint>
#include <memory>

// A sound card as the mixer logic expects one, on the fake backend: a stereo speakers
// destination fed by a stereo wave-out line, and a recording destination with a MUX control fed
// by a microphone and a line input, each with a VOLUME control at 65535.
struct FakeSoundCard {
    std::shared_ptr<FakeMixerBackend> backend = std::make_shared<FakeMixerBackend>();
    std::uint32_t speakers = backend->AddDestination(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 2, "Speakers");
    std::uint32_t waveOut = backend->AddSource(speakers, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 2, "Wave", "Wave");
    std::uint32_t waveOutVolume = backend->AddControl(waveOut, MIXERCONTROL_CONTROLTYPE_VOLUME, 65535, 65535);
    std::uint32_t waveOutMute = backend->AddControl(waveOut, MIXERCONTROL_CONTROLTYPE_MUTE, 1, 0);
    std::uint32_t recording = backend->AddDestination(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 2, "Recording");
    std::uint32_t recordSource = backend->AddControl(recording, MIXERCONTROL_CONTROLTYPE_MUX, 1);
    std::uint32_t microphone =
        backend->AddSource(recording, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 1, "Microphone", "Mic");
    std::uint32_t microphoneVolume = backend->AddControl(microphone, MIXERCONTROL_CONTROLTYPE_VOLUME, 65535, 65535);
    std::uint32_t line = backend->AddSource(recording, MIXERLINE_COMPONENTTYPE_SRC_LINE, 2, "Line In", "Line");
    std::uint32_t lineVolume = backend->AddControl(line, MIXERCONTROL_CONTROLTYPE_VOLUME, 65535, 65535);
};
