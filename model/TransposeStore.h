#pragma once

#include "framework/xml/XMLLoadSave.h"

#include <string>
#include <utility>
#include <vector>

class TiXmlElement;

// The "Transpose" children of an element, in document order: "Name" and "Shift" (both required;
// the shift in note-table steps, read like atoi).
class TransposeStore : public XMLLoadSave {
public:
    using Entry = std::pair<std::string, int>;

    explicit TransposeStore(TiXmlElement* element);

    // The shift of the first transposition of exactly that name; 0 when there is none.
    int FindShift(const std::string& name) const;

    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};
