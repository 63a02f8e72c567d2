/*
 * Checks how SpectrumSource turns an analysis window into display bins, using the shared
 * AnalysisEngine and AppConfig singletons. A source refreshes only when the engine has counted a
 * new analysis since its last update, so each test calls CountAnAnalysis before an Update that
 * should read its window. The number of bins follows AppConfig's top frequency. Each value is the
 * window value divided by a hundred and capped at one.
 */
#include "audio/SpectrumSource.h"

#include "audio/AnalysisEngine.h"
#include "model/AppConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Counts one more analysis in the engine, so the feed refreshes at its next update.
void CountAnAnalysis()
{
    std::vector<float> quiet(2048, 0.0f);
    AnalysisEngineInstance().Analyse(quiet);
}

class SpectrumSourceTest : public ::testing::Test {
protected:
    // AppConfig is one shared instance, so each test puts the top frequency back to 2700; the
    // later tests expect its 502 bins.
    void TearDown() override { AppConfigInstance().MaxFrequency = 2700; }
};

} // namespace

TEST_F(SpectrumSourceTest, HasOneBinPerAnalysisBinBelowTheTopFrequency)
{
    struct Case {
        int topFrequency;
        std::size_t bins;
    };
    // The counts fit topFrequency × 2048 / 11025 taken to a whole bin: 2700 gives 501.6 and so
    // 502, 5512 gives 1023.9 and so 1024. A top frequency of zero gives no bins at all.
    const Case cases[] = {{2700, 502}, {5512, 1024}, {11025, 2048}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topFrequency);
        AppConfigInstance().MaxFrequency = c.topFrequency;
        // Each source is built after the setting changes, so it reads the new top frequency when
        // it is constructed.
        SpectrumSource source;
        EXPECT_EQ(source.Update(std::vector<float>(2048, 0.0f)).size(), c.bins);
    }
}

TEST_F(SpectrumSourceTest, ScalesByAHundredAndCapsAtOne)
{
    struct Case {
        float in;
        float out;
    };
    // Only values above one are capped, so -30 comes out as -0.3 with nothing holding it at zero.
    const Case cases[] = {{50.0f, 0.5f}, {250.0f, 1.0f}, {100.0f, 1.0f}, {-30.0f, -0.3f}, {0.0f, 0.0f}};
    SpectrumSource source;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        CountAnAnalysis();
        const std::vector<float>& values = source.Update(std::vector<float>(2048, c.in));
        ASSERT_EQ(values.size(), 502u);
        EXPECT_FLOAT_EQ(values.front(), c.out);
        EXPECT_FLOAT_EQ(values.back(), c.out);
    }
    CountAnAnalysis();
    // NaN passes the cap untouched, and index 7 shows that no bin turns it into a number.
    EXPECT_TRUE(std::isnan(source.Update(std::vector<float>(2048, std::numeric_limits<float>::quiet_NaN()))[7]));
}

TEST_F(SpectrumSourceTest, RefreshesOnlyAfterANewAnalysis)
{
    SpectrumSource source;
    CountAnAnalysis();
    source.Update(std::vector<float>(2048, 50.0f));

    // No analysis in between: the window is not read.
    EXPECT_FLOAT_EQ(source.Update(std::vector<float>(2048, 20.0f))[0], 0.5f);

    // A window no longer than the bins is not read either, but the analysis is counted as seen.
    CountAnAnalysis();
    EXPECT_FLOAT_EQ(source.Update(std::vector<float>(502, 20.0f))[0], 0.5f);
    // The short window used up the new analysis, so this full window is ignored as well.
    EXPECT_FLOAT_EQ(source.Update(std::vector<float>(2048, 20.0f))[0], 0.5f);

    CountAnAnalysis();
    EXPECT_FLOAT_EQ(source.Update(std::vector<float>(2048, 20.0f))[0], 0.2f);
}

TEST_F(SpectrumSourceTest, FollowsTheTopFrequencyThroughTheSettingsListener)
{
    SpectrumSource source;
    // The setter is called after the source exists, so the new top frequency has to reach it
    // through the settings listener.
    AppConfigInstance().SetMaxFrequency(5512);
    CountAnAnalysis();
    EXPECT_EQ(source.Update(std::vector<float>(2048, 50.0f)).size(), 1024u);
    AppConfigInstance().SetMaxFrequency(1000);
    // The bin count changes without a new analysis: resizing does not wait for a refresh.
    EXPECT_EQ(source.Update(std::vector<float>(2048, 50.0f)).size(), 186u);
}
