#pragma once

#include <string>
#include <vector>

class NoteStore;

struct NoteTableEntry {
    std::string Name;
    std::string Label;       // the upper-case letters A to G and "#" of Name, in order
    float Frequency = 0.0f;  // Hz
};

// The notes the tuner knows, in ascending order of frequency. GUI thread only.
class OctaveLookup {
public:
    OctaveLookup() = default;
    OctaveLookup(const OctaveLookup&) = delete;
    OctaveLookup& operator=(const OctaveLookup&) = delete;
    virtual ~OctaveLookup() = default;

    // Replaces the table with the store's notes sorted by frequency; notes of equal frequency
    // keep the store's name order.
    void Build(const NoteStore& store);

    // The entry nearest to hertz; at exactly halfway the lower one. Null when there is none: an
    // empty table, a frequency that is not a number, or one 30000 Hz or more from every note.
    const NoteTableEntry* FindNearest(float hertz) const;
    // The neighbour below or above the table's first entry of entry's frequency; entry itself at
    // the ends or when the table has no such frequency.
    const NoteTableEntry& Previous(const NoteTableEntry& entry) const;
    const NoteTableEntry& Next(const NoteTableEntry& entry) const;

    // Queries on the nearest note. Without one the names are empty and the frequencies are
    // hertz unchanged, so callers show no note and a repeated step stays put.
    std::string GetNoteName(float hertz) const;
    std::string GetNoteLabel(float hertz) const;
    float GetPreviousFrequency(float hertz) const;
    float GetNextFrequency(float hertz) const;

    const std::vector<NoteTableEntry>& GetEntries() const { return m_entries; }

    // The label rule on its own: "D#5" -> "D#", "Bb3" -> "B".
    static std::string MakeLabel(const std::string& name);

private:
    // Index of the first entry of that exact frequency, or -1.
    int IndexOf(float hertz) const;

    std::vector<NoteTableEntry> m_entries;
};
