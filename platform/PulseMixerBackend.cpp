/*
 * Presents the sound server as one mixer device built from the structures MIXERCAPSA, MIXERLINEA
 * and MIXERCONTROLA: a speakers destination with a single wave source line, both over the default
 * sink, and a recording destination with one source line per non-monitor source plus a
 * record-source list control that picks the default source. Line and control ids are computed from
 * fixed numbers and from a slot per source name, and decoded again on every call. Each call asks
 * the server afresh through PulseConnection; nothing about levels is cached. PumpNotices turns the
 * connection's noted facilities into control ids for each open handle's handler. Every failure
 * goes through Refuse with a short text, mostly the connection's latest error.
 */
#include "platform/PulseMixerBackend.h"

#include "platform/PulseConnection.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <utility>

namespace {

// Mixer levels run from 0 to this; PA_VOLUME_NORM maps onto it and louder server volumes are
// reported as this maximum.
constexpr std::uint32_t kLevelMaximum = 65535;
// Bounds the events one PumpNotices dispatches; any that remain are left for the next pump.
constexpr int kMaxDispatchesPerPump = 64;
// Byte limits of the short, long and device names handed out; Truncated keeps each within its
// limit on a UTF-8 boundary.
constexpr std::size_t kShortNameBytes = 15;
constexpr std::size_t kLongNameBytes = 63;
constexpr std::size_t kDeviceNameBytes = 31;
// The library's special name for whatever sink is the default now, so the speakers controls follow
// a change of default sink.
constexpr const char* kDefaultSink = "@DEFAULT_SINK@";

// Why a call is refused, where the sound server is not to blame.
constexpr const char* kNoSuchDevice = "no such mixer device";
constexpr const char* kNoSuchLine = "no such line";
constexpr const char* kNoSuchControl = "no such control";
constexpr const char* kNoChannels = "no channels asked for";
constexpr const char* kWrongChannels = "the control has another number of channels";
constexpr const char* kWrongItems = "the control has another number of items";

// Destination indices, also the low 16 bits of every line id; kDestinationCount is reported as
// cDestinations.
constexpr std::uint32_t kSpeakersDestination = 0;
constexpr std::uint32_t kRecordingDestination = 1;
constexpr std::uint32_t kDestinationCount = 2;
// Line ids: a destination is 0xFFFF0000 | destination; a source line is slot << 16 | destination.
constexpr std::uint32_t kDestinationLineBits = 0xFFFF0000;
// The wave line's id is 0, which no source line can have: source lines always carry the recording
// destination, 1, in their low bits.
constexpr std::uint32_t kWaveOutLineId = kSpeakersDestination;
// Slots stay below 0xFFFF, because slot 0xFFFF shifted up would give 0xFFFF0001, the recording
// destination's own line id.
constexpr std::uint32_t kMaxSlots = 0xFFFE;

// Control ids: fixed ones for the sink and the record source, then a volume and a mute per source.
constexpr std::uint32_t kSpeakersVolumeId = 1;
constexpr std::uint32_t kSpeakersMuteId = 2;
constexpr std::uint32_t kWaveOutVolumeId = 3;
constexpr std::uint32_t kWaveOutMuteId = 4;
constexpr std::uint32_t kRecordSourceId = 5;
// Ids below this that are not listed above are refused; from here each slot takes two ids, e.g.
// slot 2 gets volume 20 and mute 21.
constexpr std::uint32_t kFirstSourceControlId = 16;

// E.g. slot 2 gives 0x00020001; DecodeLine splits it back into slot 2 and destination 1.
std::uint32_t SourceLineId(std::uint32_t slot)
{
    return slot << 16 | kRecordingDestination;
}
std::uint32_t SourceVolumeId(std::uint32_t slot)
{
    return kFirstSourceControlId + 2 * slot;
}
std::uint32_t SourceMuteId(std::uint32_t slot)
{
    return kFirstSourceControlId + 2 * slot + 1;
}

// Cuts text to at most maxBytes without splitting a UTF-8 sequence.
std::string Truncated(const std::string& text, std::size_t maxBytes)
{
    // When the byte at maxBytes is a UTF-8 continuation byte, the sequence began earlier: step
    // back to its lead byte and cut before it, so the whole character is dropped.
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// One source as one query saw it; the volume is taken over with its channel count.
struct SourceState {
    std::string name;
    std::string description;
    std::string formFactor;
    std::string portName;
    std::uint32_t portType = 0;
    pa_cvolume volume{};
    bool mute = false;
};

struct SinkState {
    pa_cvolume volume{};
    bool mute = false;
};

// Filled by OnSourceInfo for both the list and the by-name queries; failed marks a library error
// or a failed allocation.
struct SourceQuery {
    std::vector<SourceState> sources;
    bool failed = false;
};

struct SinkQuery {
    SinkState sink;
    bool found = false;
};

// answered is set only after both texts were copied.
struct ServerQuery {
    std::string serverName;
    std::string defaultSource;
    bool answered = false;
};

const char* TextOr(const char* text, const char* fallback)
{
    return text ? text : fallback;
}

// A negative eol reports an error and a positive one the end of the list. Monitor sources are
// skipped, so they get no line, and a by-name lookup of one finds nothing.
void OnSourceInfo(pa_context*, const pa_source_info* info, int eol, void* userdata)
{
    auto* query = static_cast<SourceQuery*>(userdata);
    if (eol < 0) {
        query->failed = true;
        return;
    }
    if (eol > 0 || !info || info->monitor_of_sink != PA_INVALID_INDEX)
        return;
    // Nothing may unwind through the library's dispatch: a failed allocation fails the query.
    try {
        SourceState source;
        // The description falls back to the name when the server gives none.
        source.name = info->name;
        source.description = TextOr(info->description, info->name);
        source.formFactor = TextOr(pa_proplist_gets(info->proplist, PA_PROP_DEVICE_FORM_FACTOR), "");
        if (info->active_port) {
            source.portName = TextOr(info->active_port->name, "");
            source.portType = info->active_port->type;
        }
        source.volume = info->volume;
        source.mute = info->mute != 0;
        query->sources.push_back(std::move(source));
    } catch (const std::bad_alloc&) {
        query->failed = true;
    }
}

// Only an item with eol 0 counts; a query that finds no sink leaves found false.
void OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* userdata)
{
    auto* query = static_cast<SinkQuery*>(userdata);
    if (eol != 0 || !info)
        return;
    query->sink.volume = info->volume;
    query->sink.mute = info->mute != 0;
    query->found = true;
}

void OnServerInfo(pa_context*, const pa_server_info* info, void* userdata)
{
    auto* query = static_cast<ServerQuery*>(userdata);
    if (!info)
        return;
    try {
        query->serverName = TextOr(info->server_name, "");
        query->defaultSource = TextOr(info->default_source_name, "");
        query->answered = true;
    } catch (const std::bad_alloc&) {
        // Left unanswered: the caller sees a failed query.
    }
}

// userdata is a bool on the caller's stack; Wait cancels an operation it gave up on, so this does
// not run after that bool is gone.
void OnSuccess(pa_context*, int success, void* userdata)
{
    *static_cast<bool*>(userdata) = success != 0;
}

// Plain case-sensitive substring search.
bool ContainsAny(const std::string& text, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](const char* word) { return text.find(word) != std::string::npos; });
}

