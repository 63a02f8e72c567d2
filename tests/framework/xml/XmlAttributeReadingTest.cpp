/*
 * Tests attribute reading: macros of the form $Name!Attr! that take a value from an ancestor found
 * by name or alias, crossing from a base document to its referring root, and the $ORV path macro.
 * It also tests how attribute text converts to each supported type, and how typed writers turn
 * values back into text. The macro tests share one Macros.xml loaded by the fixture with its Panel
 * and Item elements. Conversions read Conversions.xml under a German numeric locale.
 */
#include "framework/xml/XMLLoadSave.h"

#include "framework/xml/DocMap.h"
#include "framework/xml/XmlDocument.h"
#include "tests/framework/xml/XmlFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <sstream>
#include <string>

namespace {

// Loads Macros.xml before each test and keeps its root, Panel and Panel's Item, where most macro
// attributes sit.
class AttributeReadingTest : public XmlFixtureTest {
protected:
    void SetUp() override
    {
        XmlFixtureTest::SetUp();
        root = loader.LoadXMLFile("Macros.xml", nullptr, false);
        ASSERT_NE(root, nullptr);
        panel = root->FirstChildElement("Panel");
        item = panel->FirstChildElement("Item");
    }

    XMLLoadSave loader;
    TiXmlElement* root = nullptr;
    TiXmlElement* panel = nullptr;
    TiXmlElement* item = nullptr;
};

} // namespace

TEST_F(AttributeReadingTest, AttributeMacrosTakeValuesFromAncestors)
{
    struct Case {
        const char* attribute;
        bool read;
        const char* text;
    };
    const Case cases[] = {
        {"Plain", true, "1,2,3,4"},
        {"Wrapped", true, "pre 1,2,3,4 post"},
        {"ByAlias", true, "1,2,3,4"},
        {"Self", false, "untouched"},             // the element itself is not searched
        {"FirstGood", true, "1,2,3,4$Nobody!x!"}, // later failures stay as text
        {"FirstBad", false, "untouched"},
        {"Lonely", true, "cost $5 !"},           // fewer than two "!": plain text
        {"Nested", true, "root-value"},          // a value holding a macro is expanded in turn
        {"Own", true, "mine"},
        {"Absent", false, "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        // Starts as "untouched" so a read that reports failure can be seen not to have written
        // value.
        std::string value = "untouched";
        EXPECT_EQ(loader.GetAttribute(value, item, c.attribute, false), c.read);
        EXPECT_EQ(value, c.text);
    }
}

TEST_F(AttributeReadingTest, UnresolvedRequiredMacroIsReported)
{
    LogCapture log;
    std::string value;
    // A required read whose first macro finds no match logs the usual XML error, with file,
    // ancestor chain and attribute, then throws.
    EXPECT_THROW(loader.GetAttribute(value, item, "FirstBad", true), XMLLoadSave::XMLLoadSaveException);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "XML Error: Filename = " + AppDir() +
                                     "/Macros.xml Root -> Panel -> Item ->  Element = Item Attribute = FirstBad");
}

// A macro whose value leads back to itself used to expand forever.
TEST_F(AttributeReadingTest, SelfReferringMacrosStopAndFail)
{
    LogCapture log;
    for (const char* attribute : {"Loop", "PingPong"}) {
        SCOPED_TRACE(attribute);
        std::string value = "untouched";
        // Expansion that leads back to where it started stops, reports failure and leaves value
        // unwritten; the required read throws.
        EXPECT_FALSE(loader.GetAttribute(value, item, attribute, false));
        EXPECT_EQ(value, "untouched");
        EXPECT_THROW(loader.GetAttribute(value, item, attribute, true), XMLLoadSave::XMLLoadSaveException);
    }
}

TEST_F(AttributeReadingTest, PathMacroNamesTheLibraryFolder)
{
    std::string value;
    // Library's $ORV expands to the library root, with the same doubled slash DocumentPath gives.
    ASSERT_TRUE(loader.GetAttribute(value, item, "Library", true));
    EXPECT_EQ(value, LibDir() + "//Objects/Text/Text.xml");
    // Text without $ORV comes back unchanged.
    EXPECT_EQ(XMLLoadSave::ExpandPathMacro("no macro"), "no macro");
}

