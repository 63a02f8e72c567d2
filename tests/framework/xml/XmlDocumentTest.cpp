#include "framework/xml/XmlDocument.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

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

} // namespace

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
