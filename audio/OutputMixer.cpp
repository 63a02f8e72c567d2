/*
 * The constructor registers readers for VOLUME (unsigned) and MUTE (signed) values, which
 * MixerDevice uses to compare notices with watches, then opens device 0. Volume is the VOLUME
 * control's uniform value over its maximum. Balance comes from the two channel values, the louder
 * one equal to the volume, and a volume write rebuilds both channels from the present balance.
 * While a line sits at raw 0, m_savedBalance stands in for its balance.
 */
#include "audio/OutputMixer.h"

#include "audio/MixerRoutines.h"
#include "platform/Singletons.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kCentreBalance = 0.5;
constexpr std::uint32_t kStereo = 2;

bool IsFraction(double value)
{
    return value >= 0.0 && value <= 1.0;
}

// The two channel values that give the line the balance, the louder side at full value.
std::vector<std::uint32_t> BalancedChannels(double full, double balance)
{
    // Balance 0.75 with full 1000 gives left 500 and right 1000; at 0.5 both sides stay at full.
    const double left = balance > kCentreBalance ? 2.0 * (1.0 - balance) * full : full;
    const double right = balance < kCentreBalance ? 2.0 * balance * full : full;
    return {static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(right)};
}

} // namespace

OutputMixer::OutputMixer() : OutputMixer(ProcessMixerBackend()) {}

OutputMixer::OutputMixer(std::shared_ptr<MixerBackend> backend) : MixerDevice(std::move(backend))
{
    m_valueReaders[MIXERCONTROL_CONTROLTYPE_VOLUME] = [this](MixerHandle h, std::uint32_t id) {
        return GetUnsignedValue(Backend(), h, id);
    };
    m_valueReaders[MIXERCONTROL_CONTROLTYPE_MUTE] = [this](MixerHandle h, std::uint32_t id) {
        return GetBooleanValue(Backend(), h, id);
    };
    // m_deviceId starts at -1, so this open goes ahead; its result is not checked, and when it
    // fails Handle() stays 0 and later calls fail on the zero handle.
    OpenDevice(0);
}

bool OutputMixer::OpenDevice(int deviceId)
{
    return MixerDevice::OpenDevice(deviceId, false);
}

int OutputMixer::GetSourceLines(std::vector<MIXERLINEA>& lines)
{
    return MixerGetSourceLines(Backend(), DeviceId(), Handle(), MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, lines);
}

bool OutputMixer::HasControl(std::uint32_t componentType, std::uint32_t controlType)
{
    std::vector<MIXERLINEA> lines;
    // The result is not checked: on failure lines stays empty and FindLineByType finds nothing.
    GetSourceLines(lines);
    MIXERCONTROLA control;
    // The line must be among the speakers' lines, while the control itself comes from the first
    // line of that component type the backend reports.
    return FindLineByType(lines, componentType) &&
           GetDestinationControl(Backend(), Handle(), componentType, controlType, control);
}

bool OutputMixer::WatchControl(std::uint32_t componentType, std::function<void(double)> callback,
                               std::uint32_t controlType)
{
    std::vector<MIXERLINEA> lines;
    GetSourceLines(lines);
    const MIXERLINEA* line = FindLineByType(lines, componentType);
    MIXERCONTROLA control;
    if (!line || !GetLineControl(Backend(), Handle(), *line, controlType, control))
        return false;
    // The starting value is read as unsigned whatever the control type and becomes the watch's
    // lastValue.
    const double value = GetUnsignedValue(Backend(), Handle(), control.dwControlID);
    if (value == -1.0)
        return false;
    return AddWatch(control.dwControlID, value, std::move(callback), controlType);
}

bool OutputMixer::IsWatched(const MIXERLINEA& line, std::uint32_t controlType)
{
    MIXERCONTROLA control;
    return GetLineControl(Backend(), Handle(), line, controlType, control) && FindWatch(control.dwControlID);
}

bool OutputMixer::IsWatched(std::uint32_t componentType, std::uint32_t controlType)
{
    MIXERLINEA line;
    return GetLineByComponentType(Backend(), Handle(), componentType, line) && IsWatched(line, controlType);
}

double OutputMixer::GetVolume(std::uint32_t componentType)
{
    MIXERCONTROLA control;
    if (!GetDestinationControl(Backend(), Handle(), componentType, MIXERCONTROL_CONTROLTYPE_VOLUME, control))
        return 0.0;
    const double value = GetUnsignedValue(Backend(), Handle(), control.dwControlID);
    // A zero maximum would divide by zero, so it counts as unreadable.
    if (value == -1.0 || control.Bounds.dwMaximum == 0)
        return -1.0;
    return value / control.Bounds.dwMaximum;
}

bool OutputMixer::SetVolume(std::uint32_t componentType, double fraction)
{
    MIXERLINEA line;
    return GetLineByComponentType(Backend(), Handle(), componentType, line) && SetVolumeOnLine(line, fraction);
}

