/*
 * Tests MetronomeConfig as built from MetronomeConfig.xml through LoadConfig. It checks lookups by
 * name and by value in the accent and preset stores, and the order in which each store and the
 * sample names are iterated. It also checks that a missing store element stops construction, and
 * that a preset without a Value stops it too, with an XML error that names the element and the
 * attribute.
 */
#include "app/MetronomeConfig.h"

#include "tests/support/ConfigFixture.h"
#include "tests/support/XmlErrors.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kDocument = "MetronomeConfig.xml";

using Entries = std::vector<std::pair<std::string, int>>;

} // namespace

TEST(MetronomeConfig, AnswersAccentAndPresetLookupsByFirstExactMatch)
{
    XMLLoadSave loader;
    const MetronomeConfig config(LoadConfig(loader, kDocument));
    EXPECT_EQ(config.GetAccentName(4), "ACCENT: 4");
    // Lookups are exact and case-sensitive: "FOUR" gives 4, while "accent: 4" matches nothing and
    // gives 0.
    EXPECT_EQ(config.GetAccentValue("FOUR"), 4);
    EXPECT_EQ(config.GetAccentValue("accent: 4"), 0);
    // A value no accent holds gives an empty name.
    EXPECT_EQ(config.GetAccentName(7), "");
    // ALLEGRO and FAST both hold 140, and the first in document order is the one returned.
    EXPECT_EQ(config.GetPresetName(140), "ALLEGRO");
    EXPECT_EQ(config.GetPresetValue("ANDANTE"), 90);
    // 114 falls between ANDANTE (90) and ALLEGRO (140) and matches no preset, so the name is
    // empty.
    EXPECT_EQ(config.GetPresetName(114), "");
    EXPECT_EQ(config.GetPresetValue("ACCENT: 4"), 0);  // the stores are apart

    AudioEntry tone;
    EXPECT_TRUE(config.GetSamples().FindEntry("TONE", tone));
}

TEST(MetronomeConfig, IteratesEachStoreInDocumentOrder)
{
    XMLLoadSave loader;
    const MetronomeConfig config(LoadConfig(loader, kDocument));
    Entries accents, presets;
    std::vector<std::string> sounds;
    config.ForEachAccent([&accents](const std::string& name, int value) { accents.emplace_back(name, value); });
    config.ForEachPreset([&presets](const std::string& name, int value) { presets.emplace_back(name, value); });
    config.ForEachSampleName([&sounds](const std::string& name) { sounds.push_back(name); });
    // "ACCENT: 4" and "FOUR" share 4, which is why GetAccentName(4) above gives the earlier
    // "ACCENT: 4".
    EXPECT_EQ(accents, (Entries{{"ACCENT: 3", 3}, {"ACCENT: 4", 4}, {"FOUR", 4}}));
    EXPECT_EQ(presets, (Entries{{"LARGO", 50}, {"ANDANTE", 90}, {"ALLEGRO", 140}, {"FAST", 140}}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"CLICK", "SAMPLE", "TONE"}));
}

TEST(MetronomeConfig, EveryStoreElementIsRequired)
{
    ExpectEveryStoreRequired<MetronomeConfig>(kDocument, {"AudioSamples", "PresetStore", "AccentStore"});
}

TEST(MetronomeConfig, APresetWithoutValueStopsTheConstruction)
{
    XMLLoadSave loader;
    TiXmlElement* config = LoadConfig(loader, kDocument);
    ASSERT_NE(config, nullptr);
    // Removes the Value attribute from the first preset only, leaving the rest of the document
    // valid.
    config->FirstChildElement("PresetStore")->FirstChildElement("Data")->RemoveAttribute("Value");
    ExpectXmlError([config] { MetronomeConfig broken(config); }, "Element = Data Attribute = Value");
}
