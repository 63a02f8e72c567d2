#pragma once

#include "audio/MixerDevice.h"
#include "platform/MixerBackend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The recording side of the mixer (the wave-in destination): its source lines, which one
// records, and their volumes as fractions 0..1. Process-wide through InputMixerInstance; GUI
// thread only. Failures return false, -1 or -1.0; nothing throws.
//
// Writes go only to watched controls, and each stores the value it writes as the watch's last
// value first, so the notice of the program's own change calls no callback.
class InputMixer : public MixerDevice {
public:
    InputMixer();  // the process's backend, device 0
    explicit InputMixer(std::shared_ptr<MixerBackend> backend);

    bool OpenDevice(int deviceId);

    // The recording source lines, without the destination line; returns what
    // MixerGetSourceLines returned (which counts the destination line).
    int GetSourceLines(std::vector<MIXERLINEA>& lines);
    // Among the destination line and its sources.
    bool FindSourceLineByType(std::uint32_t componentType, MIXERLINEA& line);
    bool FindSourceLineByName(const std::string& name, MIXERLINEA& line);
    bool HasControl(std::uint32_t componentType, std::uint32_t controlType);

    // The callback receives the control's new value: a VOLUME's raw value, a MUTE's 0 or 1, or
    // for MUX and MIXER the component type of the newly recording line.
    bool WatchControl(const MIXERLINEA& line, std::function<void(double)> callback, std::uint32_t controlType);
    bool IsWatched(const MIXERLINEA& line, std::uint32_t controlType);

    // Makes the line the only recording source; needs the MUX (or MIXER) control watched.
    bool SelectRecordSource(const MIXERLINEA& line);
    // The recording line's component type, the line copied out; -1 when none or on error.
    int GetRecordSource(MIXERLINEA& line);
    double ReadRecordSourceType(MixerHandle h, std::uint32_t controlId);
    // 1.0 when the line records, 0.0 when not, -1.0 on error.
    double IsRecordSource(const MIXERLINEA& line);

    double GetVolume(const MIXERLINEA& line);         // 0..1
    double GetVolumeMaximum(const MIXERLINEA& line);  // the VOLUME control's raw maximum
    // fraction 0..1; needs the line's VOLUME control watched.
    bool SetVolume(const MIXERLINEA& line, double fraction);

    double GetVolumeByType(std::uint32_t componentType);
    bool SetVolumeByType(std::uint32_t componentType, double fraction);
    bool WatchControlByType(std::uint32_t componentType, std::function<void(double)> callback,
                            std::uint32_t controlType);
    bool SelectRecordSourceByType(std::uint32_t componentType);
    // Keeps the lines that have a control of that type; returns how many, -1 on error.
    int FilterLinesWithControl(std::vector<MIXERLINEA>& lines, std::uint32_t controlType);

private:
    // The recording destination line, then its source lines.
    std::vector<MIXERLINEA> WaveInLines();
    // The recording destination's MUX control, else its MIXER control.
    bool GetRecordSourceControl(MIXERCONTROLA& control);
    // That control with its items and their values (1 for the recording line).
    bool ReadRecordSourceItems(MIXERCONTROLA& control, std::vector<MIXERCONTROLDETAILS_LISTTEXT>& items,
                               std::vector<std::uint32_t>& values);
};

InputMixer& InputMixerInstance();
