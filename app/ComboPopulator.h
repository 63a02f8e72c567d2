#pragma once

#include "framework/xml/XMLLoadSave.h"

#include <boost/shared_ptr.hpp>

#include <functional>
#include <list>
#include <string>
#include <vector>

namespace Orv {
class GuiObject;
}

// Makes one object per choice from one entry document, each named after its choice, and keeps the
// objects alive for as long as it lives (or until Clear). Each object has a copy of the document of
// its own, released from the document map when the object dies. The screens fill its names in display
// order and hand it to a combo box or a focus container to fill. GUI thread only.
class ComboPopulator : public XMLLoadSave {
public:
    using EntryCallback = std::function<void(const boost::shared_ptr<Orv::GuiObject>& entry, int index)>;

    ~ComboPopulator() override;

    void AddName(const std::string& name) { m_names.push_back(name); }
    const std::list<std::string>& GetNames() const { return m_names; }
    // Forgets the names and lets go of the entries made so far, so that a refill replaces them.
    void Clear();

    // An object of the document's root type named name; empty (after the factory's message) when
    // the type is not registered. A document that does not load throws.
    boost::shared_ptr<Orv::GuiObject> CreateEntry(const std::string& documentPath, const std::string& name);
    // CreateEntry for each name in order, then callback with the entry and the name's index; an
    // entry that could not be made is skipped.
    void ForEachEntry(const std::string& documentPath, const EntryCallback& callback);

    const std::vector<boost::shared_ptr<Orv::GuiObject>>& GetEntries() const { return m_entries; }

private:
    std::vector<boost::shared_ptr<Orv::GuiObject>> m_entries;
    std::list<std::string> m_names;
};
