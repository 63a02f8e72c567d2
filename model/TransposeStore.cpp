/*
 * Reads Transpose elements into name-and-shift pairs in document order. A lookup takes the first
 * pair with that name and gives 0 for an unknown name, which is the same as no shift.
 */
#include "model/TransposeStore.h"

#include <tinyxml.h>

TransposeStore::TransposeStore(TiXmlElement* element)
{
    for (TiXmlElement* transpose : GetChildren(element, "Transpose")) {
        Entry entry(std::string(), 0);
        GetAttribute(entry.first, transpose, "Name", true);
        GetAttribute(entry.second, transpose, "Shift", true);
        m_entries.push_back(entry);
    }
}

int TransposeStore::FindShift(const std::string& name) const
{
    for (const Entry& entry : m_entries)
        if (entry.first == name)
            return entry.second;
    return 0;
}
