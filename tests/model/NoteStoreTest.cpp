/*
 * Tests NoteStore, which reads the Note elements under a root and keys them by name. Also tests
 * how Note reads its Name and Frequency attributes when both are optional.
 */
#include "model/NoteStore.h"

#include "framework/xml/XmlDocument.h"
#include "tests/support/XmlErrors.h"

#include <string>

#include <gtest/gtest.h>

TEST(NoteStore, KeepsTheFirstNoteOfANameInNameOrder)
{
    XmlDocument document;
    document.Parse(R"(<NoteStore>
        <Note Name="A4" Frequency="440"/><Note Name="E2" Frequency="82.41"/><Note Name="A4" Frequency="442"/>
    </NoteStore>)");
    // The second A4 (442) is dropped and names sort so A4 precedes E2. Lookup by name is
    // case-sensitive, so "a4" finds nothing.
    const NoteStore store(document.RootElement());
    ASSERT_EQ(store.GetNotes().size(), 2u);
    EXPECT_EQ(store.GetNotes().begin()->first, "A4");
    ASSERT_NE(store.Find("A4"), nullptr);
    EXPECT_EQ(store.Find("A4")->Frequency, 440.0f);
    EXPECT_EQ(store.Find("E2")->Frequency, 82.41f);
    EXPECT_EQ(store.Find("a4"), nullptr);
}

TEST(NoteStore, BothAttributesOfAStoredNoteAreRequired)
{
    struct Case {
        const char* xml;
        const char* missing;
    };
    const Case cases[] = {{R"(<NoteStore><Note Name="A4"/></NoteStore>)", "Frequency"},
                          {R"(<NoteStore><Note Frequency="440"/></NoteStore>)", "Name"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        XmlDocument document;
        document.Parse(c.xml);
        // A stored note with either attribute missing raises an XML error naming the element and
        // the missing attribute.
        ExpectXmlError([&document] { NoteStore store(document.RootElement()); },
                       std::string("Element = Note Attribute = ") + c.missing);
    }
}

TEST(Note, OptionalAttributesLeaveEmptyNameAndZeroFrequency)
{
    XmlDocument document;
    document.Parse(R"(<Style><Note Name="A4"/><Note Frequency="x"/></Style>)");
    // false makes both attributes optional. A missing Name reads as empty and a missing Frequency
    // as 0.
    const Note named(document.RootElement()->FirstChildElement(), false);
    EXPECT_EQ(named.Name, "A4");
    EXPECT_EQ(named.Frequency, 0.0f);
    const Note unnamed(document.RootElement()->FirstChildElement()->NextSiblingElement(), false);
    EXPECT_EQ(unnamed.Name, "");
    EXPECT_EQ(unnamed.Frequency, 0.0f);  // atof of a text without digits
}
