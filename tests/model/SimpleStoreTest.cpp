/*
 * Tests SimpleStore<T>, which reads the Data children of an XML element into name and value pairs
 * converted to T. Lookups go both ways and take the first exact match: FindValue gives T's zero
 * value for an unknown name, and FindName gives an empty string for an unknown value. For int and
 * float the conversion is as lenient as atoi and atof, while long demands a whole number in range
 * and reports a bad one as an XML error naming element and attribute. A missing Name or Value is
 * an error, and children with another tag are skipped.
 */
#include "model/SimpleStore.h"

#include "framework/xml/XmlDocument.h"
#include "tests/support/XmlErrors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "ACCENT: 4" and "FOUR" share the value 4, so FindName(4) shows that the first entry wins.
constexpr const char* kAccents = R"(<AccentStore>
    <Data Name="ACCENT: 3" Value="3"/><Data Name="ACCENT: 4" Value="4"/><Data Name="FOUR" Value="4"/>
</AccentStore>)";

} // namespace

TEST(SimpleStore, LooksUpTheFirstExactNameOrValue)
{
    XmlDocument document;
    document.Parse(kAccents);
    const SimpleStore<int> store(document.RootElement());
    EXPECT_EQ(store.GetTypeName(), "");
    EXPECT_FALSE(store.IsLoading());
    struct Case {
        const char* name;
        int value;
    };
    // Names must match exactly in case and spacing: the lower-case name, the one with a trailing
    // space and the empty name all give 0.
    const Case byName[] = {{"FOUR", 4}, {"ACCENT: 3", 3}, {"accent: 4", 0}, {"", 0}, {"ACCENT: 4 ", 0}};
    for (const Case& c : byName) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store.FindValue(c.name), c.value);
    }
    // 5 belongs to no entry, so its name is empty; 0 also has no entry and gives an empty name.
    const Case byValue[] = {{"ACCENT: 4", 4}, {"ACCENT: 3", 3}, {"", 5}, {"", 0}};
    for (const Case& c : byValue) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(store.FindName(c.value), c.name);
    }
}

TEST(SimpleStore, ConvertsValuesByItsType)
{
    XmlDocument document;
    // "d" has a leading space, which atoi and atof skip: 2 as an int, 2.5 as a float.
    document.Parse(R"(<Store>
        <Data Name="a" Value="12abc"/><Data Name="b" Value="x"/><Data Name="c" Value="-7"/><Data Name="d" Value=" 2.5"/>
    </Store>)");
    const SimpleStore<int> ints(document.RootElement());
    const SimpleStore<float> floats(document.RootElement());
    struct Case {
        const char* name;
        int asInt;      // atoi
        float asFloat;  // atof
    };
    // "12abc" reads as 12 and "x" as 0, because only the leading number counts.
    const Case cases[] = {{"a", 12, 12.0f}, {"b", 0, 0.0f}, {"c", -7, -7.0f}, {"d", 2, 2.5f}};
    ASSERT_EQ(ints.GetEntries().size(), 4u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ints.FindValue(c.name), c.asInt);
        EXPECT_EQ(floats.FindValue(c.name), c.asFloat);
    }
}

TEST(SimpleStore, WholeNumbersMustBeWholeAndAreReportedWithTheirElement)
{
    XmlDocument good;
    // FAR lies beyond 32-bit int range and still comes back whole in a long.
    good.Parse(R"(<InputStore><Data Name="MIC" Value="1"/><Data Name="FAR" Value="-4000000000"/></InputStore>)");
    const SimpleStore<long> store(good.RootElement());
    EXPECT_EQ(store.FindValue("FAR"), -4000000000L);

    // Each bad text replaces the second Data's value: trailing letters, empty, a fraction, a
    // leading space, and a number past long's range.
    const char* bad[] = {"12abc", "", "1.5", " 3", "99999999999999999999"};
    for (const char* value : bad) {
        SCOPED_TRACE(value);
        XmlDocument document;
        document.Parse((std::string(R"(<InputStore><Data Name="MIC" Value="1"/><Data Name="LINE" Value=")") + value +
                        R"("/></InputStore>)")
                           .c_str());
        ExpectXmlError([&document] { SimpleStore<long> broken(document.RootElement()); },
                       "Element = Data Attribute = Value");
    }
}

TEST(SimpleStore, EveryDataNeedsANameAndAValue)
{
    struct Case {
        const char* xml;
        const char* missing;
    };
    // Each case leaves out one attribute, and the error names that attribute.
    const Case cases[] = {{R"(<PresetStore><Data Name="LARGO"/></PresetStore>)", "Value"},
                          {R"(<PresetStore><Data Value="50"/></PresetStore>)", "Name"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        XmlDocument document;
        document.Parse(c.xml);
        ExpectXmlError([&document] { SimpleStore<int> store(document.RootElement()); },
                       std::string("Element = Data Attribute = ") + c.missing);
    }
}

TEST(SimpleStore, AnElementWithoutDataIsAnEmptyStore)
{
    XmlDocument document;
    // The only child is named Other, not Data, so it is skipped and the store stays empty.
    document.Parse(R"(<PresetStore><Other Name="x" Value="1"/></PresetStore>)");
    const SimpleStore<float> store(document.RootElement());
    EXPECT_TRUE(store.GetEntries().empty());
    EXPECT_EQ(store.FindValue("x"), 0.0f);
    EXPECT_EQ(store.FindName(0.0f), "");
}
