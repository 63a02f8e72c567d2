/*
 * Thin wrappers over MixerBackend that check the handle and the size of what the backend returns.
 * MixerGetSourceLines, GetChannelValues and GetListTexts build their vector in a local and move it
 * out only on success, so a failure leaves the caller's vector as it was. Lines are found either
 * by scanning a vector from MixerGetSourceLines or by asking the backend by component type.
 * IsMixerPresent opens and closes a device without a notice handler.
 */
#include "audio/MixerRoutines.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kFirstMixerDevice = 0;

} // namespace

int MixerGetSourceLines(MixerBackend& backend, int deviceId, MixerHandle h, std::uint32_t destinationType,
                        std::vector<MIXERLINEA>& lines)
{
    MIXERCAPSA caps;
    if (h == 0 || !backend.GetDeviceCaps(deviceId, caps))
        return -1;
    for (std::uint32_t d = 0; d < caps.cDestinations; ++d) {
        MIXERLINEA destination;
        if (!backend.GetDestinationLine(h, d, destination))
            return -1;
        // Only the first destination of the matching type is used; the function returns from
        // inside the loop.
        if (destination.dwComponentType != destinationType)
            continue;
        // A destination fed by a single source (one USB microphone) still lists that source.
        const std::uint32_t connections = destination.cConnections;
        // One slot more than the connection count: a destination with 2 sources gives 3 lines, the
        // destination at 0 and the sources at 1 and 2, and a return of 3.
        std::vector<MIXERLINEA> found(connections + 1);
        found[0] = destination;
        for (std::uint32_t s = 0; s < connections; ++s) {
            // One failed source read abandons the whole list, leaving lines untouched.
            if (!backend.GetSourceLine(h, d, s, found[s + 1]))
                return -1;
        }
        lines = std::move(found);
        return static_cast<int>(connections) + 1;
    }
    // Also the result for a device that reports no destinations.
    return 0;
}

const MIXERLINEA* FindLineByType(const std::vector<MIXERLINEA>& lines, std::uint32_t componentType)
{
    const auto found = std::find_if(lines.begin(), lines.end(), [componentType](const MIXERLINEA& line) {
        return line.dwComponentType == componentType;
    });
    return found == lines.end() ? nullptr : &*found;
}

const MIXERLINEA* FindLineByName(const std::vector<MIXERLINEA>& lines, const std::string& name)
{
    // The name must match exactly, case included, up to szName's terminating null.
    const auto found =
        std::find_if(lines.begin(), lines.end(), [&name](const MIXERLINEA& line) { return line.szName == name; });
    return found == lines.end() ? nullptr : &*found;
}

bool GetLineControl(MixerBackend& backend, MixerHandle h, const MIXERLINEA& line, std::uint32_t controlType,
                    MIXERCONTROLA& control)
{
    return h != 0 && backend.GetLineControlByType(h, line.dwLineID, controlType, control);
}

bool GetDestinationControl(MixerBackend& backend, MixerHandle h, std::uint32_t componentType,
                           std::uint32_t controlType, MIXERCONTROLA& control)
{
    MIXERLINEA line;
    return GetLineByComponentType(backend, h, componentType, line) &&
           GetLineControl(backend, h, line, controlType, control);
}

bool GetControlById(MixerBackend& backend, MixerHandle h, std::uint32_t controlId, MIXERCONTROLA& control)
{
    return h != 0 && backend.GetControlById(h, controlId, control);
}

bool GetLineByComponentType(MixerBackend& backend, MixerHandle h, std::uint32_t componentType, MIXERLINEA& line)
{
    return h != 0 && backend.GetLineByComponentType(h, componentType, line);
}

double GetUnsignedValue(MixerBackend& backend, MixerHandle h, std::uint32_t controlId)
{
    std::vector<std::uint32_t> values;
    if (!GetChannelValues(backend, h, controlId, values, 1))
        return -1.0;
    // Asking for one channel reads the control's uniform value; the raw word is widened to double
    // unchanged.
    return static_cast<double>(values[0]);
}

double GetBooleanValue(MixerBackend& backend, MixerHandle h, std::uint32_t controlId)
{
    std::vector<std::uint32_t> values;
    if (!GetChannelValues(backend, h, controlId, values, 1))
        return -1.0;
    // The word is reinterpreted as a signed 32-bit value before widening, so 0 and 1 read as 0.0
    // and 1.0.
    return static_cast<double>(static_cast<std::int32_t>(values[0]));
}

bool SetUnsignedValue(MixerBackend& backend, MixerHandle h, std::uint32_t controlId, std::uint32_t value)
{
    return SetChannelValues(backend, h, controlId, {value}, 1);
}

bool GetChannelValues(MixerBackend& backend, MixerHandle h, std::uint32_t controlId,
                      std::vector<std::uint32_t>& values, std::uint32_t channels)
{
    std::vector<std::uint32_t> read;
    // A reply shorter than the channel count fails, so callers that asked for two channels can
    // index values[0] and values[1].
    if (h == 0 || !backend.GetControlValues(h, controlId, channels, 0, read) || read.size() < channels)
        return false;
    values = std::move(read);
    return true;
}

bool SetChannelValues(MixerBackend& backend, MixerHandle h, std::uint32_t controlId,
                      const std::vector<std::uint32_t>& values, std::uint32_t channels)
{
    // values must hold at least one word per channel; the backend is told the channel count.
    return h != 0 && values.size() >= channels && backend.SetControlValues(h, controlId, channels, 0, values);
}

bool GetListTexts(MixerBackend& backend, MixerHandle h, const MIXERCONTROLA& control,
                  std::vector<MIXERCONTROLDETAILS_LISTTEXT>& texts)
{
    std::vector<MIXERCONTROLDETAILS_LISTTEXT> read;
    // The backend must return exactly one text per item; any other count fails.
    if (h == 0 || !backend.GetListTexts(h, control.dwControlID, control.cMultipleItems, read) ||
        read.size() != control.cMultipleItems)
        return false;
    texts = std::move(read);
    return true;
}

MixerHandle MixerOpenWithNotices(MixerBackend& backend, MixerNoticeHandler handler, int deviceId)
{
    return backend.Open(deviceId, std::move(handler));
}

int ListMixerDevices(MixerBackend& backend, std::vector<MIXERCAPSA>& devices)
{
    const unsigned count = backend.GetDeviceCount();
    devices.assign(count, {});
    for (unsigned id = 0; id < count; ++id)
        backend.GetDeviceCaps(static_cast<int>(id), devices[id]);
    return static_cast<int>(count);
}

bool IsMixerPresent(int deviceId)
{
    return IsMixerPresent(*ProcessMixerBackend(), deviceId);
}

bool IsMixerPresent()
{
    return IsMixerPresent(kFirstMixerDevice);
}

bool IsMixerPresent(MixerBackend& backend, int deviceId)
{
    // No notice handler: the device is opened only to see whether it opens, then closed at once.
    const MixerHandle handle = backend.Open(deviceId, nullptr);
    if (handle == 0)
        return false;
    backend.Close(handle);
    return true;
}
