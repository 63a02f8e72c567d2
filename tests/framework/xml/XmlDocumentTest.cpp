#include "framework/xml/XmlDocument.h"

#include "framework/xml/XmlNestingDepth.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Nested(int depth, const std::string& inner = std::string())
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The deepest element TinyXML built, the root element being 1. TinyXML keeps what it built
// before an error, so this is how deep its parse went either way.
int TreeDepth(const TiXmlNode* node)
{
    int deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        deepest = std::max(deepest, TreeDepth(child));
    return deepest + (node->ToElement() ? 1 : 0);
}

// Markup that TinyXML nests although a scan for "<name" and "</" would not count it, or the other
// way round; each opens (or hides) two levels.
struct Trick {
    const char* name;
    std::string text;
    int depth;  // as TinyXML nests it
};

std::vector<Trick> Tricks()
{
    return {
        {"a name that starts with a byte beyond ASCII", "<\xC3\xA9><\xC3\xA9/></\xC3\xA9>", 2},
        {"a name that starts with DEL", "<\x7F><\x7F/></\x7F>", 2},
        {"end tags at the top level", "</a></a><a><a/></a>", 2},
        {"end tags in a declaration's quoted value", "<a><?xml version='</a></a>'?><b><b/></b></a>", 3},
        {"end tags in a hexadecimal entity", "<a>&#x</a></a>x41;<b><b/></b></a>", 3},
        {"end tags in a decimal entity", "<a>&#</a></a>#65;<b><b/></b></a>", 3},
        {"an entity that carries a quote", "<a x=\"&#x\"></a></a>x41;\"><b><b/></b></a>", 3},
        {"end tags inside a UTF-8 character", "\xEF\xBB\xBF<a>\xE2</a>\xE2</a><b><b/></b></a>", 3},
        {"a declared UTF-8 document", "<?xml version='1.0'?><a>\xE2</a><b/></a>", 2},
        {"a legacy document", "<?xml version='1.0' encoding='latin1'?><a>\xE2</a><b/>", 1},
        {"an end tag that only starts like the element's", "<a><b></bc><c><c/></c></b></a>", 2},
        {"a repeated attribute", "<a><b x='1' x='2'><c/></b></a>", 2},
        {"text at the top level", "<a/>text<b><b/></b>", 1},
        {"a CDATA section", "<a><![CDATA[<b><b>]]><c/></a>", 2},
        {"an unknown node", "<a><!DOCTYPE <b><c/></a>", 2},
    };
}

} // namespace

// Each trick is counted exactly as TinyXML nests it, and what it nests in a document beyond the
// limit is refused: the guard skipped "<é>" and lowered the depth at every end tag, so a document
// of 100000 "<é>" passed it and overflowed the stack after a parse of minutes.
TEST(XmlDocument, NestingIsCountedAsTinyXmlNests)
{
    for (const Trick& trick : Tricks()) {
        SCOPED_TRACE(trick.name);
        TiXmlDocument tinyXml;
        tinyXml.Parse(trick.text.c_str());
        EXPECT_EQ(TreeDepth(&tinyXml), trick.depth);
        EXPECT_EQ(XmlNestingDepth(trick.text.c_str(), 1000), trick.depth);
    }
    constexpr int limit = XmlDocument::kMaxNestingDepth;
    const std::vector<Trick> beyond = {
        {"names beyond ASCII", Repeat("<\xC3\xA9>", limit + 1) + Repeat("</\xC3\xA9>", limit + 1), limit + 1},
        {"end tags at the top level first", Repeat("</a>", limit) + Nested(limit + 1), limit + 1},
        {"end tags in declarations", Repeat("<a><?xml version='</a>'?>", limit + 1), limit + 1},
        {"end tags in entities", Repeat("<a>&#x</a>x41;", limit + 1), limit + 1},
        {"end tags inside UTF-8 characters", "\xEF\xBB\xBF" + Repeat("<a>\xE2</a>", limit + 1), limit + 1},
    };
    for (const Trick& trick : beyond) {
        SCOPED_TRACE(trick.name);
        EXPECT_EQ(XmlNestingDepth(trick.text.c_str(), 100000), trick.depth);
        XmlDocument document;
        document.Parse(trick.text.c_str());
        EXPECT_TRUE(document.Error());
        EXPECT_EQ(document.RootElement(), nullptr);
    }
}

