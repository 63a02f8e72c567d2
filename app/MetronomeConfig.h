#pragma once

#include "audio/AudioSamples.h"
#include "framework/xml/XMLLoadSave.h"
#include "model/SimpleStore.h"

#include <boost/function.hpp>

#include <string>

class TiXmlElement;

// The metronome screen's choices from its "Config" element: sounds, tempo presets (label to
// beats per minute) and accent patterns (label to beats per bar). Every store's element is
// required: a missing one (or a missing attribute in it) throws XMLLoadSave::XMLLoadSaveException.
class MetronomeConfig : public XMLLoadSave {
public:
    using EntryCallback = boost::function<void(const std::string& name, int value)>;
    using NameCallback = boost::function<void(const std::string& name)>;

    explicit MetronomeConfig(TiXmlElement* config);

    // Lookups of the first exact match: an empty name or 0 when there is none.
    std::string GetAccentName(int beatsPerBar) const { return m_accents.FindName(beatsPerBar); }
    int GetAccentValue(const std::string& name) const { return m_accents.FindValue(name); }
    std::string GetPresetName(int bpm) const { return m_presets.FindName(bpm); }
    int GetPresetValue(const std::string& name) const { return m_presets.FindValue(name); }

    // Document order.
    void ForEachAccent(const EntryCallback& callback) const;
    void ForEachPreset(const EntryCallback& callback) const;
    void ForEachSampleName(const NameCallback& callback) const;

    const AudioSamples& GetSamples() const { return m_samples; }

private:
    AudioSamples m_samples;
    SimpleStore<int> m_presets;
    SimpleStore<int> m_accents;
};
