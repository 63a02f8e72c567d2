/*
 * Tests JumpFilter on pitch estimates. Estimates within 80 cents of the anchor pass unchanged, and
 * larger jumps return the anchor instead. The anchor moves on the fifth consecutive estimate that
 * agrees within 80 cents, and Jumped reports exactly the estimates that moved it. A last test
 * checks that Filter allocates nothing.
 */
#include "audio/JumpFilter.h"

#include "tests/audio/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

TEST(JumpFilter, HoldsTheOldValueUntilFiveAgree)
{
    struct Case {
        const char* name;
        std::vector<float> inputs;
        std::vector<float> outputs;
    };
    // 80 cents above 440 Hz is 460.62 Hz.
    const Case cases[] = {
        {"the first estimate becomes the anchor", {440}, {440}},
        {"small steps pass unchanged", {440, 441, 442}, {440, 441, 442}},
        {"a single outlier is rejected", {440, 440, 440, 440, 880, 440}, {440, 440, 440, 440, 440, 440}},
        {"five in a row move the anchor",
         {440, 440, 440, 440, 880, 880, 880, 880, 880, 881},
         {440, 440, 440, 440, 440, 440, 440, 440, 880, 881}},
        {"79 cents from the anchor passes", {440, 460.3f}, {440, 460.3f}},
        {"81 cents from the anchor is a jump", {440, 460.9f}, {440, 440}},
        {"a kept value within 80 cents of the new one does not block",
         {440, 880, 880, 880, 900, 880}, {440, 440, 440, 440, 440, 880}},
        {"within 80 cents of the anchor passes even while others disagree",
         {440, 880, 880, 450, 880}, {440, 440, 440, 450, 440}},
        // A fixed 25 Hz was several semitones at the bottom and a fraction of one at the top.
        {"a semitone at the bottom is a jump", {41.2f, 43.65f}, {41.2f, 41.2f}},
        {"a violin's vibrato of 35 cents either way at the top passes",
         {2000, 2041, 1960, 2041, 1960}, {2000, 2041, 1960, 2041, 1960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh filter for each case keeps anchors from carrying over between cases.
        JumpFilter filter;
        for (std::size_t i = 0; i < c.inputs.size(); ++i)
            EXPECT_EQ(filter.Filter(c.inputs[i]), c.outputs[i]) << "estimate " << i;
    }
}

TEST(JumpFilter, SaysWhenItMovedTheAnchor)
{
    struct Case {
        const char* name;
        std::vector<float> inputs;
        std::vector<bool> jumped;
    };
    const Case cases[] = {
        {"the first estimate moves the anchor from nothing", {440}, {true}},
        {"steps within 80 cents leave it", {440, 441, 459}, {true, false, false}},
        {"a rejected estimate leaves it", {440, 440, 880, 440}, {true, false, false, false}},
        {"the fifth agreeing estimate moves it",
         {440, 880, 880, 880, 880, 880, 881},
         {true, false, false, false, false, true, false}},
        {"five agreeing a semitone up at the bottom move it",
         {41.2f, 43.65f, 43.65f, 43.65f, 43.65f, 43.65f},
         {true, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JumpFilter filter;
        for (std::size_t i = 0; i < c.inputs.size(); ++i) {
            filter.Filter(c.inputs[i]);
            EXPECT_EQ(filter.Jumped(), c.jumped[i]) << "estimate " << i;
        }
    }
}

TEST(JumpFilter, FilterAllocatesNothing)
{
    JumpFilter filter;
    StartCountingAllocations();
    for (int i = 0; i < 1000; ++i)
        filter.Filter((i / 20) % 2 ? 660.0f : 440.0f);
    EXPECT_EQ(StopCountingAllocations(), 0);
}
