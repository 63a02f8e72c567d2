#pragma once

#include "platform/MixerBackend.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// An in-memory mixer device for tests of the mixer logic. Built line by line; every write (the
// program's or, through ChangeFromOutside, another program's) queues a change notice that
// PumpNotices delivers, as a real mixer does.
//
// Line ids: a destination d is 0xFFFF0000 | d, source s of it is s << 16 | d. Control ids count
// from 1. List controls (MUX, MIXER) have one item per source line of their destination.
class FakeMixerBackend : public MixerBackend {
public:
    // Returns the new line's id.
    std::uint32_t AddDestination(std::uint32_t componentType, std::uint32_t channels, const std::string& name);
    std::uint32_t AddSource(std::uint32_t destinationLineId, std::uint32_t componentType, std::uint32_t channels,
                            const std::string& name, const std::string& shortName);
    // Returns the new control's id. A plain control starts at `value` on every channel; a list
    // control starts with its first item chosen.
    std::uint32_t AddControl(std::uint32_t lineId, std::uint32_t controlType, std::uint32_t maximum = 65535,
                             std::uint32_t value = 0);

    void SetPresent(bool present) { m_present = present; }
    void SetFailing(bool failing) { m_failing = failing; }  // every line, control and value call fails

    // Another program's change: sets the values and queues a notice.
    void ChangeFromOutside(std::uint32_t controlId, const std::vector<std::uint32_t>& values);
    // Runs inside every write of ours, after it landed and before the call returns: another
    // program acting while our write is in flight.
    void SetWriteHook(std::function<void(std::uint32_t controlId)> hook) { m_writeHook = std::move(hook); }

    const std::vector<std::uint32_t>& Values(std::uint32_t controlId) const;
    int WriteCount() const { return m_writes; }

    unsigned GetDeviceCount() override { return m_present ? 1 : 0; }
    bool GetDeviceCaps(int deviceId, MIXERCAPSA& caps) override;
    MixerHandle Open(int deviceId, MixerNoticeHandler onControlChange) override;
    void Close(MixerHandle handle) override { m_handles.erase(handle); }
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

private:
    struct Destination {
        MIXERLINEA line;
        std::vector<MIXERLINEA> sources;
    };
    struct Control {
        std::uint32_t lineId = 0;
        MIXERCONTROLA control;
        std::vector<std::uint32_t> values;  // per channel, or per item of a list control
    };

    bool Usable(MixerHandle handle) const { return !m_failing && m_handles.count(handle) != 0; }
    const MIXERLINEA* FindLine(std::uint32_t lineId) const;
    Destination* FindDestination(std::uint32_t lineId);
    Control* FindControl(std::uint32_t controlId);
    bool IsList(const Control& control) const;
    // A list control's item count follows its destination's source lines.
    void FitItems(Control& control);

    bool m_present = true;
    bool m_failing = false;
    std::vector<Destination> m_destinations;
    std::map<std::uint32_t, Control> m_controls;
    std::map<MixerHandle, MixerNoticeHandler> m_handles;
    MixerHandle m_lastHandle = 0;
    std::vector<std::uint32_t> m_pendingNotices;
    std::function<void(std::uint32_t)> m_writeHook;
    int m_writes = 0;
};
