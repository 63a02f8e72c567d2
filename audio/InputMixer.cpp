/*
 * Controls the recording side of a mixer device through a MixerBackend, using the source lines of
 * the wave-in destination. The constructor registers one value reader per control type and opens
 * device 0. Each line lookup re-reads the wave-in lines and copies out the line it finds. Volume
 * and record-source writes first store the new raw value in the control's watch and fail when
 * there is none, so WatchControl must run before SetVolume or SelectRecordSource. The record
 * source is the destination's mux or mixer list control: its items carry line IDs and its values
 * mark the selected ones.
 */
#include "audio/InputMixer.h"

#include "audio/MixerRoutines.h"
#include "platform/Singletons.h"

#include <cmath>
#include <utility>

namespace {

// fraction x maximum, half away from zero; false for a fraction outside 0..1.
bool RawFromFraction(const MIXERCONTROLA& control, double fraction, std::uint32_t& raw)
{
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(fraction >= 0.0 && fraction <= 1.0))
        return false;
    // Example: maximum 65535 and fraction 0.5 give 32767.5, which rounds to 32768.
    raw = static_cast<std::uint32_t>(std::lround(control.Bounds.dwMaximum * fraction));
    return true;
}

// Copies a line found in a list that lives only as long as the caller's expression.
bool CopyFound(const MIXERLINEA* found, MIXERLINEA& line)
{
    if (!found)
        return false;
    // The copy must be taken here, before the temporary list that found points into is destroyed.
    line = *found;
    return true;
}

} // namespace

InputMixer::InputMixer() : InputMixer(ProcessMixerBackend()) {}

InputMixer::InputMixer(std::shared_ptr<MixerBackend> backend) : MixerDevice(std::move(backend))
{
    // Both list control types share one reader. It ignores the handle and id and returns the
    // component type of the selected line, or -1.
    const auto readUnsigned = [this](MixerHandle h, std::uint32_t id) { return GetUnsignedValue(Backend(), h, id); };
    const auto readRecordSource = [this](MixerHandle h, std::uint32_t id) { return ReadRecordSourceType(h, id); };
    m_valueReaders[MIXERCONTROL_CONTROLTYPE_VOLUME] = readUnsigned;
    m_valueReaders[MIXERCONTROL_CONTROLTYPE_MUTE] = [this](MixerHandle h, std::uint32_t id) {
        return GetBooleanValue(Backend(), h, id);
    };
    m_valueReaders[MIXERCONTROL_CONTROLTYPE_MUX] = readRecordSource;
    m_valueReaders[MIXERCONTROL_CONTROLTYPE_MIXER] = readRecordSource;
    // The meaning of the true passed to MixerDevice::OpenDevice is set by MixerDevice.
    OpenDevice(0);
}

bool InputMixer::OpenDevice(int deviceId)
{
    return MixerDevice::OpenDevice(deviceId, true);
}

int InputMixer::GetSourceLines(std::vector<MIXERLINEA>& lines)
{
    const int result = MixerGetSourceLines(Backend(), DeviceId(), Handle(), MIXERLINE_COMPONENTTYPE_DST_WAVEIN, lines);
    // The first listed line is dropped whenever the backend reports a positive result. The
    // returned count is that result, taken before the removal.
    if (result > 0 && !lines.empty())
        lines.erase(lines.begin());
    return result;
}

std::vector<MIXERLINEA> InputMixer::WaveInLines()
{
    std::vector<MIXERLINEA> lines;
    // Unlike GetSourceLines, this keeps every listed line and ignores the backend's result.
    MixerGetSourceLines(Backend(), DeviceId(), Handle(), MIXERLINE_COMPONENTTYPE_DST_WAVEIN, lines);
    return lines;
}

bool InputMixer::FindSourceLineByType(std::uint32_t componentType, MIXERLINEA& line)
{
    return CopyFound(FindLineByType(WaveInLines(), componentType), line);
}

bool InputMixer::FindSourceLineByName(const std::string& name, MIXERLINEA& line)
{
    return CopyFound(FindLineByName(WaveInLines(), name), line);
}

