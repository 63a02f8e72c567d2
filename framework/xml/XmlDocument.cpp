#include "framework/xml/XmlDocument.h"

#include "framework/xml/XmlRecords.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Past the next end, or at the end of the text when there is none.
const char* SkipPast(const char* text, const char* end)
{
    const char* found = std::strstr(text, end);
    return found ? found + std::strlen(end) : text + std::strlen(text);
}

// Whether elements nest deeper than limit, read the way TinyXML reads them: comments and CDATA
// to their ends, other "<!" and "<?" nodes to the next '>', quoted attribute values whole.
bool NestsDeeperThan(const char* text, int limit)
{
    int depth = 0;
    const char* p = text;
    while ((p = std::strchr(p, '<'))) {
        if (StartsWith(p, "<!--")) {
            p = SkipPast(p + 4, "-->");
        } else if (StartsWith(p, "<![CDATA[")) {
            p = SkipPast(p + 9, "]]>");
        } else if (p[1] == '/') {
            --depth;
            p = SkipPast(p + 2, ">");
        } else if (!std::isalpha(static_cast<unsigned char>(p[1])) && p[1] != '_') {
            p = SkipPast(p + 1, ">");
        } else {
            bool closed = false;
            for (++p; *p && *p != '>'; ++p) {
                if (*p == '=') {
                    while (std::isspace(static_cast<unsigned char>(p[1])))
                        ++p;
                    if (p[1] == '"' || p[1] == '\'') {
                        const char quote[] = {p[1], '\0'};
                        p = SkipPast(p + 2, quote) - 1;
                    }
                } else if (*p == '/' && p[1] == '>') {
                    closed = true;
                }
            }
            if (*p)
                ++p;
            if (!closed && ++depth > limit)
                return true;
        }
    }
    return false;
}

} // namespace

XmlRecordStore::XmlRecordStore() = default;
XmlRecordStore::~XmlRecordStore() = default;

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
    // TinyXML parses nested elements recursively, so a deep enough document overflows the stack.
    if (text && NestsDeeperThan(text, kMaxNestingDepth)) {
        ClearError();
        SetError(TIXML_ERROR_PARSING_ELEMENT, text, data, encoding);
        return nullptr;
    }
    return TiXmlDocument::Parse(text, data, encoding);
}

XmlDocument::~XmlDocument()
{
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
    return dynamic_cast<XmlDocument*>(const_cast<TiXmlNode*>(node)->GetDocument());
}

void XmlDocument::SetReferrer(XmlDocument* referrer)
{
    m_referrer = referrer;
    DependOn(referrer);
}

void XmlDocument::DependOn(XmlDocument* source)
{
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
