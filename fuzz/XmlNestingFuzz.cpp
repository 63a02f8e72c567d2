// Any text: the nesting guard's count is exactly the depth of the tree TinyXML builds from it
// (TinyXML keeps what it built before an error, so the tree shows how deep its parse went).
#include "framework/xml/TerminatedXmlText.h"
#include "framework/xml/XmlNestingDepth.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Deeper than this TinyXML is not asked, so that it cannot overflow the fuzzer's stack.
constexpr int kDeepestCompared = 500;

int TreeDepth(const TiXmlNode* node)
{
    int deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        deepest = std::max(deepest, TreeDepth(child));
    return deepest + (node->ToElement() ? 1 : 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // TinyXML alone would read on behind a text that ends inside a character.
    const TerminatedXmlText terminated(text.c_str());
    for (const TiXmlEncoding encoding : {TIXML_ENCODING_UNKNOWN, TIXML_ENCODING_UTF8, TIXML_ENCODING_LEGACY}) {
        const int counted = XmlNestingDepth(text.c_str(), kDeepestCompared, encoding);
        if (counted > kDeepestCompared)
            continue;
        TiXmlDocument document;
        document.Parse(terminated.Get(), nullptr, encoding);
        if (TreeDepth(&document) != counted)
            std::abort();
    }
    return 0;
}