bool InputMixer::HasControl(std::uint32_t componentType, std::uint32_t controlType)
{
    MIXERCONTROLA control;
    // The line lookup only checks that a wave-in line of this type exists. The control itself is
    // then sought on the destination by component type.
    return FindLineByType(WaveInLines(), componentType) &&
           GetDestinationControl(Backend(), Handle(), componentType, controlType, control);
}

bool InputMixer::WatchControl(const MIXERLINEA& line, std::function<void(double)> callback,
                              std::uint32_t controlType)
{
    MIXERCONTROLA control;
    if (!GetLineControl(Backend(), Handle(), line, controlType, control))
        return false;
    const double value = ReadWatchValue(controlType, control.dwControlID);
    // The server may record from none of the lines (a monitor as its default source); the record
    // source must still be watchable, or no line could ever be selected.
    const bool listControl =
        controlType == MIXERCONTROL_CONTROLTYPE_MUX || controlType == MIXERCONTROL_CONTROLTYPE_MIXER;
    MIXERCONTROLA recordSource;
    std::vector<MIXERCONTROLDETAILS_LISTTEXT> items;
    std::vector<std::uint32_t> values;
    // A failed read (-1) is accepted only for a record-source list control whose items can still
    // be read; the watch then starts at -1.
    if (value == -1.0 && !(listControl && ReadRecordSourceItems(recordSource, items, values)))
        return false;
    return AddWatch(control.dwControlID, value, std::move(callback), controlType);
}

bool InputMixer::IsWatched(const MIXERLINEA& line, std::uint32_t controlType)
{
    MIXERCONTROLA control;
    return GetLineControl(Backend(), Handle(), line, controlType, control) && FindWatch(control.dwControlID);
}

bool InputMixer::GetRecordSourceControl(MIXERCONTROLA& control)
{
    return GetDestinationControl(Backend(), Handle(), MIXERLINE_COMPONENTTYPE_DST_WAVEIN,
                                 MIXERCONTROL_CONTROLTYPE_MUX, control) ||
           GetDestinationControl(Backend(), Handle(), MIXERLINE_COMPONENTTYPE_DST_WAVEIN,
                                 MIXERCONTROL_CONTROLTYPE_MIXER, control);
}

bool InputMixer::SelectRecordSource(const MIXERLINEA& line)
{
    MIXERCONTROLA control;
    std::vector<MIXERCONTROLDETAILS_LISTTEXT> items;
    if (!GetRecordSourceControl(control) || !GetListTexts(Backend(), Handle(), control, items))
        return false;
    // One value per list item, all 0 except the item naming this line. The list is written as a
    // whole.
    std::vector<std::uint32_t> values(items.size(), 0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].dwParam1 != line.dwLineID)
            continue;
        values[i] = 1;
        MixerControlWatch* watch = FindWatch(control.dwControlID);
        if (!watch)
            return false;
        // The stored value is the component type, the same kind of value the record-source reader
        // reports.
        watch->lastValue = line.dwComponentType;
        return Backend().SetControlValues(Handle(), control.dwControlID, 1, control.cMultipleItems, values);
    }
    // A line that cannot record is not selected.
    return false;
}

bool InputMixer::ReadRecordSourceItems(MIXERCONTROLA& control, std::vector<MIXERCONTROLDETAILS_LISTTEXT>& items,
                                       std::vector<std::uint32_t>& values)
{
    // Callers index values by item position, so a shorter values list is treated as a failure.
    return GetRecordSourceControl(control) && GetListTexts(Backend(), Handle(), control, items) &&
           Backend().GetControlValues(Handle(), control.dwControlID, 1, control.cMultipleItems, values) &&
           values.size() >= items.size();
}

int InputMixer::GetRecordSource(MIXERLINEA& line)
{
    MIXERCONTROLA control;
    std::vector<MIXERCONTROLDETAILS_LISTTEXT> items;
    std::vector<std::uint32_t> values;
    if (!ReadRecordSourceItems(control, items, values))
        return -1;
    std::vector<MIXERLINEA> lines;
    GetSourceLines(lines);
    // Only the first item with value 1 decides. If its line is not among the source lines (the
    // dropped first line included), the loop breaks and -1 is returned.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (values[i] != 1)
            continue;
        for (const MIXERLINEA& candidate : lines) {
            if (candidate.dwLineID == items[i].dwParam1) {
                line = candidate;
                return static_cast<int>(candidate.dwComponentType);
            }
        }
        break;
    }
    return -1;
}

