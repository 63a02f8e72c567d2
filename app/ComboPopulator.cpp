/*
 * Turns a list of choice names into GUI objects built from one entry document. It renames each
 * copy's root before the factory builds it and holds every object made until Clear or its own
 * destruction.
 */
#include "app/ComboPopulator.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/GuiObject.h"

#include <tinyxml.h>

ComboPopulator::~ComboPopulator() = default;

void ComboPopulator::Clear()
{
    m_names.clear();
    m_entries.clear();
}

boost::shared_ptr<Orv::GuiObject> ComboPopulator::CreateEntry(const std::string& documentPath, const std::string& name)
{
    boost::shared_ptr<Orv::GuiObject> entry = DllGlobalObjectFactoryInstance().CreateObjectFromDocument(
        documentPath, nullptr, [&name](TiXmlElement* root) { SetXmlAttribute(root, "Name", name, true); });
    if (!entry)
        return entry;
    m_entries.push_back(entry);
    return entry;
}

void ComboPopulator::ForEachEntry(const std::string& documentPath, const EntryCallback& callback)
{
    int index = 0;
    for (const std::string& name : m_names) {
        if (const boost::shared_ptr<Orv::GuiObject> entry = CreateEntry(documentPath, name))
            callback(entry, index);
        // The index advances even for a skipped name, so the other entries keep their display
        // positions.
        ++index;
    }
}