// Unique short names for the recording lines, in list order.
std::vector<std::string> ShortNames(const std::vector<SourceState>& sources)
{
    // Short names depend on the whole list in its order, so a line's short name can change when
    // another source comes or goes.
    std::vector<std::string> names;
    for (const SourceState& source : sources) {
        const std::string base = Truncated(source.description, kShortNameBytes);
        std::string name = base;
        // A clash gets " 2", " 3" and so on, with the base cut to make room: two sources described
        // "USB Audio Device" both cut to "USB Audio Devic", so the second becomes "USB Audio Dev"
        // plus " 2", 15 bytes.
        for (int n = 2; std::find(names.begin(), names.end(), name) != names.end(); ++n) {
            const std::string suffix = " " + std::to_string(n);
            name = Truncated(base, kShortNameBytes - suffix.size()) + suffix;
        }
        names.push_back(name);
    }
    return names;
}

// A volume spans 0 to kLevelMaximum, a mute and the record-source list 0 to 1; items is set only
// for the list, which has one item per source.
MIXERCONTROLA MakeControl(std::uint32_t id, std::uint32_t type, std::uint32_t items = 0)
{
    MIXERCONTROLA control;
    control.dwControlID = id;
    control.dwControlType = type;
    control.cMultipleItems = items;
    control.Bounds.dwMinimum = 0;
    control.Bounds.dwMaximum = type == MIXERCONTROL_CONTROLTYPE_VOLUME ? kLevelMaximum : 1;
    control.szName = type == MIXERCONTROL_CONTROLTYPE_VOLUME ? "Volume"
                     : type == MIXERCONTROL_CONTROLTYPE_MUTE ? "Mute"
                                                             : "Recording Source";
    control.szShortName = control.szName;
    return control;
}

} // namespace

