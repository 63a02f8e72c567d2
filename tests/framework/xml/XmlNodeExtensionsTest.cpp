/*
 * Checks the extensions added to TinyXML nodes. Linked copies pass non-runtime attribute changes
 * back to their source. Runtime attributes remember the first value read from the file. Copies can
 * be made between documents, there are two printers, and a referrer chain lets a document find its
 * screen manager and window. Each test parses small in-memory documents with Parse, changes them
 * through SetXmlAttribute or the Append helpers, and reads the result back through Attr,
 * StreamText or FileText. The stream printer writes current values on one line, while the file
 * printer indents, ends lines and writes file values.
 */
#include "framework/xml/XmlNodeExtensions.h"

#include "framework/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Records a non-fatal failure with TinyXML's description when the text does not parse, but still
// returns the document so the test runs on.
std::unique_ptr<XmlDocument> Parse(const char* text)
{
    auto document = std::make_unique<XmlDocument>("memory.xml");
    document->Parse(text);
    EXPECT_FALSE(document->Error()) << document->ErrorDesc();
    return document;
}

// Serializes through WriteXml. The tests show this gives one line with no trailing newline, e.g.
// "<E Size=\"30\" />".
std::string StreamText(const TiXmlNode& node)
{
    std::ostringstream out;
    WriteXml(node, out);
    return out.str();
}