TEST_F(AttributeReadingTest, MacrosInABaseDocumentCrossToTheReferringRoot)
{
    // Borrowed resolves to a Label base; macros inside it look through the base's ancestors and
    // then the referring document's root.
    TiXmlElement* label = loader.ResolveElement(panel->FirstChildElement("Borrowed"));
    ASSERT_EQ(label->ValueStr(), "Label");
    TiXmlElement* line = label->FirstChildElement("Line");
    std::string value = "untouched";
    EXPECT_TRUE(loader.GetAttribute(value, label, "FromRoot", false));
    EXPECT_EQ(value, "root-value");
    value = "untouched";
    // From the nested Line, both a direct root lookup and one through Label end at root-value.
    EXPECT_TRUE(loader.GetAttribute(value, line, "FromRoot", false));
    EXPECT_EQ(value, "root-value");
    value = "untouched";
    EXPECT_TRUE(loader.GetAttribute(value, line, "FromLabel", false));
    EXPECT_EQ(value, "root-value");
    // The referring element's own ancestors are not searched, only the referring root.
    value = "untouched";
    EXPECT_FALSE(loader.GetAttribute(value, label, "FromPanel", false));
    EXPECT_EQ(value, "untouched");
}

TEST_F(AttributeReadingTest, RootElementMacrosOfAPlainDocumentFail)
{
    std::string value = "untouched";
    XmlDocument document;
    document.Parse("<Root Name=\"Root\" A=\"1\" B=\"$Root!A!\" />");
    // B names Root, the element's own name, and the element itself is not searched; a plain
    // document has no referring root to fall back on, so the read fails.
    EXPECT_FALSE(loader.GetAttribute(value, document.RootElement(), "B", false));
    EXPECT_EQ(value, "untouched");
}

namespace {

using ConversionTest = XmlFixtureTest;

// value starts at start, and both the reported success and the resulting value are checked, so a
// failed read must leave start in place.
template <class T>
void ExpectReads(XMLLoadSave& loader, TiXmlElement* element, const char* attribute, bool read, T expected, T start)
{
    SCOPED_TRACE(attribute);
    T value = start;
    EXPECT_EQ(loader.GetAttribute(value, element, attribute, false), read);
    EXPECT_EQ(value, expected);
}

} // namespace

TEST_F(ConversionTest, EveryTypeConvertsByItsRule)
{
    XMLLoadSave loader;
    TiXmlElement* values = loader.LoadXMLFile("Conversions.xml", nullptr, false);
    ASSERT_NE(values, nullptr);
    // A decimal comma in the user's locale must not change how numbers read.
    const char* oldLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

    // Strings keep their surrounding spaces.
    ExpectReads<std::string>(loader, values, "Text", true, " spaced text ", "");

    // FloatPrefix reads its leading number, FloatNone reads 0 yet reports success, and FloatComma
    // gives 1 even under a locale whose decimal mark is a comma.
    ExpectReads(loader, values, "Float", true, 2.5f, -1.f);
    ExpectReads(loader, values, "FloatPrefix", true, 3.25f, -1.f);
    ExpectReads(loader, values, "FloatNone", true, 0.f, -1.f);
    ExpectReads(loader, values, "FloatComma", true, 1.f, -1.f);
    ExpectReads(loader, values, "Missing", false, -1.f, -1.f);

    ExpectReads(loader, values, "Int", true, 42, -1);
    ExpectReads(loader, values, "IntPrefix", true, -17, -1);
    ExpectReads(loader, values, "IntNone", true, 0, -1);
    ExpectReads(loader, values, "IntSpace", true, 8, -1);

    // True and TrueCap read as true; TrueUpper, One and Yes read as false, still reporting
    // success.
    ExpectReads(loader, values, "True", true, true, false);
    ExpectReads(loader, values, "TrueCap", true, true, false);
    ExpectReads(loader, values, "TrueUpper", true, false, true);
    ExpectReads(loader, values, "One", true, false, true);
    ExpectReads(loader, values, "Yes", true, false, true);

    // BoldLower and Unknown read as Regular, overwriting the start value rather than failing.
    ExpectReads(loader, values, "Bold", true, FontStyleBold, FontStyleItalic);
    ExpectReads(loader, values, "BoldLower", true, FontStyleRegular, FontStyleItalic);
    ExpectReads(loader, values, "Regular", true, FontStyleRegular, FontStyleItalic);
    ExpectReads(loader, values, "Italic", true, FontStyleItalic, FontStyleBold);
    ExpectReads(loader, values, "Underline", true, FontStyleUnderline, FontStyleBold);
    ExpectReads(loader, values, "Strikeout", true, FontStyleStrikeout, FontStyleBold);
    ExpectReads(loader, values, "Unknown", true, FontStyleRegular, FontStyleBold);

    // A value above the signed 32-bit range must read whole.
    ExpectReads(loader, values, "Unsigned", true, 4000000000ul, 7ul);
    // setlocale gives null when the German locale is not installed; then nothing changed and
    // nothing is reset.
    if (oldLocale)
        std::setlocale(LC_NUMERIC, "C");
}