// Shared state of the backend: the connection, the open handles with their handlers, and the slot
// table that ids are decoded against.
struct PulseMixerBackend::Impl {
    // What a control id stands for.
    struct ControlRef {
        enum class Target { DefaultSink, RecordSource, Source } target;
        std::uint32_t type = 0;
        std::uint32_t slot = 0;
    };
    // What a line id stands for.
    struct LineRef {
        enum class Kind { Speakers, WaveOut, Recording, Source } kind;
        std::uint32_t slot = 0;
    };

    // The client name passed to the sound server.
    PulseConnection server{"quoril Tuner mixer"};
    std::map<MixerHandle, MixerNoticeHandler> handles;
    // Handles count up from 1, so 0 stays free as Open's failure value.
    MixerHandle lastHandle = 0;
    // The index is the slot. Names are appended and never removed, so a source that goes away and
    // comes back gets its old ids again.
    std::vector<std::string> slotNames;  // a source keeps its slot, and so its ids, while we live

    bool Fail(std::string why) { return server.Fail(std::move(why)); }
    const std::string& Error() const { return server.Error(); }
    bool Wait(pa_operation* operation) { return server.Wait(operation); }
    pa_context* Context() const { return server.Context(); }

    // Unknown handles are refused; for a known one, this connects when no connection is up.
    bool Ready(MixerHandle handle) { return handles.count(handle) != 0 ? server.Connect() : Fail("no such open mixer"); }

    // Every listed source is given a slot here, so ids handed out from the list pass the slot
    // checks in DecodeLine and DecodeControl. On failure sources is left as it was.
    bool ListSources(std::vector<SourceState>& sources)
    {
        SourceQuery query;
        if (!Wait(pa_context_get_source_info_list(Context(), &OnSourceInfo, &query)))
            return false;
        if (query.failed)
            return Fail("the sound server's list of sources failed");
        for (const SourceState& source : query.sources)
            SlotFor(source.name);
        sources = std::move(query.sources);
        return true;
    }

    // Looks the source up by its stored name, so a slot still works after the list order changed;
    // fails when the source is gone or is a monitor.
    bool GetSource(std::uint32_t slot, SourceState& source)
    {
        if (slot >= slotNames.size())
            return Fail("no such source");
        SourceQuery query;
        if (!Wait(pa_context_get_source_info_by_name(Context(), slotNames[slot].c_str(), &OnSourceInfo, &query)))
            return false;
        if (query.failed || query.sources.size() != 1)
            return Fail("the source is gone");
        source = query.sources.front();
        return true;
    }

    bool GetDefaultSink(SinkState& sink)
    {
        SinkQuery query;
        if (!Wait(pa_context_get_sink_info_by_name(Context(), kDefaultSink, &OnSinkInfo, &query)))
            return false;
        if (!query.found)
            return Fail("no default sink");
        sink = query.sink;
        return true;
    }

    bool GetServer(ServerQuery& query)
    {
        if (!Wait(pa_context_get_server_info(Context(), &OnServerInfo, &query)))
            return false;
        return query.answered || Fail("the sound server did not describe itself");
    }

    // Linear search over the slot table. Once kMaxSlots names are stored, a new name is not stored
    // and the last slot's index is returned.
    std::uint32_t SlotFor(const std::string& name)
    {
        const auto found = std::find(slotNames.begin(), slotNames.end(), name);
        if (found != slotNames.end())
            return static_cast<std::uint32_t>(found - slotNames.begin());
        if (slotNames.size() < kMaxSlots)
            slotNames.push_back(name);
        return static_cast<std::uint32_t>(slotNames.size() - 1);
    }

    // Three forms: 0xFFFF0000 or 0xFFFF0001 are the destinations, 0 is the wave line, and slot <<
    // 16 | 1 a source line, e.g. 0x00020001 for slot 2 when at least three slots exist.
    bool DecodeLine(std::uint32_t lineId, LineRef& line) const
    {
        if ((lineId & kDestinationLineBits) == kDestinationLineBits) {
            const std::uint32_t destination = lineId & ~kDestinationLineBits;
            // Only destinations 0 and 1 exist; 0xFFFF0002 and up are refused.
            if (destination >= kDestinationCount)
                return false;
            line.kind = destination == kSpeakersDestination ? LineRef::Kind::Speakers : LineRef::Kind::Recording;
            return true;
        }
        if (lineId == kWaveOutLineId) {
            line.kind = LineRef::Kind::WaveOut;
            return true;
        }
        line.kind = LineRef::Kind::Source;
        line.slot = lineId >> 16;
        // A source-shaped id must carry destination 1 and a known slot; 0x00020000, for one, is
        // refused.
        return (lineId & 0xFFFF) == kRecordingDestination && line.slot < slotNames.size();
    }

