#pragma once

#include "platform/Singletons.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

class TiXmlDocument;

// The registry every XML document is loaded through. It owns the loaded documents, knows the two
// folders that document names are relative to (the application folder and the framework library
// folder) and the default document of each registered type. Documents are never cached: every
// load parses the file again. GUI thread only.
class _DocMap {
public:
    // The application root is "."; the library root is $QUORIL_LIB/lib/ORV/XML when that folder
    // exists, else "../lib/ORV/XML/". Both are made absolute here and stay fixed.
    _DocMap();
    ~_DocMap();
    _DocMap(const _DocMap&) = delete;
    _DocMap& operator=(const _DocMap&) = delete;

    void SetApplicationRoot(const std::string& path);
    void SetLibraryRoot(const std::string& path);
    const std::string& GetApplicationRoot() const { return m_applicationRoot; }
    const std::string& GetLibraryRoot() const { return m_libraryRoot; }

    // The first registration of a type name wins.
    void RegisterDefaultXML(const std::string& typeName, const std::string& path);
    std::string GetDefaultXML(const std::string& typeName) const; // "" when none

    // Loads and parses one document; the map owns it. raw takes the name as the path; otherwise
    // "$ORV" names the library root, a name with ":" stays as it is and any other name is relative
    // to the application root. Null (after a log message) when the file does not load.
    TiXmlDocument* GetDocument(const std::string& name, bool raw);

    // The path GetDocument loads for a name.
    std::string DocumentPath(const std::string& name, bool raw) const;

    // Drops the first entry that holds the document; false when there is none.
    bool ReleaseDocument(const TiXmlDocument* document);

    std::size_t DocumentCount() const { return m_documents.size(); }
    // Every loaded document, in load order.
    void ForEachDocument(const std::function<void(TiXmlDocument&)>& visit) const;

    // Whether the process-wide instance exists now; destructors that run at exit ask this rather
    // than touch an accessor that would throw.
    static bool InstanceAlive();

private:
    std::list<std::shared_ptr<TiXmlDocument>> m_documents; // in load order
    std::string m_applicationRoot;
    std::string m_libraryRoot;
    std::map<std::string, std::string> m_defaultXML;
};

// The process-wide document map: made on first use, destroyed at exit; any use after that throws
// std::logic_error("Dead Reference Detected").
_DocMap& DllDocMapInstance();