// Prints through PrintXml into an anonymous temporary file, rewinds it and reads it back byte by
// byte up to EOF. The tests show four-space indents and a newline after each line.
std::string FileText(const TiXmlNode& node)
{
    std::FILE* file = std::tmpfile();
    PrintXml(node, file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

// Returns the marker "(none)" for an absent attribute, so absent and empty values compare
// differently.
std::string Attr(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? value : "(none)";
}

// A referring document and a base document holding a linked copy of the referrer's child.
struct LinkedPair {
    std::unique_ptr<XmlDocument> referring = Parse("<Use><Child X=\"1\" /></Use>");
    std::unique_ptr<XmlDocument> base = Parse("<Base />");
    // Members initialize in declaration order, so both documents exist before source and copy are
    // taken from them.
    TiXmlElement* source = referring->RootElement()->FirstChildElement();
    // The copy lives in base but stays linked to source in referring.
    TiXmlElement* copy = AppendLinkedCopy(base->RootElement(), *source)->ToElement();
};

} // namespace

// A non-runtime set through the copy lands on both copy and source. A runtime set, here "3", stays
// on the copy.
TEST(XmlNodeExtensions, ChangeThroughLinkedCopyReachesItsSourceUnlessRuntime)
{
    LinkedPair pair;
    ASSERT_TRUE(IsLinkedCopy(pair.copy));
    EXPECT_EQ(LinkedSource(pair.copy), pair.source);

    SetXmlAttribute(pair.copy, "X", "2", false);
    EXPECT_EQ(Attr(pair.copy, "X"), "2");
    EXPECT_EQ(Attr(pair.source, "X"), "2");

    SetXmlAttribute(pair.copy, "X", "3", true);
    EXPECT_EQ(Attr(pair.copy, "X"), "3");
    EXPECT_EQ(Attr(pair.source, "X"), "2");

    SetXmlAttribute(pair.copy, "Y", "4", false, true); // quiet stays local
    EXPECT_EQ(Attr(pair.source, "Y"), "(none)");
}

// An attribute created as runtime keeps that flag when a later non-runtime set changes its value.
// A file attribute stays a file attribute after a runtime set.
TEST(XmlNodeExtensions, RuntimeFlagOfAnAttributeNeverChanges)
{
    auto document = Parse("<E File=\"f\" />");
    TiXmlElement* element = document->RootElement();
    SetXmlAttribute(element, "New", "a", true);
    SetXmlAttribute(element, "New", "b", false);
    // FirstAttribute is File, so Next is the added New.
    EXPECT_TRUE(IsRuntimeAttribute(element->FirstAttribute()->Next()));
    EXPECT_EQ(Attr(element, "New"), "b");

    SetXmlAttribute(element, "File", "g", true);
    EXPECT_FALSE(IsRuntimeAttribute(element->FirstAttribute()));
    // The stream shows File's new value g and leaves out the runtime attribute New.
    EXPECT_EQ(StreamText(*document), "<E File=\"g\" />");
}

// The first runtime set saves "10" as the file value and the second does not replace it. The file
// printer writes 10, the stream printer the current 30.
TEST(XmlNodeExtensions, FirstRuntimeOverrideKeepsTheFileValue)
{
    auto document = Parse("<E Size=\"10\" />");
    TiXmlElement* element = document->RootElement();
    SetXmlAttribute(element, "Size", "20", true);
    SetXmlAttribute(element, "Size", "30", true);
    EXPECT_EQ(FileValue(element->FirstAttribute()), "10");
    EXPECT_EQ(Attr(element, "Size"), "30");
    EXPECT_EQ(FileText(*document), "<E Size=\"10\" />\n");
    EXPECT_EQ(StreamText(*document), "<E Size=\"30\" />");
}

// An empty file value used to count as no file value, so a second override replaced it.
TEST(XmlNodeExtensions, EmptyFileValueIsStillAFileValue)
{
    auto document = Parse("<E Label=\"\" />");
    TiXmlElement* element = document->RootElement();
    // HasFileValue stays false until a runtime override saves the value read from the file, here
    // the empty one.
    EXPECT_FALSE(HasFileValue(element->FirstAttribute()));
    SetXmlAttribute(element, "Label", "first", true);
    SetXmlAttribute(element, "Label", "second", true);
    EXPECT_TRUE(HasFileValue(element->FirstAttribute()));
    EXPECT_EQ(FileValue(element->FirstAttribute()), "");
    EXPECT_EQ(FileText(*document), "<E Label=\"\" />\n");
}

// Copying a linked copy gives another linked copy that points at the original source, not at
// pair.copy. Each copy carries its own user data.
TEST(XmlNodeExtensions, CopyOfALinkedCopyIsLinkedToTheSameSource)
{
    LinkedPair pair;
    auto other = Parse("<Other />");
    TiXmlNode* copyOfCopy = AppendCopy(other->RootElement(), *pair.copy);
    EXPECT_TRUE(IsLinkedCopy(copyOfCopy));
    EXPECT_EQ(LinkedSource(copyOfCopy), pair.source);
    EXPECT_NE(copyOfCopy->GetUserData(), pair.copy->GetUserData());
}

// The copy keeps runtime flags at every depth but has no file values and is not linked. The file
// printer therefore writes Kept with its changed value and leaves out Added and Deep.
TEST(XmlNodeExtensions, CopyKeepsRuntimeFlagsButNoFileValues)
{
    auto document = Parse("<E Kept=\"file\"><Inner /></E>");
    TiXmlElement* element = document->RootElement();
    SetXmlAttribute(element, "Kept", "changed", true);
    SetXmlAttribute(element, "Added", "run", true);
    SetXmlAttribute(element->FirstChildElement(), "Deep", "run", true);

    auto target = Parse("<Target />");
    TiXmlElement* copy = AppendCopy(target->RootElement(), *element)->ToElement();
    EXPECT_EQ(Attr(copy, "Kept"), "changed");
    EXPECT_FALSE(HasFileValue(copy->FirstAttribute()));
    EXPECT_TRUE(IsRuntimeAttribute(copy->FirstAttribute()->Next()));
    EXPECT_TRUE(IsRuntimeAttribute(copy->FirstChildElement()->FirstAttribute()));
    EXPECT_FALSE(IsLinkedCopy(copy));
    EXPECT_EQ(FileText(*target), "<Target>\n    <E Kept=\"changed\">\n        <Inner />\n    </E>\n</Target>\n");
}

// Copying a linked copy used to set each attribute through the linked copy and so wrote the
// copy's run-time values into the referring document.
TEST(XmlNodeExtensions, CopyLeavesTheSourceElementAlone)
{
    LinkedPair pair;
    SetXmlAttribute(pair.copy, "X", "runtime", true);
    auto other = Parse("<Other />");
    TiXmlElement* copyOfCopy = AppendCopy(other->RootElement(), *pair.copy)->ToElement();
    EXPECT_EQ(Attr(copyOfCopy, "X"), "runtime");
    // Copying read "runtime" off the linked copy, yet the source keeps its file value 1.
    EXPECT_EQ(Attr(pair.source, "X"), "1");
}

// The linked copy and the runtime attribute Name are missing from both outputs, while the comment
// added with AppendNewChild prints. Root's first child is that linked copy, which streams as
// nothing.
TEST(XmlNodeExtensions, PrintingLeavesOutLinkedCopiesAndRuntimeAttributes)
{
    LinkedPair pair;
    TiXmlElement* root = pair.base->RootElement();
    SetXmlAttribute(root, "Name", "Laid", true);
    AppendNewChild(root, new TiXmlComment("kept"));
    EXPECT_EQ(FileText(*pair.base), "<Base>\n    <!--kept-->\n</Base>\n");
    EXPECT_EQ(StreamText(*pair.base), "<Base><!--kept--></Base>");
    EXPECT_EQ(StreamText(*root->FirstChild()), "");
}

// Both printers keep the declaration and entities. A double quote inside a single-quoted value is
// written as &quot; and the single quotes remain.
TEST(XmlNodeExtensions, PrintingEscapesAndKeepsTextAndDeclaration)
{
    auto document = Parse("<?xml version=\"1.0\" ?><A Q='say \"hi\"' T=\"a&amp;b\"><B>x &lt; y</B><C /></A>");
    EXPECT_EQ(StreamText(*document),
              "<?xml version=\"1.0\" ?><A Q='say &quot;hi&quot;' T=\"a&amp;b\"><B>x &lt; y</B><C /></A>");
    EXPECT_EQ(FileText(*document),
              "<?xml version=\"1.0\" ?>\n<A Q='say &quot;hi&quot;' T=\"a&amp;b\">\n    <B>x &lt; y</B>\n    <C />\n</A>\n");
}

// Once the referring document is destroyed, the copy still counts as linked but reports no source,
// and a non-runtime set changes only the copy.
TEST(XmlNodeExtensions, LinkedCopyForgetsASourceWhoseDocumentIsGone)
{
    LinkedPair pair;
    pair.referring.reset();
    EXPECT_TRUE(IsLinkedCopy(pair.copy));
    EXPECT_EQ(LinkedSource(pair.copy), nullptr);
    SetXmlAttribute(pair.copy, "X", "safe", false);
    EXPECT_EQ(Attr(pair.copy, "X"), "safe");
}

// A document with no referrer and no values of its own gives null for both. The free functions
// also give null for a plain TiXmlDocument.
TEST(XmlDocumentContext, EmptyOrUnreferredDocumentsHaveNoContext)
{
    XmlDocument empty;
    EXPECT_EQ(empty.GetHostScreenManager(), nullptr);
    EXPECT_EQ(empty.GetApplicationWindow(), nullptr);
    auto plain = Parse("<Root />");
    EXPECT_EQ(GetHostScreenManager(plain.get()), nullptr);
    EXPECT_EQ(GetApplicationWindow(plain.get()), nullptr);
    TiXmlDocument foreign;
    EXPECT_EQ(GetHostScreenManager(&foreign), nullptr);
}

// third refers to second and second to first. Each getter walks up from the asked document and
// returns the first value set, so second's window overrides first's while the manager still comes
// from first.
TEST(XmlDocumentContext, BaseOfABaseFindsTheFirstDocumentInTheChainThatHasIt)
{
    auto first = Parse("<First />");
    auto second = Parse("<Second />");
    auto third = Parse("<Third />");
    second->SetReferrer(first.get());
    third->SetReferrer(second.get());
    // Casts give distinct non-null pointers for comparison only; no screen manager or window is
    // made.
    auto* manager = reinterpret_cast<Orv::ScreenManager*>(0x1000);
    auto* window = reinterpret_cast<Orv::Window*>(0x2000);
    first->SetHostScreenManager(manager);
    first->SetApplicationWindow(window);
    EXPECT_EQ(third->GetHostScreenManager(), manager);
    EXPECT_EQ(GetApplicationWindow(third.get()), window);

    auto* nearer = reinterpret_cast<Orv::Window*>(0x3000);
    second->SetApplicationWindow(nearer);
    EXPECT_EQ(third->GetApplicationWindow(), nearer);
    EXPECT_EQ(third->GetHostScreenManager(), manager);

    first.reset(); // a referrer that dies ends the chain instead of dangling
    EXPECT_EQ(third->GetHostScreenManager(), nullptr);
}
