/*
 * Resolves XML document names to paths under an application root, which is the current directory,
 * or under a library root. The library root comes from QUORIL_LIB plus a subfolder when that
 * exists, and from a relative fallback otherwise. GetDocument loads the file through TinyXML and
 * keeps the document in m_documents, which owns it until ReleaseDocument; a separate table maps
 * type names to default XML paths. DllDocMapInstance returns the singleton and records it, so
 * InstanceAlive tells whether it was fetched and not yet destroyed.
 */
#include "framework/xml/DocMap.h"

#include "framework/xml/LogMessage.h"
#include "framework/xml/XmlDocument.h"
#include "platform/RegularFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <system_error>
#include <unistd.h>

namespace {

constexpr const char* kLibraryEnv = "QUORIL_LIB";
constexpr const char* kLibrarySubfolder = "/lib/ORV/XML";
constexpr const char* kFallbackLibraryRoot = "../lib/ORV/XML/";
constexpr const char* kPathMacro = "$ORV";

_DocMap* g_instance = nullptr;

// Absolute, normalised, without a trailing separator, so that root + "/" + name reads right.
std::string AbsoluteDirectory(const std::string& path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        absolute = path;
    std::string text = absolute.lexically_normal().native();
    // A size above 1 keeps "/" itself: "/opt/x/" becomes "/opt/x".
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// Only regular files reach TinyXML: a folder made it ask for memory by the folder's size
// (std::bad_alloc), and opening a FIFO would wait for a writer.
FILE* OpenDocumentFile(const std::string& path)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return nullptr;
    FILE* file = fdopen(fd, "rb");
    // On failure the descriptor is closed here; on success fclose closes it with the stream.
    if (!file)
        close(fd);
    return file;
}

} // namespace

_DocMap::_DocMap()
{
    SetApplicationRoot(".");
    if (const char* library = std::getenv(kLibraryEnv)) {
        const std::string candidate = std::string(library) + kLibrarySubfolder;
        std::error_code error;
        // A check that fails counts as not existing, so the fallback is used.
        if (std::filesystem::exists(AbsoluteDirectory(candidate), error)) {
            SetLibraryRoot(candidate);
            return;
        }
    }
    SetLibraryRoot(kFallbackLibraryRoot);
}

_DocMap::~_DocMap()
{
    if (g_instance == this)
        g_instance = nullptr;
}

void _DocMap::SetApplicationRoot(const std::string& path) { m_applicationRoot = AbsoluteDirectory(path); }

void _DocMap::SetLibraryRoot(const std::string& path) { m_libraryRoot = AbsoluteDirectory(path); }

void _DocMap::RegisterDefaultXML(const std::string& typeName, const std::string& path)
{
    // emplace keeps an existing entry: the first path registered for a type wins.
    m_defaultXML.emplace(typeName, path);
}

std::string _DocMap::GetDefaultXML(const std::string& typeName) const
{
    const auto found = m_defaultXML.find(typeName);
    return found == m_defaultXML.end() ? std::string() : found->second;
}

std::string _DocMap::DocumentPath(const std::string& name, bool raw) const
{
    if (raw)
        return name;
    if (const auto macro = name.find(kPathMacro); macro != std::string::npos)
        return m_libraryRoot + "/" + name.substr(macro + std::char_traits<char>::length(kPathMacro));
    // A name the attribute reader already expanded from "$ORV" is absolute and stays as it is.
    if (name.find(':') != std::string::npos || (!name.empty() && name.front() == '/'))
        return name;
    return m_applicationRoot + "/" + name;
}

TiXmlDocument* _DocMap::GetDocument(const std::string& name, bool raw)
{
    const std::string path = DocumentPath(name, raw);
    std::shared_ptr<TiXmlDocument> document(new (std::nothrow) XmlDocument(path));
    if (!document) {
        LogMessage("DocMap::GetDocument - failed to find XML file " + path);
        return nullptr;
    }
    FILE* file = OpenDocumentFile(path);
    const bool loaded = file && document->LoadFile(file);
    if (file)
        std::fclose(file);
    // A document that fails to load is destroyed with its pointer and never stored.
    if (!loaded) {
        LogMessage("DocMap::GetDocument - failed to load XML file " + path);
        return nullptr;
    }
    // Loading one name twice gives two separate documents; the returned pointer lives until
    // ReleaseDocument removes it or the map goes.
    m_documents.push_back(document);
    return document.get();
}

bool _DocMap::ReleaseDocument(const TiXmlDocument* document)
{
    for (auto entry = m_documents.begin(); entry != m_documents.end(); ++entry) {
        if (entry->get() == document) {
            m_documents.erase(entry);
            return true;
        }
    }
    // A pointer this map does not hold, or has released already, gives false.
    return false;
}

void _DocMap::ForEachDocument(const std::function<void(TiXmlDocument&)>& visit) const
{
    for (const auto& document : m_documents)
        visit(*document);
}

bool _DocMap::InstanceAlive() { return g_instance != nullptr; }

_DocMap& DllDocMapInstance()
{
    _DocMap& instance = Singleton<_DocMap>::Instance();
    g_instance = &instance;
    return instance;
}
