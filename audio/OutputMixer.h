#pragma once

#include "audio/MixerDevice.h"
#include "platform/MixerBackend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The playback side of the mixer (the speakers destination): volumes as fractions 0..1, balance
// 0 (left) .. 1 (right) and mute of its lines. Process-wide through OutputMixerInstance; GUI
// thread only. Failures return false, -1 or -1.0; nothing throws.
//
// A line turned down to silence keeps the balance it had, so turning it up again restores it.
// Volume writes go only to watched controls, storing the written value as the watch's last value
// first, so the notice of the program's own change calls no callback.
class OutputMixer : public MixerDevice {
public:
    OutputMixer();  // the process's backend, device 0
    explicit OutputMixer(std::shared_ptr<MixerBackend> backend);

    bool OpenDevice(int deviceId);  // false for the device already open

    // The speakers destination line, then its source lines; as MixerGetSourceLines.
    int GetSourceLines(std::vector<MIXERLINEA>& lines);
    bool HasControl(std::uint32_t componentType, std::uint32_t controlType);
    // Watches the control of that type on the speakers' source line of that component type.
    bool WatchControl(std::uint32_t componentType, std::function<void(double)> callback, std::uint32_t controlType);
    bool IsWatched(const MIXERLINEA& line, std::uint32_t controlType);
    bool IsWatched(std::uint32_t componentType, std::uint32_t controlType);

    // 0.0 when the line has no VOLUME control, -1.0 when it cannot be read.
    double GetVolume(std::uint32_t componentType);
    bool SetVolume(std::uint32_t componentType, double fraction);
    // Keeps the line's balance; a line without two channels gets the uniform value.
    bool SetVolumeOnLine(const MIXERLINEA& line, double fraction);

    double GetBalance(const MIXERLINEA& line);
    // False for a line without two channels: it has no balance to set.
    bool SetBalance(const MIXERLINEA& line, double balance);
    bool SetBalance(std::uint32_t componentType, double balance);

    double GetMute(std::uint32_t componentType);  // 1.0 muted, 0.0 not, -1.0 on error
    bool SetMute(const MIXERLINEA& line, bool mute);
    bool SetMute(std::uint32_t componentType, bool mute);

private:
    double VolumeFraction(const MIXERLINEA& line, MIXERCONTROLA& control);

    double m_savedBalance = 0.5;
    bool m_hasSavedBalance = false;
};

OutputMixer& OutputMixerInstance();
