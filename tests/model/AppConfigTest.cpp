/*
 * Tests AppConfig: the default of every field, and the note queries it answers once its NoteTable
 * is built from a NoteStore. It also checks the single listener told of each new top frequency,
 * and the instance accessor reporting a dead reference once exit has destroyed the instance.
 */
#include "model/AppConfig.h"

#include "framework/xml/XmlDocument.h"
#include "model/NoteStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

TEST(AppConfig, StartsWithTheDefaultsOfEveryField)
{
    const AppConfig config;
    EXPECT_EQ(config.MaxFrequency, 2700);
    EXPECT_TRUE(config.NoteTable.GetEntries().empty());
    EXPECT_EQ(config.Frequency, 440.0f);
    EXPECT_EQ(config.Bpm, 114);
    EXPECT_EQ(config.BeatsPerBar, 4);
    EXPECT_EQ(config.Transpose, 0);
    EXPECT_EQ(config.Threshold, 5);
    EXPECT_EQ(config.LevelOffsetDb, 20);
    EXPECT_EQ(config.LevelRangeDb, 100);
    EXPECT_EQ(config.TunerUpdatePeriod, 0.05f);
    EXPECT_EQ(config.TitleUpdatePeriod, 0.25f);
    EXPECT_EQ(config.MetronomeUpdatePeriod, 0.05f);
    EXPECT_EQ(config.Version, "4.0.810");
}

TEST(AppConfig, AnswersTheNoteQueriesFromItsTable)
{
    XmlDocument document;
    document.Parse(R"(<NoteStore><Note Name="A4" Frequency="440"/><Note Name="A#4" Frequency="466.16"/></NoteStore>)");
    AppConfig config;
    // With the table still empty, any frequency gives an empty name.
    EXPECT_EQ(config.GetNoteName(440.0f), "");
    config.NoteTable.Build(NoteStore(document.RootElement()));
    // 450 is nearer 440 than 466.16, so the name is A4. At 460 the nearest is A#4, whose label is
    // A#.
    EXPECT_EQ(config.GetNoteName(450.0f), "A4");
    EXPECT_EQ(config.GetNoteLabel(460.0f), "A#");
    EXPECT_EQ(config.GetNextFrequency(441.0f), 466.16f);
    EXPECT_EQ(config.GetPreviousFrequency(466.0f), 440.0f);
}

TEST(AppConfig, TellsTheOneListenerTheNewTopFrequency)
{
    AppConfig config;
    config.SetMaxFrequency(100);  // no listener yet: only stored
    EXPECT_EQ(config.MaxFrequency, 100);

    std::vector<int> first, second;
    config.SetMaxFrequencyListener([&first](int hertz) { first.push_back(hertz); });
    config.SetMaxFrequencyListener([&second](int hertz) { second.push_back(hertz); });
    for (const int hertz : {2700, 5512, 0}) {
        config.SetMaxFrequency(hertz);
        EXPECT_EQ(config.MaxFrequency, hertz);
        EXPECT_EQ(second.back(), hertz);
    }
    EXPECT_TRUE(first.empty());  // replaced, not appended
}

namespace {

// Runs after the instance was destroyed at exit: it was registered before the instance was made.
void ReadAfterExitBegan()
{
    try {
        // The accessor is expected to throw logic_error "Dead Reference Detected". _Exit returns 0
        // on that, 2 on another message and 3 if nothing was thrown, skipping any further exit
        // handlers.
        AppConfigInstance();
    } catch (const std::logic_error& e) {
        std::_Exit(std::string(e.what()) == "Dead Reference Detected" ? 0 : 2);
    }
    std::_Exit(3);
}

} // namespace

TEST(AppConfig, ReadingTheInstanceAfterExitBeganIsADeadReference)
{
    // The threadsafe style re-runs the test binary in the child, so the handler and the instance
    // are made fresh there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The handler is registered before the first access makes the instance, so it runs after the
    // instance is gone. The child must exit with 0.
    EXPECT_EXIT(
        {
            std::atexit(&ReadAfterExitBegan);
            AppConfigInstance().Bpm = 120;
            std::exit(1);
        },
        testing::ExitedWithCode(0), "");
}