    // The speakers and wave pairs decode to the same default sink, so both pairs read and write
    // one volume and one mute.
    bool DecodeControl(std::uint32_t controlId, ControlRef& control) const
    {
        switch (controlId) {
        case kSpeakersVolumeId:
        case kWaveOutVolumeId:
            control = {ControlRef::Target::DefaultSink, MIXERCONTROL_CONTROLTYPE_VOLUME, 0};
            return true;
        case kSpeakersMuteId:
        case kWaveOutMuteId:
            control = {ControlRef::Target::DefaultSink, MIXERCONTROL_CONTROLTYPE_MUTE, 0};
            return true;
        case kRecordSourceId:
            control = {ControlRef::Target::RecordSource, MIXERCONTROL_CONTROLTYPE_MUX, 0};
            return true;
        default:
            break;
        }
        if (controlId < kFirstSourceControlId)
            return false;
        const std::uint32_t offset = controlId - kFirstSourceControlId;
        // Even offsets are volumes, odd ones mutes: id 21 is offset 5, the mute of slot 2.
        control = {ControlRef::Target::Source,
                   offset % 2 == 0 ? MIXERCONTROL_CONTROLTYPE_VOLUME : MIXERCONTROL_CONTROLTYPE_MUTE, offset / 2};
        return control.slot < slotNames.size();
    }

    // Speakers has the sink's channel count, the wave line as its one connection, and a volume and
    // a mute.
    MIXERLINEA SpeakersLine(const SinkState& sink) const
    {
        MIXERLINEA line;
        line.dwDestination = kSpeakersDestination;
        line.dwLineID = kDestinationLineBits | kSpeakersDestination;
        line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
        line.cChannels = sink.volume.channels;
        line.cConnections = 1;
        line.cControls = 2;
        line.szShortName = line.szName = "Speakers";
        return line;
    }

    MIXERLINEA WaveOutLine(const SinkState& sink) const
    {
        MIXERLINEA line;
        line.dwDestination = kSpeakersDestination;
        line.dwSource = 0;
        line.dwLineID = kWaveOutLineId;
        line.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
        line.cChannels = sink.volume.channels;
        line.cControls = 2;
        line.szShortName = line.szName = "Wave";
        return line;
    }

    // The record-source list is its only control and counts as one channel; each source is one
    // connection.
    MIXERLINEA RecordingLine(std::size_t sourceCount) const
    {
        MIXERLINEA line;
        line.dwDestination = kRecordingDestination;
        line.dwLineID = kDestinationLineBits | kRecordingDestination;
        line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
        line.cChannels = 1;
        line.cConnections = static_cast<std::uint32_t>(sourceCount);
        line.cControls = 1;
        line.szShortName = line.szName = "Recording";
        return line;
    }

    // index is the source's position in this list, reported as dwSource; the line id comes from
    // its slot, which SlotFor adds when it is new.
    MIXERLINEA SourceLine(const std::vector<SourceState>& sources, std::size_t index)
    {
        const SourceState& source = sources[index];
        MIXERLINEA line;
        line.dwDestination = kRecordingDestination;
        line.dwSource = static_cast<std::uint32_t>(index);
        line.dwLineID = SourceLineId(SlotFor(source.name));
        line.dwComponentType = ComponentTypeFor(source.formFactor, source.portName, source.portType);
        line.cChannels = source.volume.channels;
        line.cControls = 2;
        line.szShortName = ShortNames(sources)[index];
        line.szName = Truncated(source.description, kLongNameBytes);
        return line;
    }

    // The controls of a line that exists now.
    bool LineControls(std::uint32_t lineId, std::vector<MIXERCONTROLA>& controls)
    {
        LineRef line{};
        if (!DecodeLine(lineId, line))
            return Fail(kNoSuchLine);
        SinkState sink;
        SourceState source;
        std::vector<SourceState> sources;
        switch (line.kind) {
        case LineRef::Kind::Speakers:
            if (!GetDefaultSink(sink))
                return false;
            controls = {MakeControl(kSpeakersVolumeId, MIXERCONTROL_CONTROLTYPE_VOLUME),
                        MakeControl(kSpeakersMuteId, MIXERCONTROL_CONTROLTYPE_MUTE)};
            return true;
        case LineRef::Kind::WaveOut:
            if (!GetDefaultSink(sink))
                return false;
            controls = {MakeControl(kWaveOutVolumeId, MIXERCONTROL_CONTROLTYPE_VOLUME),
                        MakeControl(kWaveOutMuteId, MIXERCONTROL_CONTROLTYPE_MUTE)};
            return true;
        case LineRef::Kind::Recording:
            if (!ListSources(sources))
                return false;
            controls = {MakeControl(kRecordSourceId, MIXERCONTROL_CONTROLTYPE_MUX,
                                    static_cast<std::uint32_t>(sources.size()))};
            return true;
        case LineRef::Kind::Source:
            if (!GetSource(line.slot, source))
                return false;
            controls = {MakeControl(SourceVolumeId(line.slot), MIXERCONTROL_CONTROLTYPE_VOLUME),
                        MakeControl(SourceMuteId(line.slot), MIXERCONTROL_CONTROLTYPE_MUTE)};
            return true;
        }
        // Reached only for a kind outside the enum.
        return false;
    }

