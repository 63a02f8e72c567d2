/*
 * Keeps a mixer as a vector of destinations, each owning its source lines, plus a map of controls
 * keyed by id that refer back to their line by id. The Add methods build this tree in order: a
 * destination, then its sources, then controls. Along the way they keep each line's connection and
 * control counts current. Every MixerBackend call checks for a handle from Open and for the
 * failing flag before reading or writing. List controls are resized to their destination's source
 * count on each access through FitItems. Writes, whether ours or from outside, queue control ids
 * that PumpNotices later hands to every open handle's handler.
 */
#include "tests/support/FakeMixerBackend.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

// OR-ed with the destination's index: destination 2 gets 0xFFFF0002.
constexpr std::uint32_t kDestinationLineBits = 0xFFFF0000;

} // namespace

std::uint32_t FakeMixerBackend::AddDestination(std::uint32_t componentType, std::uint32_t channels,
                                               const std::string& name)
{
    Destination destination;
    // The index is the position in m_destinations, which is how GetDestinationLine finds it.
    destination.line.dwDestination = static_cast<std::uint32_t>(m_destinations.size());
    destination.line.dwLineID = kDestinationLineBits | destination.line.dwDestination;
    destination.line.dwComponentType = componentType;
    destination.line.cChannels = channels;
    destination.line.szName = name;
    destination.line.szShortName = name;
    m_destinations.push_back(destination);
    return destination.line.dwLineID;
}

std::uint32_t FakeMixerBackend::AddSource(std::uint32_t destinationLineId, std::uint32_t componentType,
                                          std::uint32_t channels, const std::string& name,
                                          const std::string& shortName)
{
    Destination* destination = FindDestination(destinationLineId);
    if (!destination)
        throw std::invalid_argument("FakeMixerBackend: no such destination");
    MIXERLINEA line;
    line.dwDestination = destination->line.dwDestination;
    // The index is the position among this destination's sources; for example, source 1 of
    // destination 2 gets id 0x00010002.
    line.dwSource = static_cast<std::uint32_t>(destination->sources.size());
    line.dwLineID = line.dwSource << 16 | line.dwDestination;
    line.dwComponentType = componentType;
    line.cChannels = channels;
    line.szName = name;
    line.szShortName = shortName;
    destination->sources.push_back(line);
    // cConnections always equals the source count, so clients can enumerate sources by it.
    destination->line.cConnections = static_cast<std::uint32_t>(destination->sources.size());
    return line.dwLineID;
}

std::uint32_t FakeMixerBackend::AddControl(std::uint32_t lineId, std::uint32_t controlType, std::uint32_t maximum,
                                           std::uint32_t value)
{
    const MIXERLINEA* line = FindLine(lineId);
    if (!line)
        throw std::invalid_argument("FakeMixerBackend: no such line");
    Control control;
    control.lineId = lineId;
    // Ids count from 1 in the order added, and nothing is removed, so an id is never reused.
    control.control.dwControlID = static_cast<std::uint32_t>(m_controls.size() + 1);
    control.control.dwControlType = controlType;
    control.control.Bounds.dwMaximum = maximum;
    // A plain control holds one value per channel, and at least one for a zero-channel line; a
    // list control starts empty for FitItems to fill.
    if (controlType != MIXERCONTROL_CONTROLTYPE_MUX && controlType != MIXERCONTROL_CONTROLTYPE_MIXER)
        control.values.assign(std::max<std::uint32_t>(line->cChannels, 1), value);
    const std::uint32_t id = control.control.dwControlID;
    m_controls[id] = control;
    // Sizes the list to the sources present now; sources added later are picked up by FitItems on
    // the next access.
    if (IsList(m_controls[id]))
        FitItems(m_controls[id]);
    // The control is counted on whichever line has the id, destination or source.
    for (Destination& destination : m_destinations) {
        if (destination.line.dwLineID == lineId)
            ++destination.line.cControls;
        for (MIXERLINEA& source : destination.sources)
            if (source.dwLineID == lineId)
                ++source.cControls;
    }
    return id;
}

