/*
 * Tests how AudioSamples reads sample entries from a fixture XML file. It is built from the root
 * element the loader returns, keeps the sample elements in document order and finds them by name.
 * A missing attribute is logged and thrown as an XML error.
 */
#include "audio/AudioSamples.h"

#include "framework/xml/DocMap.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

// Each test keeps its loader in scope for as long as it uses the element returned here.
TiXmlElement* LoadFixture(XMLLoadSave& loader, const char* name)
{
    return loader.LoadXMLFile(std::string(TUNER_FIXTURES_DIR "/audio/") + name, nullptr, true);
}

} // namespace

TEST(AudioSamples, ListsTheSampleElementsInOrder)
{
    XMLLoadSave loader;
    const AudioSamples samples(LoadFixture(loader, "Samples.xml"));
    ASSERT_EQ(samples.GetEntries().size(), 3u);
    EXPECT_EQ(samples.GetEntries()[1].GetName(), "Wood");
    EXPECT_EQ(samples.GetEntries()[1].GetNormal(), "Sounds/wood.wav");
    EXPECT_EQ(samples.GetEntries()[1].GetAccent(), "Sounds/wood-accent.wav");
}

TEST(AudioSamples, FindEntryTakesTheFirstExactName)
{
    XMLLoadSave loader;
    const AudioSamples samples(LoadFixture(loader, "Samples.xml"));
    AudioEntry found;
    ASSERT_TRUE(samples.FindEntry("Click", found));
    EXPECT_EQ(found.GetNormal(), "Sounds/click.wav");

    // A failed lookup must leave the entry from the last hit as it was, and names must match case
    // for case, so "click" misses.
    AudioEntry untouched;
    ASSERT_TRUE(samples.FindEntry("Wood", untouched));
    EXPECT_FALSE(samples.FindEntry("click", untouched));
    EXPECT_FALSE(samples.FindEntry("Preset", untouched));
    EXPECT_EQ(untouched.GetName(), "Wood");
}

TEST(AudioSamples, MissingAttributeIsReportedAsAnXmlError)
{
    XMLLoadSave loader;
    TiXmlElement* root = LoadFixture(loader, "BadSample.xml");
    ASSERT_NE(root, nullptr);
    LogCapture log;
    EXPECT_THROW(AudioSamples samples(root), XMLLoadSave::XMLLoadSaveException);
    // The single logged message gives the file and the element path down to the Sample that lacks
    // its Accent attribute.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "XML Error: Filename = " TUNER_FIXTURES_DIR
                                 "/audio/BadSample.xml MetronomeConfig -> Sample ->  Element = Sample Attribute = Accent");
}