double OutputMixer::VolumeFraction(const MIXERLINEA& line, MIXERCONTROLA& control)
{
    if (!GetLineControl(Backend(), Handle(), line, MIXERCONTROL_CONTROLTYPE_VOLUME, control) ||
        control.Bounds.dwMaximum == 0)
        return -1.0;
    const double value = GetUnsignedValue(Backend(), Handle(), control.dwControlID);
    return value == -1.0 ? -1.0 : value / control.Bounds.dwMaximum;
}

double OutputMixer::GetBalance(const MIXERLINEA& line)
{
    MIXERCONTROLA control;
    const double volume = VolumeFraction(line, control);
    if (volume == -1.0)
        return -1.0;
    // At volume 0 both channels are 0 and carry no balance, so the saved one is reported.
    if (volume == 0.0)
        return m_savedBalance;
    if (line.cChannels != kStereo)
        return kCentreBalance;
    std::vector<std::uint32_t> channels;
    if (!GetChannelValues(Backend(), Handle(), control.dwControlID, channels, kStereo))
        return -1.0;
    const double left = static_cast<double>(channels[0]) / control.Bounds.dwMaximum;
    const double right = static_cast<double>(channels[1]) / control.Bounds.dwMaximum;
    // The channel equal to the volume is the louder side: volume 0.8 with left 0.8 and right 0.4
    // gives 0.25, toward the left; with the channels swapped, 0.75.
    if (left == volume)
        return kCentreBalance * right / volume;
    return 1.0 - kCentreBalance * left / volume;
}

bool OutputMixer::SetVolumeOnLine(const MIXERLINEA& line, double fraction)
{
    // Read before writing so the new channel values keep it.
    const double balance = GetBalance(line);
    MIXERCONTROLA control;
    if (balance == -1.0 || !IsFraction(fraction) ||
        !GetLineControl(Backend(), Handle(), line, MIXERCONTROL_CONTROLTYPE_VOLUME, control))
        return false;
    // Rounded to the nearest raw step: maximum 65535 at 0.5 gives 32768.
    const auto raw = static_cast<std::uint32_t>(std::lround(control.Bounds.dwMaximum * fraction));
    // Going to silence stores the present balance, which GetBalance returns while the volume stays
    // 0, so turning the line up restores it.
    if (raw == 0) {
        m_savedBalance = balance;
        m_hasSavedBalance = true;
    }
    const double present = GetUnsignedValue(Backend(), Handle(), control.dwControlID);
    // An unchanged value is not written, so this succeeds even without a watch.
    if (present != -1.0 && static_cast<std::uint32_t>(present) == raw)
        return true;
    MixerControlWatch* watch = FindWatch(control.dwControlID);
    if (!watch)
        return false;
    watch->lastValue = raw;
    if (line.cChannels == kStereo)
        return SetChannelValues(Backend(), Handle(), control.dwControlID, BalancedChannels(raw, balance), kStereo);
    // A mono (or many-channel) line has no balance to keep: it gets the value on every channel.
    return SetUnsignedValue(Backend(), Handle(), control.dwControlID, raw);
}

bool OutputMixer::SetBalance(const MIXERLINEA& line, double balance)
{
    MIXERCONTROLA control;
    const double volume = VolumeFraction(line, control);
    // Only a two-channel line has a balance; anything else would report a write it never made.
    if (volume == -1.0 || !IsFraction(balance) || line.cChannels != kStereo)
        return false;
    // At volume 0 there is nothing to write; the balance is saved for GetBalance to report until
    // the line is turned up.
    if (volume == 0.0) {
        m_savedBalance = balance;
        return true;
    }
    // The louder side is rebuilt from the present volume: maximum 1000 at volume 0.6 with balance
    // 0.25 writes left 600 and right 300.
    return SetChannelValues(Backend(), Handle(), control.dwControlID,
                            BalancedChannels(control.Bounds.dwMaximum * volume, balance), kStereo);
}

bool OutputMixer::SetBalance(std::uint32_t componentType, double balance)
{
    MIXERLINEA line;
    return GetLineByComponentType(Backend(), Handle(), componentType, line) && SetBalance(line, balance);
}

double OutputMixer::GetMute(std::uint32_t componentType)
{
    MIXERCONTROLA control;
    if (!GetDestinationControl(Backend(), Handle(), componentType, MIXERCONTROL_CONTROLTYPE_MUTE, control))
        return -1.0;
    const double value = GetBooleanValue(Backend(), Handle(), control.dwControlID);
    if (value == -1.0)
        return -1.0;
    // Any nonzero word counts as muted.
    return value != 0.0 ? 1.0 : 0.0;
}

bool OutputMixer::SetMute(const MIXERLINEA& line, bool mute)
{
    MIXERCONTROLA control;
    // Mute is written as one uniform word, 1 or 0, with no watch required.
    return GetLineControl(Backend(), Handle(), line, MIXERCONTROL_CONTROLTYPE_MUTE, control) &&
           SetUnsignedValue(Backend(), Handle(), control.dwControlID, mute ? 1 : 0);
}

bool OutputMixer::SetMute(std::uint32_t componentType, bool mute)
{
    MIXERLINEA line;
    return GetLineByComponentType(Backend(), Handle(), componentType, line) && SetMute(line, mute);
}

OutputMixer& OutputMixerInstance()
{
    return Singleton<OutputMixer>::Instance();
}
