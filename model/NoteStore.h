#pragma once

#include "framework/xml/XMLLoadSave.h"

#include <map>
#include <string>

class TiXmlElement;

// One note from a "Note" element: "Name" and "Frequency" (Hz, read like atof).
class Note : public XMLLoadSave {
public:
    Note() = default;
    Note(const std::string& name, float frequency);
    // With required unset a missing attribute leaves "" or 0.0; with it set it is an XML error
    // (XMLLoadSave::XMLLoadSaveException).
    Note(TiXmlElement* element, bool required);

    std::string Name;
    float Frequency = 0.0f;  // Hz
};

// The "Note" children of an element, kept by name (both attributes required). Of several notes
// with one name the first in the document stays.
class NoteStore : public XMLLoadSave {
public:
    NoteStore() = default;
    explicit NoteStore(TiXmlElement* element);

    // The note of exactly that name, or null.
    const Note* Find(const std::string& name) const;

    const std::map<std::string, Note>& GetNotes() const { return m_notes; }

private:
    std::map<std::string, Note> m_notes;
};
