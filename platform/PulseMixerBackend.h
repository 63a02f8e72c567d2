#pragma once

#include "platform/MixerBackend.h"

#include <cstdint>
#include <memory>
#include <string>

// The sound server's own mixer (PulseAudio, or PipeWire's PulseAudio service) as mixer device 0.
//
// Destination 0, the speakers, is the default sink; its one source line, the wave-out line, is the
// default sink too. Destination 1, the recording side, has one source line per server source that
// is not a monitor; its MUX control selects the default source. VOLUME controls run 0..65535 for
// 0..100 % (louder settings read as 65535); MUTE controls are 0 or 1.
//
// The connection is made on first use and again after the server went away; every call waits at
// most a short time-out for an answer. Change notices come from a server subscription and are
// queued until PumpNotices, so they reach the handlers on the GUI thread. GUI thread only.
class PulseMixerBackend : public MixerBackend {
public:
    PulseMixerBackend();
    ~PulseMixerBackend() override;
    PulseMixerBackend(const PulseMixerBackend&) = delete;
    PulseMixerBackend& operator=(const PulseMixerBackend&) = delete;

    unsigned GetDeviceCount() override;
    bool GetDeviceCaps(int deviceId, MIXERCAPSA& caps) override;
    MixerHandle Open(int deviceId, MixerNoticeHandler onControlChange) override;
    void Close(MixerHandle handle) override;
    bool GetDestinationLine(MixerHandle handle, std::uint32_t destination, MIXERLINEA& line) override;
    bool GetSourceLine(MixerHandle handle, std::uint32_t destination, std::uint32_t source,
                       MIXERLINEA& line) override;
    bool GetLineByComponentType(MixerHandle handle, std::uint32_t componentType, MIXERLINEA& line) override;
    bool GetLineControls(MixerHandle handle, std::uint32_t lineId, std::vector<MIXERCONTROLA>& controls) override;
    bool GetControlById(MixerHandle handle, std::uint32_t controlId, MIXERCONTROLA& control) override;
    bool GetControlValues(MixerHandle handle, std::uint32_t controlId, std::uint32_t channels, std::uint32_t items,
                          std::vector<std::uint32_t>& values) override;
    bool SetControlValues(MixerHandle handle, std::uint32_t controlId, std::uint32_t channels, std::uint32_t items,
                          const std::vector<std::uint32_t>& values) override;
    bool GetListTexts(MixerHandle handle, std::uint32_t controlId, std::uint32_t items,
                      std::vector<MIXERCONTROLDETAILS_LISTTEXT>& texts) override;
    void PumpNotices() override;
    // After a connection that replaced a lost one, the next pump tells every handler of every
    // control: the new server's values may differ from the ones seen.
    bool Connected() const override;
    bool Connect() override;
    unsigned ConnectionCount() const override;

    // The kind of recording line a source is: microphone, line in, or undefined. portType is the
    // server's port type of the active port (0 when unknown).
    static std::uint32_t ComponentTypeFor(const std::string& formFactor, const std::string& portName,
                                          std::uint32_t portType);

    // Server volume (0x10000 = 100 %) to 0..65535 and back; a level read back after writing it is
    // the same level.
    static std::uint32_t LevelFromServerVolume(std::uint32_t volume);
    static std::uint32_t ServerVolumeFromLevel(std::uint32_t level);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
