/*
 * Checks AppConfig's audio defaults and how SetMaxFrequency stores a frequency and passes the one
 * registered listener a bin count. The count is hertz × 2048 / 11025, rounded: 2700 Hz gives
 * 5529600 / 11025 = 501.55, so 502 bins.
 */
#include "app/AppConfig.h"

#include <gtest/gtest.h>

#include <vector>

TEST(AppConfig, StartsWithTheAudioDefaults)
{
    const AppConfig config;
    EXPECT_EQ(config.MaxFrequency, 2700);
    EXPECT_EQ(config.Threshold, 5);
    EXPECT_EQ(config.LevelOffsetDb, 20);
    EXPECT_EQ(config.LevelRangeDb, 100);
}

TEST(AppConfig, TellsTheOneListenerTheBinCountBelowTheTopFrequency)
{
    struct Case {
        int hertz;
        int bins;  // hertz x 2048 / 11025, rounded
    };
    const Case cases[] = {{2700, 502}, {5512, 1024}, {0, 0}, {1000, 186}};

    AppConfig config;
    config.SetMaxFrequency(100);  // no listener yet: only stored
    EXPECT_EQ(config.MaxFrequency, 100);

    std::vector<int> first, second;
    config.SetMaxFrequencyListener([&first](int n) { first.push_back(n); });
    config.SetMaxFrequencyListener([&second](int n) { second.push_back(n); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hertz);
        config.SetMaxFrequency(c.hertz);
        EXPECT_EQ(config.MaxFrequency, c.hertz);
        // 5512 Hz is half of 11025 and maps to 1024, half of 2048; 0 Hz maps to 0 bins.
        EXPECT_EQ(second.back(), c.bins);
    }
    EXPECT_TRUE(first.empty());  // replaced, not appended
}
