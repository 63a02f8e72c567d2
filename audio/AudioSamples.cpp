/*
 * Reads metronome sound choices from the "Sample" children of an XML element and finds one by
 * exact name.
 */
#include "audio/AudioSamples.h"

#include <tinyxml.h>

namespace {

constexpr const char* kSampleTag = "Sample";

} // namespace

AudioEntry::AudioEntry(TiXmlElement* element)
{
    Load(element);
}

bool AudioEntry::Load(TiXmlElement* element)
{
    // The && stops at the first failed read, so an entry missing "Name" never reads "Normal" or
    // "Accent".
    return GetAttribute(m_name, element, "Name", true) && GetAttribute(m_normal, element, "Normal", true) &&
           GetAttribute(m_accent, element, "Accent", true);
}

AudioSamples::AudioSamples(TiXmlElement* element)
{
    // Each child is read through the AudioEntry constructor, which discards Load's result.
    for (TiXmlElement* sample : GetChildren(element, kSampleTag))
        m_entries.emplace_back(sample);
}

bool AudioSamples::FindEntry(const std::string& name, AudioEntry& out) const
{
    // A linear scan, so if two entries share a name the earlier one wins.
    for (const AudioEntry& entry : m_entries) {
        if (entry.GetName() == name) {
            out = entry;
            return true;
        }
    }
    return false;
}
