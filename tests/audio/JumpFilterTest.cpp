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
    const Case cases[] = {
        {"the first estimate becomes the anchor", {440}, {440}},
        {"small steps pass unchanged", {440, 441, 442}, {440, 441, 442}},
        {"a single outlier is rejected", {440, 440, 440, 440, 880, 440}, {440, 440, 440, 440, 440, 440}},
        {"five in a row move the anchor",
         {440, 440, 440, 440, 880, 880, 880, 880, 880, 881},
         {440, 440, 440, 440, 440, 440, 440, 440, 880, 881}},
        {"exactly 25 from the anchor is a jump", {440, 400, 465}, {440, 440, 440}},
        {"a kept value exactly 25 away does not block", {440, 465}, {440, 465}},
        {"within 25 of the anchor passes even while others disagree",
         {440, 880, 880, 450, 880}, {440, 440, 440, 450, 440}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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
        {"steps within 25 Hz leave it", {440, 441, 464}, {true, false, false}},
        {"a rejected estimate leaves it", {440, 440, 880, 440}, {true, false, false, false}},
        {"the fifth agreeing estimate moves it",
         {440, 880, 880, 880, 880, 880, 881},
         {true, false, false, false, false, true, false}},
        {"exactly 25 Hz counts as a jump", {440, 465}, {true, true}},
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