    // Callers handle the record-source control before calling; any other target reads the source
    // at control.slot.
    bool ReadLevels(const ControlRef& control, pa_cvolume& volume, bool& mute)
    {
        if (control.target == ControlRef::Target::DefaultSink) {
            SinkState sink;
            if (!GetDefaultSink(sink))
                return false;
            volume = sink.volume;
            mute = sink.mute;
            return true;
        }
        SourceState source;
        if (!GetSource(control.slot, source))
            return false;
        volume = source.volume;
        mute = source.mute;
        return true;
    }

    // Success needs both a finished operation and the server's own yes through OnSuccess.
    // slotNames[control.slot] is in range because DecodeControl checked it and slots are never
    // removed.
    bool WriteVolume(const ControlRef& control, const pa_cvolume& volume)
    {
        bool ok = false;
        pa_operation* operation =
            control.target == ControlRef::Target::DefaultSink
                ? pa_context_set_sink_volume_by_name(Context(), kDefaultSink, &volume, &OnSuccess, &ok)
                : pa_context_set_source_volume_by_name(Context(), slotNames[control.slot].c_str(), &volume, &OnSuccess,
                                                       &ok);
        return Wait(operation) && (ok || Fail(server.ServerError("the sound server refused the volume")));
    }

    bool WriteMute(const ControlRef& control, bool mute)
    {
        bool ok = false;
        pa_operation* operation =
            control.target == ControlRef::Target::DefaultSink
                ? pa_context_set_sink_mute_by_name(Context(), kDefaultSink, mute, &OnSuccess, &ok)
                : pa_context_set_source_mute_by_name(Context(), slotNames[control.slot].c_str(), mute, &OnSuccess, &ok);
        return Wait(operation) && (ok || Fail(server.ServerError("the sound server refused the mute")));
    }

    bool WriteDefaultSource(const std::string& name)
    {
        bool ok = false;
        return Wait(pa_context_set_default_source(Context(), name.c_str(), &OnSuccess, &ok)) &&
               (ok || Fail(server.ServerError("the sound server refused the record source")));
    }

    // The controls whose values the noted changes may have touched.
    std::vector<std::uint32_t> ControlsChangedBy(unsigned facilities) const
    {
        std::vector<std::uint32_t> ids;
        const auto noted = [facilities](pa_subscription_event_type_t facility) {
            // Bit n stands for facility n, as PulseConnection notes it; after a reconnection every
            // bit is set and every id here is reported.
            return (facilities & (1u << facility)) != 0;
        };
        if (noted(PA_SUBSCRIPTION_EVENT_SINK) || noted(PA_SUBSCRIPTION_EVENT_SERVER))
            for (std::uint32_t id : {kSpeakersVolumeId, kSpeakersMuteId, kWaveOutVolumeId, kWaveOutMuteId})
                ids.push_back(id);
        if (noted(PA_SUBSCRIPTION_EVENT_SOURCE) || noted(PA_SUBSCRIPTION_EVENT_SERVER))
            ids.push_back(kRecordSourceId);
        if (noted(PA_SUBSCRIPTION_EVENT_SOURCE)) {
            for (std::uint32_t slot = 0; slot < slotNames.size(); ++slot) {
                ids.push_back(SourceVolumeId(slot));
                ids.push_back(SourceMuteId(slot));
            }
        }
        return ids;
    }
};

PulseMixerBackend::PulseMixerBackend() : m_impl(std::make_unique<Impl>()) {}

PulseMixerBackend::~PulseMixerBackend() = default;

// At most one device: 1 when the server can be reached, otherwise 0 with the reason kept by
// Refuse.
unsigned PulseMixerBackend::GetDeviceCount()
{
    if (!m_impl->server.Connect()) {
        Refuse(m_impl->Error());
        return 0;
    }
    return 1;
}

