#pragma once

#include "framework/xml/XMLLoadSave.h"
#include "model/NoteStore.h"

#include <string>
#include <vector>

class TiXmlElement;

// A tuning style from a "Style" element: "Name" (required) and its "Note" children, whose
// attributes are optional. Only the note names count; the tuner takes the frequencies from the
// note store and records the highest here when it lists the style.
class Style : public XMLLoadSave {
public:
    explicit Style(TiXmlElement* element);

    std::string Name;
    std::vector<Note> Notes;        // document order
    float HighestFrequency = 0.0f;  // Hz
};

// An instrument from an "Instrument" element: "Name" (required) and its "Style" children.
class Instrument : public XMLLoadSave {
public:
    explicit Instrument(TiXmlElement* element);

    // The first style of exactly that name, or null.
    Style* FindStyle(const std::string& name);

    std::string Name;
    std::vector<Style> Styles;  // document order
};

// The "Instrument" children of an element, in document order.
class InstrumentStore : public XMLLoadSave {
public:
    explicit InstrumentStore(TiXmlElement* element);

    // The first instrument of exactly that name, or null.
    Instrument* FindInstrument(const std::string& name);

    std::vector<Instrument>& GetInstruments() { return m_instruments; }
    const std::vector<Instrument>& GetInstruments() const { return m_instruments; }

private:
    std::vector<Instrument> m_instruments;
};