// Text that is not a number used to read as success with the value left unchanged.
TEST_F(ConversionTest, UnsignedLongThatDoesNotConvertFails)
{
    XMLLoadSave loader;
    TiXmlElement* values = loader.LoadXMLFile("Conversions.xml", nullptr, false);
    for (const char* attribute : {"UnsignedNone", "UnsignedMinus", "UnsignedBlank", "UnsignedTail"}) {
        SCOPED_TRACE(attribute);
        unsigned long value = 7;
        // Each of these must fail without touching value, and the required read must log exactly
        // one message before throwing.
        EXPECT_FALSE(loader.GetAttribute(value, values, attribute, false));
        EXPECT_EQ(value, 7ul);
        LogCapture log;
        EXPECT_THROW(loader.GetAttribute(value, values, attribute, true), XMLLoadSave::XMLLoadSaveException);
        EXPECT_EQ(log.Messages().size(), 1u);
    }
}

TEST_F(ConversionTest, TypedWritersWriteTextForms)
{
    XmlDocument document;
    document.Parse("<E Kept=\"file\" />");
    TiXmlElement* element = document.RootElement();
    XMLLoadSave writer;
    struct Case {
        bool written;
        const char* name;
        const char* text;
    };
    // Booleans are written as True or False, floats with six significant digits (1234567 gives
    // 1.23457e+06), ints in decimal and font styles by name; Kept is overwritten in place.
    const Case cases[] = {
        {writer.SetAttribute(true, element, "Yes", false), "Yes", "True"},
        {writer.SetAttribute(false, element, "No", true), "No", "False"},
        {writer.SetAttribute(std::string("words"), element, "Kept", true), "Kept", "words"},
        {writer.SetAttribute("literal", element, "Literal", false), "Literal", "literal"},
        {writer.SetAttribute(0.25f, element, "Float", false), "Float", "0.25"},
        {writer.SetAttribute(1234567.f, element, "Big", false), "Big", "1.23457e+06"},
        {writer.SetAttribute(-3, element, "Int", false), "Int", "-3"},
        {writer.SetAttribute(FontStyleUnderline, element, "Style", false), "Style", "Underline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.written);
        EXPECT_STREQ(element->Attribute(c.name), c.text);
    }
    // With a null element a write fails and AppendElement returns null.
    EXPECT_FALSE(writer.SetAttribute(true, nullptr, "Yes", false));
    EXPECT_EQ(XMLLoadSave::AppendElement(nullptr, "X"), nullptr);
    TiXmlElement* child = XMLLoadSave::AppendElement(element, "Child");
    EXPECT_EQ(element->FirstChildElement("Child"), child);

    std::ostringstream text;
    WriteXml(document, text);
    // Attributes keep the order they were first set in, so Kept stays first.
    EXPECT_EQ(text.str(),
              "<E Kept=\"words\" Yes=\"True\" Literal=\"literal\" Float=\"0.25\" Big=\"1.23457e+06\" Int=\"-3\" "
              "Style=\"Underline\"><Child /></E>");
}