// A text that ends inside a UTF-8 character: TinyXML steps over the whole character, terminator
// and all, and read on in whatever lay behind the text, so the count and the tree depended on
// those bytes (and the guard read past the end of its buffer).
TEST(XmlDocument, TextEndsAtItsTerminatorInsideACharacter)
{
    struct Case {
        const char* name;
        std::string text;
        TiXmlEncoding encoding;
        const char* behind;  // the bytes after the terminator
        int depth;
    };
    const Case cases[] = {
        {"a byte order mark and a three-byte lead at the end", "\xEF\xBB\xBF<dreen>\xF6\xDE\xC3KS\xEF",
         TIXML_ENCODING_UNKNOWN, "x<b><c>", 1},
        {"a three-byte lead at the end of a value", "<a>S\xEF", TIXML_ENCODING_UTF8, "x<b><c>", 1},
        {"a four-byte lead at the end of a value", "<a>\xF0", TIXML_ENCODING_UTF8, "xx<b><c><d>", 1},
        {"a lead at the end of an attribute value", "<a x='\xEF", TIXML_ENCODING_UTF8,
         "x'><b><c/></b></a>", 1},
        {"a lead at the end of a comment", "<a><!--\xEF", TIXML_ENCODING_UTF8, "x--><b><c/></b></a>",
         1},
        {"a lead in a declared UTF-8 document", "<?xml version='1.0'?><a>\xE2", TIXML_ENCODING_UNKNOWN,
         "x<b><c>", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> bytes(c.text.begin(), c.text.end());
        bytes.push_back('\0');
        const std::size_t length = bytes.size();
        bytes.insert(bytes.end(), c.behind, c.behind + std::strlen(c.behind));
        // The address sanitizer reports any read of the bytes behind the terminator; TinyXML's own
        // reads are not seen, but those of the count are, wherever TinyXML leaves it.
        ASAN_POISON_MEMORY_REGION(bytes.data() + length, bytes.size() - length);
        const int counted = XmlNestingDepth(bytes.data(), 1000, c.encoding);
        XmlDocument document;
        const char* end = document.Parse(bytes.data(), nullptr, c.encoding);
        ASAN_UNPOISON_MEMORY_REGION(bytes.data() + length, bytes.size() - length);
        EXPECT_EQ(counted, c.depth);
        EXPECT_EQ(TreeDepth(&document), c.depth);
        if (end) {
            EXPECT_LE(end, bytes.data() + c.text.size());
        }
    }
}

// The count ends as soon as it passes the limit, and nothing it reads makes it recurse.
TEST(XmlDocument, NestingCountStopsPastTheLimit)
{
    const std::string deep = Nested(200000);
    EXPECT_EQ(XmlNestingDepth(deep.c_str(), 10), 11);
    EXPECT_EQ(XmlNestingDepth(deep.c_str(), 1000000), 200000);
}

// TinyXML recursed once per level: 40000 nested elements (240 KB) overflowed the stack.
TEST(XmlDocument, DocumentsNestedBeyondTheLimitAreRefusedBeforeParsing)
{
    constexpr int limit = XmlDocument::kMaxNestingDepth;
    struct Case {
        const char* name;
        std::string text;
        bool parses;
    };
    const Case cases[] = {
        {"at the limit", Nested(limit), true},
        {"one beyond", Nested(limit + 1), false},
        {"far beyond", Nested(40000), false},
        {"unclosed", Nested(40000).substr(0, 40000 * 3), false},
        {"empty elements do not nest", "<r>" + std::string(1000, ' ') + [] {
             std::string siblings;
             for (int i = 0; i < 1000; ++i)
                 siblings += "<a x='1'/>";
             return siblings;
         }() + "</r>",
         true},
        // Markup inside comments, CDATA and quoted values is no element.
        {"hidden markup", Nested(limit - 1, "<b c=\"<a><a><a> />\" d='/>'/><!-- <a><a> --><![CDATA[<a><a>]]><?pi <a>?>"),
         true},
        // A quoted "/>" does not close its element.
        {"quoted close", Nested(limit, "<b c='/>'></b>"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XmlDocument document;
        document.Parse(c.text.c_str());
        EXPECT_EQ(!document.Error(), c.parses) << document.ErrorDesc();
        EXPECT_EQ(document.RootElement() != nullptr, c.parses);
    }
}
