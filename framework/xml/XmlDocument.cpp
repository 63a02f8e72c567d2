/*
 * Gives TinyXML documents a record store, a host context and links to the documents they depend
 * on. Node and attribute records come from the document's own store, or from the detached store
 * for nodes outside any XmlDocument. DependOn, SetReferrer and the destructor keep m_dependencies
 * and m_dependents mirrored, so a dying document clears its dependents' referrer and linked-copy
 * sources. The context getters climb the referrer chain.
 */
#include "framework/xml/XmlDocument.h"

#include "framework/xml/TerminatedXmlText.h"
#include "framework/xml/XmlNestingDepth.h"
#include "framework/xml/XmlRecords.h"

#include <algorithm>

XmlRecordStore::XmlRecordStore() = default;
XmlRecordStore::~XmlRecordStore() = default;

// Records are held by unique_ptr, so the returned pointer stays valid as the vector grows; it
// lives until the store does, and each call adds one.
XmlNodeRecord* XmlRecordStore::NewNodeRecord()
{
    m_nodes.push_back(std::make_unique<XmlNodeRecord>());
    return m_nodes.back().get();
}

XmlAttributeRecord* XmlRecordStore::NewAttributeRecord()
{
    m_attributes.push_back(std::make_unique<XmlAttributeRecord>());
    return m_attributes.back().get();
}

void XmlRecordStore::ForgetSourcesIn(const XmlDocument* document)
{
    for (const auto& record : m_nodes) {
        if (record->sourceDocument == document) {
            record->source = nullptr;
            record->sourceDocument = nullptr;
        }
    }
}

XmlRecordStore& XmlRecordStore::Detached()
{
    static XmlRecordStore store;
    return store;
}

XmlDocument::XmlDocument(const std::string& path)
    : TiXmlDocument(path)
{
}

const char* XmlDocument::Parse(const char* text, TiXmlParsingData* data, TiXmlEncoding encoding)
{
    // TinyXML parses nested elements recursively, so a deep enough document overflows the stack,
    // after a parse whose time grows with the square of the depth.
    if (XmlNestingDepth(text, kMaxNestingDepth, encoding) > kMaxNestingDepth) {
        // TinyXML's SetError keeps only the first error, so any earlier one is cleared for this
        // one to be recorded; the null return marks failure as TinyXML's own parse does.
        ClearError();
        SetError(TIXML_ERROR_PARSING_ELEMENT, text, data, encoding);
        return nullptr;
    }
    const TerminatedXmlText terminated(text);
    return terminated.InOriginal(TiXmlDocument::Parse(terminated.Get(), data, encoding));
}

XmlDocument::~XmlDocument()
{
    // Dependents drop the referrer and linked-copy sources that point here, and dependencies drop
    // this from their lists, so no pointer to this document survives it.
    for (XmlDocument* dependent : m_dependents)
        dependent->Forget(this);
    for (XmlDocument* dependency : m_dependencies) {
        auto& list = dependency->m_dependents;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

XmlDocument* XmlDocument::Of(const TiXmlNode* node)
{
    if (!node)
        return nullptr;
    // GetDocument climbs the parents; the cast yields null when the top is a plain TiXmlDocument.
    return dynamic_cast<XmlDocument*>(const_cast<TiXmlNode*>(node)->GetDocument());
}

void XmlDocument::SetReferrer(XmlDocument* referrer)
{
    m_referrer = referrer;
    // A referrer is also a dependency, so its destruction clears m_referrer through Forget.
    DependOn(referrer);
}

void XmlDocument::DependOn(XmlDocument* source)
{
    // Null and self links are ignored and duplicates kept out, so each pair appears once in each
    // list.
    if (!source || source == this)
        return;
    if (std::find(m_dependencies.begin(), m_dependencies.end(), source) != m_dependencies.end())
        return;
    m_dependencies.push_back(source);
    source->m_dependents.push_back(this);
}

void XmlDocument::Forget(XmlDocument* dead)
{
    if (m_referrer == dead)
        m_referrer = nullptr;
    m_records.ForgetSourcesIn(dead);
    m_dependencies.erase(std::remove(m_dependencies.begin(), m_dependencies.end(), dead), m_dependencies.end());
}

// Only the root element carries the referrer, so a document without one ends the chain.
const XmlDocument* XmlDocument::NextInChain() const
{
    return RootElement() ? m_referrer : nullptr;
}

Orv::ScreenManager* XmlDocument::GetHostScreenManager() const
{
    for (const XmlDocument* document = this; document; document = document->NextInChain()) {
        if (document->m_hostScreenManager)
            return document->m_hostScreenManager;
    }
    return nullptr;
}

Orv::Window* XmlDocument::GetApplicationWindow() const
{
    for (const XmlDocument* document = this; document; document = document->NextInChain()) {
        if (document->m_applicationWindow)
            return document->m_applicationWindow;
    }
    return nullptr;
}

Orv::ScreenManager* GetHostScreenManager(const TiXmlDocument* document)
{
    const auto* own = dynamic_cast<const XmlDocument*>(document);
    return own ? own->GetHostScreenManager() : nullptr;
}

Orv::Window* GetApplicationWindow(const TiXmlDocument* document)
{
    const auto* own = dynamic_cast<const XmlDocument*>(document);
    return own ? own->GetApplicationWindow() : nullptr;
}
