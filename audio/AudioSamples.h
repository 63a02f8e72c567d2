#pragma once

#include "framework/xml/XMLLoadSave.h"

#include <string>
#include <vector>

class TiXmlElement;

// One metronome sound choice from a "Sample" element: its name and the files of the normal and
// the accented beat.
class AudioEntry : public XMLLoadSave {
public:
    AudioEntry() = default;
    // Reads the element; a missing attribute throws XMLLoadSave::XMLLoadSaveException.
    explicit AudioEntry(TiXmlElement* element);
    AudioEntry(const AudioEntry& other) = default;
    AudioEntry& operator=(const AudioEntry& other) = default;

    // Reads "Name", "Normal" and "Accent", all required, stopping at the first that fails.
    bool Load(TiXmlElement* element);

    const std::string& GetName() const { return m_name; }
    const std::string& GetNormal() const { return m_normal; }
    const std::string& GetAccent() const { return m_accent; }

private:
    std::string m_name;
    std::string m_normal; // file of the normal beat's sound
    std::string m_accent; // file of the accented beat's sound
};

// The "Sample" children of an element, in document order.
class AudioSamples : public XMLLoadSave {
public:
    explicit AudioSamples(TiXmlElement* element);

    // Copies the first entry whose name matches exactly (case counts); false, out untouched, when
    // none does.
    bool FindEntry(const std::string& name, AudioEntry& out) const;

    const std::vector<AudioEntry>& GetEntries() const { return m_entries; }

private:
    std::vector<AudioEntry> m_entries;
};
