#pragma once

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace Orv {
class ScreenManager;
class Window;
} // namespace Orv

class XmlDocument;
struct XmlNodeRecord;
struct XmlAttributeRecord;

// Owns the extra records that the framework hangs on TinyXML nodes and attributes (through their
// userData pointers). A record lives as long as its store, so a userData pointer never outlives
// what it points to while its node is part of the store's document.
class XmlRecordStore {
public:
    XmlRecordStore();
    ~XmlRecordStore();
    XmlRecordStore(const XmlRecordStore&) = delete;
    XmlRecordStore& operator=(const XmlRecordStore&) = delete;

    XmlNodeRecord* NewNodeRecord();
    XmlAttributeRecord* NewAttributeRecord();

    // Records of linked copies whose source lies in that document lose their source.
    void ForgetSourcesIn(const XmlDocument* document);

    // The store of nodes that belong to no XmlDocument (detached nodes, plain TiXmlDocuments);
    // it lives until exit.
    static XmlRecordStore& Detached();

private:
    std::vector<std::unique_ptr<XmlNodeRecord>> m_nodes;
    std::vector<std::unique_ptr<XmlAttributeRecord>> m_attributes;
};

// A TiXmlDocument with the framework's additions: the context of the window that hosts the
// objects built from it, and the document that referred to it when it was loaded as a base
// ("BaseXML"). Every document the document map loads is one of these. Not copyable: TinyXML's
// copy would share the records. GUI thread only.
class XmlDocument : public TiXmlDocument {
public:
    // Elements nested deeper than this are refused before TinyXML parses them; no real document
    // comes close.
    static constexpr int kMaxNestingDepth = 256;

    explicit XmlDocument(const std::string& path = std::string());
    ~XmlDocument() override;

    // TinyXML's parse, after refusing documents nested deeper than kMaxNestingDepth (an error
    // then, as any malformed document).
    const char* Parse(const char* text, TiXmlParsingData* data = nullptr,
                      TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING) override;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // The XmlDocument that node belongs to; null for detached nodes and plain TiXmlDocuments.
    static XmlDocument* Of(const TiXmlNode* node);

    // The document context. The lookups fall back, through the root element's referrer, to the
    // documents that referred to this one; null when none in the chain has the value.
    Orv::ScreenManager* GetHostScreenManager() const;
    Orv::Window* GetApplicationWindow() const;
    void SetHostScreenManager(Orv::ScreenManager* manager) { m_hostScreenManager = manager; } // not owned
    void SetApplicationWindow(Orv::Window* window) { m_applicationWindow = window; }          // not owned

    // The document whose element named this one as its base; set on base documents only.
    XmlDocument* GetReferrer() const { return m_referrer; }
    void SetReferrer(XmlDocument* referrer);

    // Linked copies in this document point into source; when source dies they lose their source.
    void DependOn(XmlDocument* source);

    XmlRecordStore& Records() { return m_records; }

private:
    const XmlDocument* NextInChain() const;
    void Forget(XmlDocument* dead);

    Orv::ScreenManager* m_hostScreenManager = nullptr;
    Orv::Window* m_applicationWindow = nullptr;
    XmlDocument* m_referrer = nullptr;
    std::vector<XmlDocument*> m_dependencies; // documents this one points into
    std::vector<XmlDocument*> m_dependents;   // documents that point into this one
    XmlRecordStore m_records;
};

// The context lookups for any document: plain TiXmlDocuments have no context of their own.
Orv::ScreenManager* GetHostScreenManager(const TiXmlDocument* document);
Orv::Window* GetApplicationWindow(const TiXmlDocument* document);
