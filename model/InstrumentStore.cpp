/*
 * Builds the instrument tree from XML. The store reads each Instrument element, each instrument
 * reads its Style elements, and each style reads its Note elements with optional attributes. The
 * name lookups share one linear search that returns the first exact match.
 */
#include "model/InstrumentStore.h"

#include <tinyxml.h>

namespace {

constexpr const char* kNameAttribute = "Name";

// The returned pointer points into the vector, so it stays valid only until that vector grows or
// is destroyed.
template <class T>
T* FindByName(std::vector<T>& items, const std::string& name)
{
    for (T& item : items)
        if (item.Name == name)
            return &item;
    return nullptr;
}

} // namespace

Style::Style(TiXmlElement* element)
{
    GetAttribute(Name, element, kNameAttribute, true);
    for (TiXmlElement* note : GetChildren(element, "Note"))
        Notes.emplace_back(note, false);
}

Instrument::Instrument(TiXmlElement* element)
{
    GetAttribute(Name, element, kNameAttribute, true);
    for (TiXmlElement* style : GetChildren(element, "Style"))
        Styles.emplace_back(style);
}

Style* Instrument::FindStyle(const std::string& name)
{
    return FindByName(Styles, name);
}

InstrumentStore::InstrumentStore(TiXmlElement* element)
{
    for (TiXmlElement* instrument : GetChildren(element, "Instrument"))
        m_instruments.emplace_back(instrument);
}

Instrument* InstrumentStore::FindInstrument(const std::string& name)
{
    return FindByName(m_instruments, name);
}
