/*
 * Reads Note elements into a map keyed by name, with both attributes required. Lookups go by exact
 * name, and iteration runs in name order.
 */
#include "model/NoteStore.h"

#include <tinyxml.h>

namespace {

constexpr const char* kNoteTag = "Note";

} // namespace

Note::Note(const std::string& name, float frequency)
    : Name(name)
    , Frequency(frequency)
{
}

Note::Note(TiXmlElement* element, bool required)
{
    GetAttribute(Name, element, "Name", required);
    GetAttribute(Frequency, element, "Frequency", required);
}

NoteStore::NoteStore(TiXmlElement* element)
{
    for (TiXmlElement* child : GetChildren(element, kNoteTag)) {
        Note note(child, true);
        m_notes.emplace(note.Name, note);  // keeps the first of a name
    }
}

const Note* NoteStore::Find(const std::string& name) const
{
    const auto found = m_notes.find(name);
    // The pointer refers into the map, which never erases, so it stays valid while the store
    // lives.
    return found == m_notes.end() ? nullptr : &found->second;
}
