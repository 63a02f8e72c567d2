#include "app/FaultyDocumentLog.h"

#include <utility>

namespace {

// The framework's messages that name a document, and what follows the name in each.
struct Pattern {
    const char* prefix;
    const char* after;  // empty: the name runs to the end
};
const Pattern kPatterns[] = {
    {"DocMap::GetDocument - failed to find XML file ", ""},
    {"DocMap::GetDocument - failed to load XML file ", ""},
    {"XML Error: Filename = ", " Element = "},
};
constexpr const char* kMalformedSuffix = " is malformed or missing";
constexpr const char* kXmlExtension = ".xml";

} // namespace

FaultyDocumentLog::FaultyDocumentLog()
    : m_previous(SetLogSink([this](const std::string& text) {
          const std::string document = DocumentNamedBy(text);
          if (!document.empty())
              m_document = document;
          // The default sink is the empty one: without this the log never reached stderr.
          if (m_previous)
              m_previous(text);
          else
              DefaultLogSink(text);
      }))
{
}

FaultyDocumentLog::~FaultyDocumentLog()
{
    SetLogSink(std::move(m_previous));
}

std::string FaultyDocumentLog::DocumentNamedBy(const std::string& message)
{
    for (const Pattern& pattern : kPatterns) {
        const std::string prefix = pattern.prefix;
        if (message.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string rest = message.substr(prefix.size());
        if (*pattern.after) {
            // The file name is followed by the element path; the name ends with its extension.
            rest = rest.substr(0, rest.find(pattern.after));
            const std::size_t extension = rest.find(kXmlExtension);
            if (extension != std::string::npos)
                rest = rest.substr(0, extension + std::char_traits<char>::length(kXmlExtension));
        }
        return rest == "(none)" ? std::string() : rest;
    }
    const std::string suffix = kMalformedSuffix;
    if (message.size() > suffix.size() && message.compare(message.size() - suffix.size(), suffix.size(), suffix) == 0)
        return message.substr(0, message.size() - suffix.size());
    return {};
}
