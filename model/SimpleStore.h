#pragma once

#include "framework/xml/XMLLoadSave.h"

#include <string>
#include <utility>
#include <vector>

class TiXmlElement;

// Reads the "Value" of a "Data" element: int like atoi, float like atof, long as a whole number
// (anything else is an XML error naming the element: an input line needs a real id).
bool ReadStoreValue(XMLLoadSave& reader, TiXmlElement* data, int& value);
bool ReadStoreValue(XMLLoadSave& reader, TiXmlElement* data, long& value);
bool ReadStoreValue(XMLLoadSave& reader, TiXmlElement* data, float& value);

// Named values from the "Data" children ("Name" and "Value", both required) of an element of any
// tag, in document order; duplicates stay. Constant once built. T is int, long or float.
template <class T>
class SimpleStore : public XMLLoadSave {
public:
    using Entry = std::pair<std::string, T>;

    // A missing attribute throws XMLLoadSave::XMLLoadSaveException.
    explicit SimpleStore(TiXmlElement* element) { Load(element, this, std::string(), &SimpleStore::Read); }

    // The value of the first entry of exactly that name (case counts); 0 when there is none.
    T FindValue(const std::string& name) const
    {
        for (const Entry& entry : m_entries)
            if (entry.first == name)
                return entry.second;
        return T();
    }

    // The name of the first entry of that value; empty when there is none.
    std::string FindName(T value) const
    {
        for (const Entry& entry : m_entries)
            if (entry.second == value)
                return entry.first;
        return std::string();
    }

    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    bool Read(TiXmlElement* element)
    {
        for (TiXmlElement* data : GetChildren(element, "Data")) {
            Entry entry;
            if (!GetAttribute(entry.first, data, "Name", true) || !ReadStoreValue(*this, data, entry.second))
                return false;
            m_entries.push_back(std::move(entry));
        }
        return true;
    }

    std::vector<Entry> m_entries;
};
