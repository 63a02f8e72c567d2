#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The sound card's mixer as the mixer logic sees it: devices with destinations (the playback and
// the recording side), source lines feeding each destination, and controls on every line. A backend
// (the sound server's, or the in-memory fake of the tests) fills these structures.

constexpr std::uint32_t MIXERLINE_COMPONENTTYPE_DST_SPEAKERS = 4;
constexpr std::uint32_t MIXERLINE_COMPONENTTYPE_DST_WAVEIN = 7;
constexpr std::uint32_t MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED = 0x1000;
constexpr std::uint32_t MIXERLINE_COMPONENTTYPE_SRC_LINE = 0x1002;
constexpr std::uint32_t MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE = 0x1003;
constexpr std::uint32_t MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT = 0x1008;

constexpr std::uint32_t MIXERCONTROL_CONTROLTYPE_VOLUME = 0x50030001;
constexpr std::uint32_t MIXERCONTROL_CONTROLTYPE_MUTE = 0x20010002;
constexpr std::uint32_t MIXERCONTROL_CONTROLTYPE_MUX = 0x70010001;
constexpr std::uint32_t MIXERCONTROL_CONTROLTYPE_MIXER = 0x71010001;

// One line: a destination, or a source feeding one.
struct MIXERLINEA {
    std::uint32_t dwDestination = 0;
    std::uint32_t dwSource = 0;  // meaningless on a destination line
    std::uint32_t dwLineID = 0;  // unique on its device
    std::uint32_t dwComponentType = 0;
    std::uint32_t cChannels = 0;
    std::uint32_t cConnections = 0;  // source lines of a destination; 0 on a source line
    std::uint32_t cControls = 0;
    std::string szShortName;  // at most 15 bytes
    std::string szName;       // at most 63 bytes
};

struct MIXERCONTROLA {
    std::uint32_t dwControlID = 0;  // unique on its device
    std::uint32_t dwControlType = 0;
    std::uint32_t cMultipleItems = 0;  // items of a list control (MUX, MIXER); 0 otherwise
    struct {
        std::uint32_t dwMinimum = 0;
        std::uint32_t dwMaximum = 0;
    } Bounds;
    std::string szShortName;
    std::string szName;
};

// One item of a list control: dwParam1 is the line id the item stands for.
struct MIXERCONTROLDETAILS_LISTTEXT {
    std::uint32_t dwParam1 = 0;
    std::uint32_t dwParam2 = 0;
    std::string szName;
};

struct MIXERCAPSA {
    std::string szPname;  // at most 31 bytes
    std::uint32_t cDestinations = 0;
};

// An open device; 0 means none.
using MixerHandle = std::uintptr_t;

// Called with the id of a control whose value may have changed (possibly by this program).
using MixerNoticeHandler = std::function<void(std::uint32_t controlId)>;

// Access to a sound server's or card's mixer. Every call is made on the GUI thread; nothing
// blocks longer than a short time-out when the server is gone, and nothing throws: a failure is
// false, 0 or an empty result.
//
// Control values are 32-bit words. A read or write of one channel is the control's uniform value
// (the loudest channel; written to every channel); list controls hold one word per item.
class MixerBackend {
public:
    virtual ~MixerBackend() = default;

    virtual unsigned GetDeviceCount() = 0;
    virtual bool GetDeviceCaps(int deviceId, MIXERCAPSA& caps) = 0;

    // A null handler opens the device without change notices.
    virtual MixerHandle Open(int deviceId, MixerNoticeHandler onControlChange) = 0;
    virtual void Close(MixerHandle handle) = 0;

    virtual bool GetDestinationLine(MixerHandle handle, std::uint32_t destination, MIXERLINEA& line) = 0;
    virtual bool GetSourceLine(MixerHandle handle, std::uint32_t destination, std::uint32_t source,
                               MIXERLINEA& line) = 0;
    // The first line of that component type, destinations and their sources alike.
    virtual bool GetLineByComponentType(MixerHandle handle, std::uint32_t componentType, MIXERLINEA& line) = 0;

    virtual bool GetLineControls(MixerHandle handle, std::uint32_t lineId, std::vector<MIXERCONTROLA>& controls) = 0;
    // The line's first control of that type, from GetLineControls.
    bool GetLineControlByType(MixerHandle handle, std::uint32_t lineId, std::uint32_t controlType,
                              MIXERCONTROLA& control);
    virtual bool GetControlById(MixerHandle handle, std::uint32_t controlId, MIXERCONTROLA& control) = 0;

    // values: channels words for a plain control, items words (one channel) for a list control.
    virtual bool GetControlValues(MixerHandle handle, std::uint32_t controlId, std::uint32_t channels,
                                  std::uint32_t items, std::vector<std::uint32_t>& values) = 0;
    virtual bool SetControlValues(MixerHandle handle, std::uint32_t controlId, std::uint32_t channels,
                                  std::uint32_t items, const std::vector<std::uint32_t>& values) = 0;
    virtual bool GetListTexts(MixerHandle handle, std::uint32_t controlId, std::uint32_t items,
                              std::vector<MIXERCONTROLDETAILS_LISTTEXT>& texts) = 0;

    // Delivers the change notices that arrived since the last call to the handlers of the open
    // devices, on the calling thread (the GUI thread). Never waits for the server.
    virtual void PumpNotices() = 0;

    // The sound server behind the mixer, which may go away and come back at any time. Connected
    // says whether the connection was up at the latest call or pump, never waiting; Connect makes
    // one when there is none (waiting at most a short time-out) and says whether it is up;
    // ConnectionCount grows by one with every connection made, so a new count means that what was
    // opened on the server before may be gone. A backend without a server is always connected.
    virtual bool Connected() const { return true; }
    virtual bool Connect() { return true; }
    virtual unsigned ConnectionCount() const { return 1; }

    // Why the latest refused call (false, 0 or an empty result) was refused, in a few words for a
    // log or a test; empty until a call is refused.
    const std::string& LastError() const { return m_lastError; }

protected:
    // Keeps why and returns false.
    bool Refuse(std::string why);

private:
    std::string m_lastError;
};

// The process's mixer backend: the sound server's unless a test installed another one.
std::shared_ptr<MixerBackend> ProcessMixerBackend();

// Replaces the process's backend; call before anything uses the mixer (tests only).
void UseMixerBackend(std::shared_ptr<MixerBackend> backend);

// The GUI loop calls this on every tick so that mixer change notices reach their handlers.
void PumpMixerNotices();