bool PulseMixerBackend::GetDeviceCaps(int deviceId, MIXERCAPSA& caps)
{
    ServerQuery query;
    if (deviceId != 0)
        return Refuse(kNoSuchDevice);
    if (!m_impl->server.Connect() || !m_impl->GetServer(query))
        return Refuse(m_impl->Error());
    // The device's name is the server's name, cut to kDeviceNameBytes.
    caps.szPname = Truncated(query.serverName, kDeviceNameBytes);
    caps.cDestinations = kDestinationCount;
    return true;
}

MixerHandle PulseMixerBackend::Open(int deviceId, MixerNoticeHandler onControlChange)
{
    if (deviceId != 0) {
        Refuse(kNoSuchDevice);
        return 0;
    }
    if (!m_impl->server.Connect()) {
        Refuse(m_impl->Error());
        return 0;
    }
    // The handler is stored under the new handle; PumpNotices calls it with control ids.
    const MixerHandle handle = ++m_impl->lastHandle;
    m_impl->handles[handle] = std::move(onControlChange);
    return handle;
}

void PulseMixerBackend::Close(MixerHandle handle)
{
    // Closing an unknown handle does nothing; a closed handle's handler is not called again, even
    // in a pump already running.
    m_impl->handles.erase(handle);
}

bool PulseMixerBackend::GetDestinationLine(MixerHandle handle, std::uint32_t destination, MIXERLINEA& line)
{
    if (!m_impl->Ready(handle))
        return Refuse(m_impl->Error());
    if (destination == kSpeakersDestination) {
        SinkState sink;
        if (!m_impl->GetDefaultSink(sink))
            return Refuse(m_impl->Error());
        line = m_impl->SpeakersLine(sink);
        return true;
    }
    if (destination != kRecordingDestination)
        return Refuse(kNoSuchLine);
    std::vector<SourceState> sources;
    if (!m_impl->ListSources(sources))
        return Refuse(m_impl->Error());
    line = m_impl->RecordingLine(sources.size());
    return true;
}

// For the recording destination, source is a position in the current list, not a slot, so the same
// index can name another source after the list changed.
bool PulseMixerBackend::GetSourceLine(MixerHandle handle, std::uint32_t destination, std::uint32_t source,
                                      MIXERLINEA& line)
{
    if (!m_impl->Ready(handle))
        return Refuse(m_impl->Error());
    if (destination == kSpeakersDestination) {
        if (source != 0)
            return Refuse(kNoSuchLine);
        SinkState sink;
        if (!m_impl->GetDefaultSink(sink))
            return Refuse(m_impl->Error());
        line = m_impl->WaveOutLine(sink);
        return true;
    }
    if (destination != kRecordingDestination)
        return Refuse(kNoSuchLine);
    std::vector<SourceState> sources;
    if (!m_impl->ListSources(sources))
        return Refuse(m_impl->Error());
    if (source >= sources.size())
        return Refuse(kNoSuchLine);
    line = m_impl->SourceLine(sources, source);
    return true;
}

bool PulseMixerBackend::GetLineByComponentType(MixerHandle handle, std::uint32_t componentType, MIXERLINEA& line)
{
    if (!m_impl->Ready(handle))
        return Refuse(m_impl->Error());
    // The fixed kinds go to the line getters; for any other kind the first source of that kind in
    // list order is returned.
    switch (componentType) {
    case MIXERLINE_COMPONENTTYPE_DST_SPEAKERS:
        return GetDestinationLine(handle, kSpeakersDestination, line);
    case MIXERLINE_COMPONENTTYPE_DST_WAVEIN:
        return GetDestinationLine(handle, kRecordingDestination, line);
    case MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT:
        return GetSourceLine(handle, kSpeakersDestination, 0, line);
    default:
        break;
    }
    std::vector<SourceState> sources;
    if (!m_impl->ListSources(sources))
        return Refuse(m_impl->Error());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const SourceState& source = sources[i];
        if (ComponentTypeFor(source.formFactor, source.portName, source.portType) == componentType) {
            line = m_impl->SourceLine(sources, i);
            return true;
        }
    }
    return Refuse("no line of that kind");
}

bool PulseMixerBackend::GetLineControls(MixerHandle handle, std::uint32_t lineId, std::vector<MIXERCONTROLA>& controls)
{
    return (m_impl->Ready(handle) && m_impl->LineControls(lineId, controls)) || Refuse(m_impl->Error());
}

