/*
 * Tests ParseCNumber, FormatCNumber and FormatC, which convert between numbers and text in the C
 * format whatever locale is set. Parsing accepts a whole text only and leaves the target untouched
 * on failure. For integer types it also refuses fractions, overflow and a minus sign for unsigned.
 * Formatting gives short text that reads back to the same value.
 */
#include "platform/CNumbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace {

// A locale whose decimal separator is a comma, when the machine has one.
class CommaLocale {
public:
    // Tries the names in turn and keeps the first one setlocale accepts; if none is accepted, the
    // locale stays as it was.
    CommaLocale()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"})
            if (std::setlocale(LC_ALL, name))
                break;
    }
    // Puts the C locale back so that later tests are not affected.
    ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
};

TEST(CNumbers, ParsesWholeTextsOnly)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"0.5", true, 0.5},   {"-12", true, -12}, {"+3", true, 3},     {"1e3", true, 1000},
        {"", false, 0},       {" 1", false, 0},   {"1 ", false, 0},    {"1,5", false, 0},
        {"abc", false, 0},    {"2x", false, 0},   {"+", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // -99 is a marker that any failed parse must leave in place.
        double value = -99;
        EXPECT_EQ(ParseCNumber(c.text, value), c.ok);
        if (c.ok)
            EXPECT_DOUBLE_EQ(value, c.value);
        else
            EXPECT_EQ(value, -99) << "a failed parse leaves the value alone";
    }
}

TEST(CNumbers, IntegerParsingRefusesFractionsOverflowAndUnsignedMinus)
{
    int i = 0;
    EXPECT_TRUE(ParseCNumber("2147483647", i));
    EXPECT_EQ(i, std::numeric_limits<int>::max());
    // 2147483648 is one past int's maximum, so it overflows.
    EXPECT_FALSE(ParseCNumber("2147483648", i));
    EXPECT_FALSE(ParseCNumber("1.5", i));
    unsigned long u = 7;
    EXPECT_FALSE(ParseCNumber("-1", u));
    EXPECT_FALSE(ParseCNumber("ten", u));
    EXPECT_EQ(u, 7u);
    EXPECT_TRUE(ParseCNumber("4000000000", u));
    EXPECT_EQ(u, 4000000000ul);
}

TEST(CNumbers, IgnoresTheUserLocale)
{
    CommaLocale comma;
    double value = 0;
    EXPECT_TRUE(ParseCNumber("0.25", value));
    EXPECT_DOUBLE_EQ(value, 0.25);
    EXPECT_EQ(FormatCNumber(0.5), "0.5");
    EXPECT_EQ(FormatCNumber(0.1f), "0.1");
    EXPECT_EQ(FormatC("%.2f|%d.%d.%d", 2.5, 1, 2, 3), "2.50|1.2.3");
}

TEST(CNumbers, ShortestFormatReadsBackExactly)
{
    // 0.1 and 1/3 have no short exact decimal form, so the text must carry enough digits to give
    // back the same double.
    for (double v : {440.0, 0.1, 1.0 / 3.0, -1e-7, 123456789.125}) {
        double back = 0;
        ASSERT_TRUE(ParseCNumber(FormatCNumber(v), back));
        EXPECT_EQ(back, v);
    }
}

} // namespace
