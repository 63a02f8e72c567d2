#include "framework/xml/XmlNestingDepth.h"

#include "framework/xml/TerminatedXmlText.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// TinyXML's lexical helpers are protected members of its base class; this class only lends
// them out and is never made.
struct TinyXmlReading : TiXmlBase {
    using TiXmlBase::IsAlpha;
    using TiXmlBase::ReadName;
    using TiXmlBase::SkipWhiteSpace;
    using TiXmlBase::StringEqual;
};

enum class NodeKind { Declaration, Comment, CData, Unknown, Element };

// What TinyXML makes of the markup at p, which is at a '<' (TiXmlNode::Identify).
NodeKind Identify(const char* p, TiXmlEncoding encoding)
{
    if (TinyXmlReading::StringEqual(p, "<?xml", true, encoding))
        return NodeKind::Declaration;
    if (TinyXmlReading::StringEqual(p, "<!--", false, encoding))
        return NodeKind::Comment;
    if (TinyXmlReading::StringEqual(p, "<![CDATA[", false, encoding))
        return NodeKind::CData;
    if (TinyXmlReading::StringEqual(p, "<!", false, encoding))
        return NodeKind::Unknown;
    if (TinyXmlReading::IsAlpha(static_cast<unsigned char>(p[1]), encoding) || p[1] == '_')
        return NodeKind::Element;
    return NodeKind::Unknown;
}

// The encoding TinyXML takes from the document's declaration when it had none.
TiXmlEncoding EncodingDeclaredBy(const TiXmlDeclaration& declaration)
{
    const char* name = declaration.Encoding();
    if (!*name || TinyXmlReading::StringEqual(name, "UTF-8", true, TIXML_ENCODING_UNKNOWN) ||
        TinyXmlReading::StringEqual(name, "UTF8", true, TIXML_ENCODING_UNKNOWN))
        return TIXML_ENCODING_UTF8;
    return TIXML_ENCODING_LEGACY;
}

// Reads a node that holds no elements with TinyXML's own parser; null where TinyXML's parse ends.
const char* ParseLeaf(NodeKind kind, const char* p, TiXmlEncoding& encoding, bool documentLevel)
{
    switch (kind) {
    case NodeKind::Declaration: {
        TiXmlDeclaration declaration;
        p = declaration.Parse(p, nullptr, encoding);
        if (documentLevel && encoding == TIXML_ENCODING_UNKNOWN)
            encoding = EncodingDeclaredBy(declaration);
        return p;
    }
    case NodeKind::Comment:
        return TiXmlComment().Parse(p, nullptr, encoding);
    case NodeKind::CData: {
        TiXmlText text("");
        text.SetCDATA(true);
        return text.Parse(p, nullptr, encoding);
    }
    case NodeKind::Unknown:
    case NodeKind::Element:
        break;
    }
    return TiXmlUnknown().Parse(p, nullptr, encoding);
}

// Reads an element's start tag from its '<' (TiXmlElement::Parse up to its value): its end tag
// goes in endTag, and the result is past the tag, or null where TinyXML's parse ends. empty
// tells whether the tag closed itself.
const char* ReadStartTag(const char* p, TiXmlEncoding encoding, std::string& endTag, bool& empty)
{
    std::string name;
    p = TinyXmlReading::SkipWhiteSpace(p + 1, encoding);
    p = p ? TinyXmlReading::ReadName(p, &name, encoding) : nullptr;
    if (!p || !*p)
        return nullptr;
    endTag = "</" + name;
    std::set<std::string> attributes;
    while (true) {
        p = TinyXmlReading::SkipWhiteSpace(p, encoding);
        if (!p || !*p)
            return nullptr;
        if (*p == '/') {
            empty = true;
            return p[1] == '>' ? p + 2 : nullptr;
        }
        if (*p == '>') {
            empty = false;
            return p + 1;
        }
        TiXmlAttribute attribute;
        p = attribute.Parse(p, nullptr, encoding);
        // TinyXML refuses an element that repeats an attribute.
        if (!p || !*p || !attributes.insert(attribute.NameTStr()).second)
            return nullptr;
    }
}

} // namespace

int XmlNestingDepth(const char* text, int stopAbove, TiXmlEncoding encoding)
{
    if (!text || !*text)
        return 0;
    // TinyXML reads a document that starts with the byte order mark as UTF-8.
    if (encoding == TIXML_ENCODING_UNKNOWN && std::strncmp(text, kUtf8ByteOrderMark, 3) == 0)
        encoding = TIXML_ENCODING_UTF8;

    // The end tags of the elements whose values are being read, innermost last: TinyXML's
    // recursion, unrolled.
    std::vector<std::string> open;
    int deepest = 0;
    const TerminatedXmlText terminated(text);
    const char* p = TinyXmlReading::SkipWhiteSpace(terminated.Get(), encoding);
    const char* withWhiteSpace = p;
    while (p && *p) {
        const bool documentLevel = open.empty();
        if (*p != '<') {
            // The document level ends at text; an element's value reads it as a text node.
            if (documentLevel)
                break;
            TiXmlText node("");
            p = node.Parse(TiXmlBase::IsWhiteSpaceCondensed() ? p : withWhiteSpace, nullptr, encoding);
        } else if (!documentLevel && TinyXmlReading::StringEqual(p, "</", false, encoding)) {
            // The end of the value: anything but this element's own end tag ends the parse.
            const std::string& endTag = open.back();
            if (!TinyXmlReading::StringEqual(p, endTag.c_str(), false, encoding))
                break;
            p = TinyXmlReading::SkipWhiteSpace(p + endTag.size(), encoding);
            if (!p || *p != '>')
                break;
            ++p;
            open.pop_back();
        } else if (const NodeKind kind = Identify(p, encoding); kind == NodeKind::Element) {
            // TinyXML keeps the element even when its parse fails, so it counts from here.
            deepest = std::max(deepest, static_cast<int>(open.size()) + 1);
            if (deepest > stopAbove)
                break;
            std::string endTag;
            bool empty = false;
            p = ReadStartTag(p, encoding, endTag, empty);
            if (p && !empty) {
                open.push_back(std::move(endTag));
                // TiXmlElement::ReadValue starts here.
                withWhiteSpace = p;
                p = TinyXmlReading::SkipWhiteSpace(p, encoding);
                continue;
            }
        } else {
            p = ParseLeaf(kind, p, encoding, documentLevel);
        }
        withWhiteSpace = p;
        p = p ? TinyXmlReading::SkipWhiteSpace(p, encoding) : nullptr;
    }
    return deepest;
}