// The levels are read only to check that the sink or source still exists; the control is then
// built from its id and type.
bool PulseMixerBackend::GetControlById(MixerHandle handle, std::uint32_t controlId, MIXERCONTROLA& control)
{
    Impl::ControlRef ref{};
    if (!m_impl->Ready(handle))
        return Refuse(m_impl->Error());
    if (!m_impl->DecodeControl(controlId, ref))
        return Refuse(kNoSuchControl);
    if (ref.target == Impl::ControlRef::Target::RecordSource) {
        std::vector<SourceState> sources;
        if (!m_impl->ListSources(sources))
            return Refuse(m_impl->Error());
        control = MakeControl(controlId, ref.type, static_cast<std::uint32_t>(sources.size()));
        return true;
    }
    pa_cvolume volume{};
    bool mute = false;
    if (!m_impl->ReadLevels(ref, volume, mute))
        return Refuse(m_impl->Error());
    control = MakeControl(controlId, ref.type);
    return true;
}

bool PulseMixerBackend::GetControlValues(MixerHandle handle, std::uint32_t controlId, std::uint32_t channels,
                                         std::uint32_t items, std::vector<std::uint32_t>& values)
{
    Impl::ControlRef ref{};
    if (channels == 0)
        return Refuse(kNoChannels);
    if (!m_impl->Ready(handle))
        return Refuse(m_impl->Error());
    if (!m_impl->DecodeControl(controlId, ref))
        return Refuse(kNoSuchControl);
    if (ref.target == Impl::ControlRef::Target::RecordSource) {
        std::vector<SourceState> sources;
        ServerQuery server;
        // The record-source list has exactly one channel, and items must match the current source
        // count.
        if (channels != 1)
            return Refuse(kWrongChannels);
        if (!m_impl->ListSources(sources))
            return Refuse(m_impl->Error());
        if (items != sources.size())
            return Refuse(kWrongItems);
        if (!m_impl->GetServer(server))
            return Refuse(m_impl->Error());
        values.assign(items, 0);
        for (std::size_t i = 0; i < sources.size(); ++i)
            values[i] = sources[i].name == server.defaultSource ? 1 : 0;
        return true;
    }
    pa_cvolume volume{};
    bool mute = false;
    if (!m_impl->ReadLevels(ref, volume, mute))
        return Refuse(m_impl->Error());
    if (ref.type == MIXERCONTROL_CONTROLTYPE_MUTE) {
        // One mute covers every channel, so its value is repeated once per channel asked for.
        values.assign(channels, mute ? 1 : 0);
        return true;
    }
    // One channel reports the loudest server channel: stereo at half and full volume gives 65535.
    if (channels == 1) {
        values.assign(1, LevelFromServerVolume(pa_cvolume_max(&volume)));
        return true;
    }
    // More than one channel must match the server's channel count exactly.
    if (channels != volume.channels)
        return Refuse(kWrongChannels);
    values.resize(channels);
    for (std::uint32_t c = 0; c < channels; ++c)
        values[c] = LevelFromServerVolume(volume.values[c]);
    return true;
}

bool PulseMixerBackend::SetControlValues(MixerHandle handle, std::uint32_t controlId, std::uint32_t channels,
                                         std::uint32_t items, const std::vector<std::uint32_t>& values)
{
    Impl::ControlRef ref{};
    if (channels == 0)
        return Refuse(kNoChannels);
    if (!m_impl->Ready(handle))
        return Refuse(m_impl->Error());
    if (!m_impl->DecodeControl(controlId, ref))
        return Refuse(kNoSuchControl);
    if (ref.target == Impl::ControlRef::Target::RecordSource) {
        std::vector<SourceState> sources;
        if (channels != 1)
            return Refuse(kWrongChannels);
        if (!m_impl->ListSources(sources))
            return Refuse(m_impl->Error());
        // values must hold at least items entries; the first nonzero item chooses the source and
        // the rest are ignored.
        if (items != sources.size() || values.size() < items)
            return Refuse(kWrongItems);
        const auto chosen = std::find_if(values.begin(), values.begin() + items, [](std::uint32_t v) { return v != 0; });
        if (chosen == values.begin() + items)
            return Refuse("no item is chosen");
        return m_impl->WriteDefaultSource(sources[static_cast<std::size_t>(chosen - values.begin())].name) ||
               Refuse(m_impl->Error());
    }
    // Volume and mute need a value for each channel asked for.
    if (values.size() < channels)
        return Refuse(kWrongChannels);
    if (ref.type == MIXERCONTROL_CONTROLTYPE_MUTE)
        return m_impl->WriteMute(ref, values[0] != 0) || Refuse(m_impl->Error());
    pa_cvolume volume{};
    bool mute = false;
    // The current volume is read first for its channel count and channel map.
    if (!m_impl->ReadLevels(ref, volume, mute))
        return Refuse(m_impl->Error());
    if (channels == 1) {
        // One channel sets every server channel to the same level: level 32768 on stereo gives
        // lround(32768 * 65536 / 65535) = 32769 on both.
        pa_cvolume_set(&volume, volume.channels, ServerVolumeFromLevel(values[0]));
    } else {
        if (channels != volume.channels)
            return Refuse(kWrongChannels);
        for (std::uint32_t c = 0; c < channels; ++c)
            volume.values[c] = ServerVolumeFromLevel(values[c]);
    }
    return m_impl->WriteVolume(ref, volume) || Refuse(m_impl->Error());
}