double InputMixer::ReadRecordSourceType(MixerHandle, std::uint32_t)
{
    MIXERLINEA line;
    return GetRecordSource(line);
}

double InputMixer::IsRecordSource(const MIXERLINEA& line)
{
    MIXERCONTROLA control;
    std::vector<MIXERCONTROLDETAILS_LISTTEXT> items;
    std::vector<std::uint32_t> values;
    if (!ReadRecordSourceItems(control, items, values))
        return -1.0;
    // Any nonzero value counts here, while GetRecordSource needs exactly 1. The result is 1, 0, or
    // -1 when the list cannot be read.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].dwParam1 == line.dwLineID && values[i] != 0)
            return 1.0;
    return 0.0;
}

double InputMixer::GetVolume(const MIXERLINEA& line)
{
    MIXERCONTROLA control;
    // A maximum of 0 is refused to avoid dividing by zero. Example: raw 32768 of 65535 reads as
    // about 0.5.
    if (!GetLineControl(Backend(), Handle(), line, MIXERCONTROL_CONTROLTYPE_VOLUME, control) ||
        control.Bounds.dwMaximum == 0)
        return -1.0;
    const double value = GetUnsignedValue(Backend(), Handle(), control.dwControlID);
    if (value == -1.0)
        return -1.0;
    return value / control.Bounds.dwMaximum;
}

double InputMixer::GetVolumeMaximum(const MIXERLINEA& line)
{
    MIXERCONTROLA control;
    if (!GetLineControl(Backend(), Handle(), line, MIXERCONTROL_CONTROLTYPE_VOLUME, control))
        return -1.0;
    return control.Bounds.dwMaximum;
}

bool InputMixer::SetVolume(const MIXERLINEA& line, double fraction)
{
    MIXERCONTROLA control;
    std::uint32_t raw = 0;
    if (!GetLineControl(Backend(), Handle(), line, MIXERCONTROL_CONTROLTYPE_VOLUME, control) ||
        !RawFromFraction(control, fraction, raw))
        return false;
    MixerControlWatch* watch = FindWatch(control.dwControlID);
    if (!watch)
        return false;
    // The watch keeps the raw control value, not the fraction.
    watch->lastValue = raw;
    return SetUnsignedValue(Backend(), Handle(), control.dwControlID, raw);
}

double InputMixer::GetVolumeByType(std::uint32_t componentType)
{
    MIXERLINEA line;
    return FindSourceLineByType(componentType, line) ? GetVolume(line) : -1.0;
}

bool InputMixer::SetVolumeByType(std::uint32_t componentType, double fraction)
{
    MIXERLINEA line;
    return FindSourceLineByType(componentType, line) && SetVolume(line, fraction);
}

bool InputMixer::WatchControlByType(std::uint32_t componentType, std::function<void(double)> callback,
                                    std::uint32_t controlType)
{
    MIXERLINEA line;
    return FindSourceLineByType(componentType, line) && WatchControl(line, std::move(callback), controlType);
}

bool InputMixer::SelectRecordSourceByType(std::uint32_t componentType)
{
    MIXERLINEA line;
    return FindSourceLineByType(componentType, line) && SelectRecordSource(line);
}

int InputMixer::FilterLinesWithControl(std::vector<MIXERLINEA>& lines, std::uint32_t controlType)
{
    std::vector<MIXERLINEA> kept;
    for (const MIXERLINEA& line : lines) {
        std::vector<MIXERCONTROLA> controls;
        // With no open handle, or a line whose controls cannot be read, the filter stops and
        // returns -1 with lines unchanged.
        if (Handle() == 0 || !Backend().GetLineControls(Handle(), line.dwLineID, controls))
            return -1;
        for (const MIXERCONTROLA& control : controls) {
            if (control.dwControlType == controlType) {
                kept.push_back(line);
                break;
            }
        }
    }
    // The kept lines stay in their original order.
    lines = std::move(kept);
    return static_cast<int>(lines.size());
}

InputMixer& InputMixerInstance()
{
    // Every caller shares this one instance, which opens device 0 when first built.
    return Singleton<InputMixer>::Instance();
}
