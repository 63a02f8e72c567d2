// AudioIO's mixer side: the recording lines, the recording source and the volumes.
#include "audio/AudioIO.h"

#include "audio/InputMixer.h"
#include "audio/OutputMixer.h"

#include <cmath>
#include <utility>

namespace {

constexpr const char* kMicrophoneKey = "MIC";
constexpr const char* kLineKey = "LINE";
constexpr const char* kMicrophoneName = "Microphone";
constexpr const char* kLineName = "Line In";
constexpr int kMaxPercent = 100;

// Rounds to the nearest percent, halves away from zero: 0.254 gives 25.4 and so 25, and -1.0 gives
// -100.
int PercentFromFraction(double fraction)
{
    return static_cast<int>(std::lround(fraction * 100.0));
}

} // namespace

void AudioIO::DiscoverInputLines()
{
    MIXERLINEA line;
    // The microphone is looked up by component type first, then by name. If neither lookup
    // succeeds, no "MIC" entry is made, and the same holds for "LINE" below.
    if (m_inputMixer.FindSourceLineByType(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, line) ||
        m_inputMixer.FindSourceLineByName(kMicrophoneName, line))
        m_detectedLines[kMicrophoneKey] = line;
    if (m_inputMixer.FindSourceLineByType(MIXERLINE_COMPONENTTYPE_SRC_LINE, line) ||
        m_inputMixer.FindSourceLineByName(kLineName, line))
        m_detectedLines[kLineKey] = line;
    // An empty m_detectedLines makes SetInputLines fall back to every recording line. The map is
    // ordered by name, so when both are found "LINE" sorts before "MIC" and is the one selected.
    SetInputLines(m_detectedLines);
    // The recording source is not watched yet, so this chooses the line without switching the card.
    if (!m_inputLines.empty())
        SelectInputLine(m_inputLines.begin()->first);

    // The output volume is watched only when the wave-out line has a volume control. Every change
    // there reaches the volume listeners.
    if (m_outputMixer.HasControl(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, MIXERCONTROL_CONTROLTYPE_VOLUME))
        m_outputMixer.WatchControl(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, [this](double) { NotifyVolumeListeners(); },
                                   MIXERCONTROL_CONTROLTYPE_VOLUME);
    // MUX is tried before MIXER, and the break means at most one recording-source control is
    // watched.
    for (std::uint32_t control : {MIXERCONTROL_CONTROLTYPE_MUX, MIXERCONTROL_CONTROLTYPE_MIXER}) {
        if (!m_inputMixer.HasControl(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, control))
            continue;
        MIXERLINEA destination;
        m_inputMixer.FindSourceLineByType(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, destination);
        m_inputMixer.WatchControl(destination, [this](double value) { OnRecordSourceChanged(value); }, control);
        break;
    }
}

// Adds to `lines` without clearing it. A later line with the same short name overwrites an earlier
// one, and entries already present stay.
AudioIO::InputLines& AudioIO::ReadInputLines(InputLines& lines)
{
    std::vector<MIXERLINEA> found;
    m_inputMixer.GetSourceLines(found);
    for (const MIXERLINEA& line : found)
        lines[line.szShortName] = line;
    return lines;
}

// Returns the count after the fallback, so 0 only when the mixer reports no recording lines
// either.
int AudioIO::SetInputLines(const InputLines& lines)
{
    InputLines chosen = lines;
    if (chosen.empty())
        ReadInputLines(chosen);
    m_inputLines = std::move(chosen);
    WatchInputLineVolumes(m_inputLines);
    return static_cast<int>(m_inputLines.size());
}

void AudioIO::WatchInputLineVolumes(const InputLines& lines)
{
    for (const auto& [name, line] : lines) {
        // The line is captured by value, so the notice carries the line as it was when watched,
        // even if m_inputLines changes later.
        m_inputMixer.WatchControl(line, [this, line = line](double) { OnInputVolumeChanged(line); },
                                  MIXERCONTROL_CONTROLTYPE_VOLUME);
    }
}

// ReadInputGain reads m_currentInputLine, so the line must be stored before the gain is read and
// the card is switched.
void AudioIO::SelectInputLine(const std::string& name)
{
    const auto found = m_inputLines.find(name);
    if (found == m_inputLines.end())
        return;
    m_currentInputLine = found->second;
    m_inputGain = ReadInputGain();
    m_inputMixer.SelectRecordSource(m_currentInputLine);
}

// With no lines, m_currentInputLine was never set, so there is nothing to reselect.
void AudioIO::OnSoundServerBack()
{
    if (!m_inputLines.empty())
        m_inputMixer.SelectRecordSource(m_currentInputLine);
}

void AudioIO::SetInputVolume(int percent)
{
    // The percent becomes a fraction, so 50 gives 0.5.
    if (percent <= kMaxPercent)
        m_inputMixer.SetVolume(m_currentInputLine, percent * 0.01);
}

int AudioIO::GetInputVolume()
{
    return PercentFromFraction(m_inputMixer.GetVolume(m_currentInputLine));
}

void AudioIO::SetOutputVolume(int percent)
{
    if (percent <= kMaxPercent)
        m_outputMixer.SetVolume(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, percent * 0.01);
}

int AudioIO::GetOutputVolume()
{
    return PercentFromFraction(m_outputMixer.GetVolume(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT));
}

void AudioIO::AddVolumeListener(boost::function<void()> listener)
{
    m_volumeListeners.push_back(std::move(listener));
}

void AudioIO::AddInputLineListener(boost::function<void(double)> listener)
{
    m_inputLineListeners.push_back(std::move(listener));
}

void AudioIO::NotifyVolumeListeners()
{
    // A copy: a listener may add another.
    const auto listeners = m_volumeListeners;
    for (const auto& listener : listeners)
        if (listener)
            listener();
}

// Changes on a wave-out line always notify. Other input lines notify only when they are the
// current one.
void AudioIO::OnInputVolumeChanged(const MIXERLINEA& changedLine)
{
    if (changedLine.dwComponentType == MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT ||
        changedLine.dwLineID == m_currentInputLine.dwLineID)
        NotifyVolumeListeners();
}

void AudioIO::OnRecordSourceChanged(double componentType)
{
    // The mixer passes the component type as a double; if it matches the current line, the source
    // has not really changed.
    if (componentType == static_cast<double>(m_currentInputLine.dwComponentType))
        return;
    // The listeners look the line up by its id: a component type names no line of theirs.
    const MIXERLINEA* recording = nullptr;
    // There is no early exit, so if two lines share a component type, the last in name order is
    // reported.
    for (const auto& entry : m_inputLines)
        if (static_cast<double>(entry.second.dwComponentType) == componentType)
            recording = &entry.second;
    if (recording == nullptr)
        return;
    const double lineId = recording->dwLineID;
    // Copied for the same reason as in NotifyVolumeListeners: a listener may add another.
    const auto listeners = m_inputLineListeners;
    for (const auto& listener : listeners)
        if (listener)
            listener(lineId);
}