bool PulseMixerBackend::GetListTexts(MixerHandle handle, std::uint32_t controlId, std::uint32_t items,
                                     std::vector<MIXERCONTROLDETAILS_LISTTEXT>& texts)
{
    std::vector<SourceState> sources;
    if (controlId != kRecordSourceId)
        return Refuse("not a list control");
    if (!m_impl->Ready(handle) || !m_impl->ListSources(sources))
        return Refuse(m_impl->Error());
    if (items != sources.size())
        return Refuse(kWrongItems);
    // dwParam1 holds each item's source line id, so a list item can be matched to its line.
    texts.assign(items, {});
    for (std::size_t i = 0; i < sources.size(); ++i) {
        texts[i].dwParam1 = SourceLineId(m_impl->SlotFor(sources[i].name));
        texts[i].szName = Truncated(sources[i].description, kLongNameBytes);
    }
    return true;
}

void PulseMixerBackend::PumpNotices()
{
    Impl& impl = *m_impl;
    // A lost connection is dropped inside Pump and reported nowhere here; the next call that
    // connects makes a new one, and its first notice set covers everything.
    if (!impl.server.Pump(kMaxDispatchesPerPump))
        return;
    const unsigned facilities = impl.server.TakeChangedFacilities();
    if (facilities == 0)
        return;
    const std::vector<std::uint32_t> ids = impl.ControlsChangedBy(facilities);
    // Handlers may open or close devices: walk a copy, skipping any closed meanwhile.
    const auto handles = impl.handles;
    for (const auto& [handle, handler] : handles) {
        if (!handler)
            continue;
        for (std::uint32_t id : ids) {
            if (impl.handles.count(handle))
                handler(id);
        }
    }
}

bool PulseMixerBackend::Connected() const
{
    return m_impl->server.Connected();
}

bool PulseMixerBackend::Connect()
{
    return m_impl->server.Connect() || Refuse(m_impl->Error());
}

unsigned PulseMixerBackend::ConnectionCount() const
{
    return m_impl->server.ConnectionCount();
}

// The port type decides first, then words in the port name, then the device's form factor; e.g. a
// port named "analog-input-mic" with an unknown type is a microphone, and "analog-input-linein" a
// line.
std::uint32_t PulseMixerBackend::ComponentTypeFor(const std::string& formFactor, const std::string& portName,
                                                  std::uint32_t portType)
{
    switch (portType) {
    case PA_DEVICE_PORT_TYPE_MIC:
    case PA_DEVICE_PORT_TYPE_HEADSET:
    case PA_DEVICE_PORT_TYPE_HANDSET:
    case PA_DEVICE_PORT_TYPE_HANDSFREE:
        return MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE;
    case PA_DEVICE_PORT_TYPE_LINE:
    case PA_DEVICE_PORT_TYPE_AUX:
        return MIXERLINE_COMPONENTTYPE_SRC_LINE;
    default:
        break;
    }
    if (ContainsAny(portName, {"mic"}))
        return MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE;
    if (ContainsAny(portName, {"line", "aux"}))
        return MIXERLINE_COMPONENTTYPE_SRC_LINE;
    if (formFactor == "microphone" || formFactor == "webcam" || formFactor == "headset" || formFactor == "handset" ||
        formFactor == "hands-free")
        return MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE;
    if (formFactor == "line")
        return MIXERLINE_COMPONENTTYPE_SRC_LINE;
    return MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED;
}

std::uint32_t PulseMixerBackend::LevelFromServerVolume(std::uint32_t volume)
{
    if (volume >= PA_VOLUME_NORM)
        return kLevelMaximum;
    // E.g. 32768, half of PA_VOLUME_NORM (65536), gives 32767.5, which lround rounds up to 32768.
    return static_cast<std::uint32_t>(std::lround(volume * static_cast<double>(kLevelMaximum) / PA_VOLUME_NORM));
}

std::uint32_t PulseMixerBackend::ServerVolumeFromLevel(std::uint32_t level)
{
    // The maximum level and above give PA_VOLUME_NORM, so this never asks the server for more than
    // its normal volume.
    if (level >= kLevelMaximum)
        return PA_VOLUME_NORM;
    return static_cast<std::uint32_t>(std::lround(level * static_cast<double>(PA_VOLUME_NORM) / kLevelMaximum));
}
