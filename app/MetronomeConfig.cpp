/*
 * Reads the metronome's sample, preset and accent stores from the child elements of its config
 * element and lets callers walk each store in document order through callbacks.
 */
#include "app/MetronomeConfig.h"

MetronomeConfig::MetronomeConfig(TiXmlElement* config)
    : m_samples(GetChild(config, "AudioSamples"))
    , m_presets(GetChild(config, "PresetStore"))
    , m_accents(GetChild(config, "AccentStore"))
{
}

void MetronomeConfig::ForEachAccent(const EntryCallback& callback) const
{
    for (const auto& entry : m_accents.GetEntries())
        callback(entry.first, entry.second);
}

void MetronomeConfig::ForEachPreset(const EntryCallback& callback) const
{
    for (const auto& entry : m_presets.GetEntries())
        callback(entry.first, entry.second);
}

void MetronomeConfig::ForEachSampleName(const NameCallback& callback) const
{
    // Only the names are passed on; the sample data stays in m_samples.
    for (const AudioEntry& entry : m_samples.GetEntries())
        callback(entry.GetName());
}