void FakeMixerBackend::ChangeFromOutside(std::uint32_t controlId, const std::vector<std::uint32_t>& values)
{
    Control* control = FindControl(controlId);
    if (!control)
        throw std::invalid_argument("FakeMixerBackend: no such control");
    control->values = values;
    // Only queued: handlers see it at the next PumpNotices.
    m_pendingNotices.push_back(controlId);
}

const std::vector<std::uint32_t>& FakeMixerBackend::Values(std::uint32_t controlId) const
{
    // at throws std::out_of_range for an unknown id.
    return m_controls.at(controlId).values;
}

bool FakeMixerBackend::GetDeviceCaps(int deviceId, MIXERCAPSA& caps)
{
    // Only device 0 exists, and only while present.
    if (!m_present || deviceId != 0)
        return false;
    caps.szPname = "Fake mixer";
    caps.cDestinations = static_cast<std::uint32_t>(m_destinations.size());
    return true;
}

MixerHandle FakeMixerBackend::Open(int deviceId, MixerNoticeHandler onControlChange)
{
    if (!m_present || deviceId != 0)
        return 0;
    // Handles start at 1 and are not reused after Close, so 0 can stand for failure.
    m_handles[++m_lastHandle] = std::move(onControlChange);
    return m_lastHandle;
}

bool FakeMixerBackend::GetDestinationLine(MixerHandle handle, std::uint32_t destination, MIXERLINEA& line)
{
    if (!Usable(handle) || destination >= m_destinations.size())
        return false;
    line = m_destinations[destination].line;
    return true;
}

bool FakeMixerBackend::GetSourceLine(MixerHandle handle, std::uint32_t destination, std::uint32_t source,
                                     MIXERLINEA& line)
{
    // The destination and source indices must both be in range.
    if (!Usable(handle) || destination >= m_destinations.size() ||
        source >= m_destinations[destination].sources.size())
        return false;
    line = m_destinations[destination].sources[source];
    return true;
}

bool FakeMixerBackend::GetLineByComponentType(MixerHandle handle, std::uint32_t componentType, MIXERLINEA& line)
{
    if (!Usable(handle))
        return false;
    // Destinations are searched in order, each before its own sources, and the first match wins.
    for (const Destination& destination : m_destinations) {
        if (destination.line.dwComponentType == componentType) {
            line = destination.line;
            return true;
        }
        for (const MIXERLINEA& source : destination.sources) {
            if (source.dwComponentType == componentType) {
                line = source;
                return true;
            }
        }
    }
    return false;
}

bool FakeMixerBackend::GetLineControls(MixerHandle handle, std::uint32_t lineId, std::vector<MIXERCONTROLA>& controls)
{
    if (!Usable(handle) || !FindLine(lineId))
        return false;
    controls.clear();
    // Non-const, because FitItems may resize the values; controls come out in id order, the map's
    // order.
    for (auto& [id, control] : m_controls) {
        if (control.lineId == lineId) {
            FitItems(control);
            controls.push_back(control.control);
        }
    }
    return true;
}

bool FakeMixerBackend::GetControlById(MixerHandle handle, std::uint32_t controlId, MIXERCONTROLA& control)
{
    Control* found = FindControl(controlId);
    if (!Usable(handle) || !found)
        return false;
    FitItems(*found);
    control = found->control;
    return true;
}

bool FakeMixerBackend::GetControlValues(MixerHandle handle, std::uint32_t controlId, std::uint32_t channels,
                                        std::uint32_t items, std::vector<std::uint32_t>& values)
{
    Control* control = FindControl(controlId);
    if (!Usable(handle) || !control || channels == 0)
        return false;
    FitItems(*control);
    // A list read needs one channel and exactly one value per item.
    if (IsList(*control)) {
        if (channels != 1 || items != control->values.size())
            return false;
        values = control->values;
        return true;
    }
    // A single-channel read of a multichannel control reports the loudest channel: {100, 300}
    // reads as 300.
    if (channels == 1) {
        values.assign(1, *std::max_element(control->values.begin(), control->values.end()));
        return true;
    }
    // Otherwise the channel count must match the control's exactly.
    if (channels != control->values.size())
        return false;
    values = control->values;
    return true;
}

