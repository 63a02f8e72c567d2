/*
 * Keeps the note table sorted by frequency and answers the tuner's queries through the nearest
 * note. Build copies the store's notes in name order, and a stable sort keeps that order among
 * equal frequencies. FindNearest walks up the table until notes grow farther away. Previous and
 * Next then step from that entry's index.
 */
#include "model/OctaveLookup.h"

#include "model/NoteStore.h"

#include <algorithm>
#include <cmath>

namespace {

// Farther than any note can be from a frequency the analysis or the target edit gives.
constexpr float kNoNoteDistance = 30000.0f;

} // namespace

std::string OctaveLookup::MakeLabel(const std::string& name)
{
    std::string label;
    for (char c : name)
        if ((c >= 'A' && c <= 'G') || c == '#')
            label += c;
    return label;
}

void OctaveLookup::Build(const NoteStore& store)
{
    // A second tuner screen builds again; appending would list every note twice.
    m_entries.clear();
    for (const auto& named : store.GetNotes())
        m_entries.push_back({named.second.Name, MakeLabel(named.second.Name), named.second.Frequency});
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const NoteTableEntry& a, const NoteTableEntry& b) { return a.Frequency < b.Frequency; });
}

const NoteTableEntry* OctaveLookup::FindNearest(float hertz) const
{
    float bestDistance = kNoNoteDistance;
    const NoteTableEntry* best = nullptr;
    for (const NoteTableEntry& entry : m_entries) {
        const float distance = std::fabs(entry.Frequency - hertz);
        // The test is strictly less-than, so of two equally distant entries the lower one, met
        // first, wins. For 450 Hz with notes at 440 and 460, the answer is 440.
        if (!(distance < bestDistance))
            break;  // sorted: every later entry is farther (a NaN stops at once)
        bestDistance = distance;
        best = &entry;
    }
    return best;
}

int OctaveLookup::IndexOf(float hertz) const
{
    // Exact equality is used because Previous and Next pass an entry's own stored frequency, which
    // matches itself or an earlier entry of that frequency.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].Frequency == hertz)
            return static_cast<int>(i);
    return -1;
}

const NoteTableEntry& OctaveLookup::Previous(const NoteTableEntry& entry) const
{
    const int index = IndexOf(entry.Frequency);
    return index <= 0 ? entry : m_entries[index - 1];
}

const NoteTableEntry& OctaveLookup::Next(const NoteTableEntry& entry) const
{
    const int index = IndexOf(entry.Frequency);
    // Stepping starts from the first entry of a frequency. So with two 440 Hz entries, Next of the
    // second gives the second itself.
    return index < 0 || index + 1 == static_cast<int>(m_entries.size()) ? entry : m_entries[index + 1];
}

std::string OctaveLookup::GetNoteName(float hertz) const
{
    const NoteTableEntry* nearest = FindNearest(hertz);
    return nearest ? nearest->Name : std::string();
}

std::string OctaveLookup::GetNoteLabel(float hertz) const
{
    const NoteTableEntry* nearest = FindNearest(hertz);
    return nearest ? nearest->Label : std::string();
}

float OctaveLookup::GetPreviousFrequency(float hertz) const
{
    const NoteTableEntry* nearest = FindNearest(hertz);
    // At the bottom of the table the nearest note itself comes back. With a lowest note of 110 Hz,
    // stepping down from 100 Hz gives 110 Hz.
    return nearest ? Previous(*nearest).Frequency : hertz;
}

float OctaveLookup::GetNextFrequency(float hertz) const
{
    const NoteTableEntry* nearest = FindNearest(hertz);
    return nearest ? Next(*nearest).Frequency : hertz;
}
