/*
 * Tests FaultyDocumentLog in two ways. The static DocumentNamedBy is fed a table of message
 * shapes, and it must return the document path each one names, or an empty string. A live instance
 * is kept in scope while XMLLoadSave really fails, first on a missing file and then on a bad
 * attribute. During that time it must record the full path of the file at fault. Every message
 * must still reach the log sink that was installed before it.
 */
#include "app/FaultyDocumentLog.h"

#include "framework/xml/LogMessage.h"
#include "framework/xml/DocMap.h"
#include "framework/xml/XMLLoadSave.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(FaultyDocumentLog, FindsTheDocumentInEachMessageThatNamesOne)
{
    struct Case {
        std::string message;
        std::string document;
    };
    // Paths that hold spaces stay whole; "(none)", a message naming no file and an empty message
    // all give an empty string.
    const std::vector<Case> cases = {
        {"DocMap::GetDocument - failed to find XML file /opt/my tuner/XML/Tuner.xml", "/opt/my tuner/XML/Tuner.xml"},
        {"DocMap::GetDocument - failed to load XML file /a/b.xml", "/a/b.xml"},
        {"XML/Main/MessageBox.xml is malformed or missing", "XML/Main/MessageBox.xml"},
        {"XML Error: Filename = /x/Tuner.xml Tuner -> TunerApp ->  Element = TunerApp Attribute = Type",
         "/x/Tuner.xml"},
        {"XML Error: Filename = (none) Element = (none) Attribute = Type", ""},
        {"Warning: GetXMLObject: Failed to find object named Move", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(FaultyDocumentLog::DocumentNamedBy(c.message), c.document);
    }
}

// The framework's own messages, not copies of them: a faulty attribute in a real file.
TEST(FaultyDocumentLog, RemembersTheFileOfARealXmlErrorAndPassesMessagesOn)
{
    unsetenv("QUORIL_EDIT_XML");
    // Makes the fixture folder the application root, so relative names such as "Missing.xml"
    // resolve to full paths under it.
    DllDocMapInstance().SetApplicationRoot(TUNER_FIXTURES_DIR "/app");
    std::vector<std::string> passedOn;
    // SetLogSink hands back the sink it replaces, which is put back at the end; the capturing sink
    // counts what FaultyDocumentLog passes on.
    const LogSink previous = SetLogSink([&](const std::string& text) { passedOn.push_back(text); });
    {
        FaultyDocumentLog faulty;
        XMLLoadSave loader;
        // The recorded document is the full path under the application root, not the bare name
        // given to LoadXMLFile.
        EXPECT_EQ(loader.LoadXMLFile("Missing.xml", nullptr, false), nullptr);
        EXPECT_EQ(faulty.GetDocument(), TUNER_FIXTURES_DIR "/app/Missing.xml");

        TiXmlElement* root = loader.LoadXMLFile("BadAttribute.xml", nullptr, false);
        ASSERT_NE(root, nullptr);
        TiXmlElement* label = root->FirstChildElement("TunerApp")->FirstChildElement("Label");
        std::string text;
        // Asking for the required Text attribute of this label throws, and the framework's error
        // message names the file.
        EXPECT_THROW(loader.GetAttribute(text, label, "Text", true), XMLLoadSave::XMLLoadSaveException);
        EXPECT_EQ(faulty.GetDocument(), TUNER_FIXTURES_DIR "/app/BadAttribute.xml");
    }
    // Checked after faulty is gone: one message per fault, two in all, still reached the earlier
    // sink.
    EXPECT_EQ(passedOn.size(), 2u);
    SetLogSink(previous);
}

} // namespace