bool FakeMixerBackend::SetControlValues(MixerHandle handle, std::uint32_t controlId, std::uint32_t channels,
                                        std::uint32_t items, const std::vector<std::uint32_t>& values)
{
    Control* control = FindControl(controlId);
    if (!Usable(handle) || !control || channels == 0)
        return false;
    FitItems(*control);
    const bool list = IsList(*control);
    // A list write needs one channel, the exact item count and enough values; a plain write needs
    // one channel or the control's own count, and at least that many values.
    if (list ? (channels != 1 || items != control->values.size() || values.size() < items)
             : (values.size() < channels || (channels != 1 && channels != control->values.size())))
        return false;
    // A list or per-channel write copies values one for one; a single-channel write onto a
    // multichannel control sets every channel, so {500} on stereo gives {500, 500}.
    if (list || channels != 1)
        control->values.assign(values.begin(), values.begin() + (list ? items : channels));
    else
        std::fill(control->values.begin(), control->values.end(), values[0]);
    // Counted and queued before the hook runs, so the hook sees the write in place and any notice
    // it queues comes after this one.
    ++m_writes;
    m_pendingNotices.push_back(controlId);
    if (m_writeHook)
        m_writeHook(controlId);
    return true;
}

bool FakeMixerBackend::GetListTexts(MixerHandle handle, std::uint32_t controlId, std::uint32_t items,
                                    std::vector<MIXERCONTROLDETAILS_LISTTEXT>& texts)
{
    Control* control = FindControl(controlId);
    if (!Usable(handle) || !control || !IsList(*control))
        return false;
    const Destination* destination = FindDestination(control->lineId);
    // A list control's items are its destination's sources in order; a list control on a source
    // line has no destination here and fails.
    if (!destination || items != destination->sources.size())
        return false;
    texts.clear();
    for (const MIXERLINEA& source : destination->sources) {
        MIXERCONTROLDETAILS_LISTTEXT text;
        text.dwParam1 = source.dwLineID;
        text.szName = source.szName;
        texts.push_back(text);
    }
    return true;
}

void FakeMixerBackend::PumpNotices()
{
    // The queue is emptied first, so notices queued by handlers wait for the next pump instead of
    // joining this loop.
    const std::vector<std::uint32_t> notices = std::exchange(m_pendingNotices, {});
    // Loops over a copy so handlers may Close handles; the count check skips any handle closed
    // during delivery.
    const auto handles = m_handles;
    for (std::uint32_t id : notices)
        for (const auto& [handle, handler] : handles)
            if (handler && m_handles.count(handle))
                handler(id);
}

// Returns a pointer into the vectors, which AddDestination or AddSource may invalidate when they
// grow.
const MIXERLINEA* FakeMixerBackend::FindLine(std::uint32_t lineId) const
{
    for (const Destination& destination : m_destinations) {
        if (destination.line.dwLineID == lineId)
            return &destination.line;
        for (const MIXERLINEA& source : destination.sources)
            if (source.dwLineID == lineId)
                return &source;
    }
    return nullptr;
}

// Only destination lines match; a source line's id gives nullptr.
FakeMixerBackend::Destination* FakeMixerBackend::FindDestination(std::uint32_t lineId)
{
    for (Destination& destination : m_destinations)
        if (destination.line.dwLineID == lineId)
            return &destination;
    return nullptr;
}

FakeMixerBackend::Control* FakeMixerBackend::FindControl(std::uint32_t controlId)
{
    const auto found = m_controls.find(controlId);
    return found == m_controls.end() ? nullptr : &found->second;
}

bool FakeMixerBackend::IsList(const Control& control) const
{
    return control.control.dwControlType == MIXERCONTROL_CONTROLTYPE_MUX ||
           control.control.dwControlType == MIXERCONTROL_CONTROLTYPE_MIXER;
}

void FakeMixerBackend::FitItems(Control& control)
{
    if (!IsList(control))
        return;
    const Destination* destination = FindDestination(control.lineId);
    const std::size_t items = destination ? destination->sources.size() : 0;
    control.control.cMultipleItems = static_cast<std::uint32_t>(items);
    // A list never filled before selects item 0; later resizes keep existing choices, and new
    // items start unselected. Without a destination, items is 0 and values empties.
    const bool first = control.values.empty();
    control.values.resize(items, 0);
    if (first && items > 0)
        control.values[0] = 1;  // a sound card always records from some line
}
