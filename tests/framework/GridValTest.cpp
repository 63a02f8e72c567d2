#include "framework/GridVal.h"

#include "framework/xml/XmlDocument.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <sstream>
#include <string>

using Orv::GridVal;

namespace {

std::string Written(const GridVal& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

TEST(GridVal, ReadsTheTextForm)
{
    struct Case {
        const char* text;
        float pixels;
        float fraction;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"10px+0.5", 10, 0.5f},
        {"0.5+10px", 10, 0.5f},
        {"0.25-4px", -4, 0.25f},
        {"-2px", -2, 0},
        {"1", 0, 1},
        {"50%", 0, 50},
        {"2px+3px-1", 5, -1},
        {"5p", 0, 0},
        {"3px+5p", 3, 0},
        {"5x+2px", 0, 5},
        {"1e2px", 0, 100},
        {"--5", 0, 0},
        {"10px+0.5 ", 10, 0.5f},
        // White space before a term or its number is passed over.
        {" 10px +0.5", 10, 0.5f},
        {"10px + 0.5", 10, 0.5f},
        {"\t-\n3px", -3, 0},
        // A number the cursor cannot pass ends the reading.
        {"inf", 0, 0},
        {"2px+inf", 2, 0},
        // A term that would make the sum infinite ends the reading like a malformed number.
        {"340000000000000000000000000000000000000px+340000000000000000000000000000000000000px+0.5", 3.4e38f, 0},
        {"-340000000000000000000000000000000000000-340000000000000000000000000000000000000+3px", 0, -3.4e38f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const GridVal value(std::string(c.text));
        EXPECT_FLOAT_EQ(value.GetPixels(), c.pixels);
        EXPECT_FLOAT_EQ(value.GetFraction(), c.fraction);
    }
}

TEST(GridVal, WritesPixelsThenSignedFraction)
{
    struct Case {
        float pixels;
        float fraction;
        const char* text;
    };
    const Case cases[] = {
        {10, 0.5f, "10px+0.5"}, {3, -0.25f, "3px-0.25"}, {0, 0, "0px+0"},
        {-2.5f, 1, "-2.5px+1"}, {1234567, 0, "1234567px+0"}, {0, 1.5e-5f, "0px+0.000015"},
    };
    const char* oldLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Written(GridVal(c.pixels, c.fraction)), c.text);
    }
    if (oldLocale)
        std::setlocale(LC_NUMERIC, "C");
}

TEST(GridVal, WrittenValuesReadBackToSixDigits)
{
    const GridVal values[] = {{10, 0.5f}, {3, -0.25f}, {-123.456f, 0.333333f}, {0, -1}, {7.5f, 12.25f}};
    for (const GridVal& value : values) {
        SCOPED_TRACE(Written(value));
        const GridVal back(Written(value));
        EXPECT_NEAR(back.GetPixels(), value.GetPixels(), 1e-5 * std::abs(value.GetPixels()) + 1e-6);
        EXPECT_NEAR(back.GetFraction(), value.GetFraction(), 1e-5 * std::abs(value.GetFraction()) + 1e-6);
    }
}

// The writer's exponent form ("1.23457e+06px+0.5") read back as a fraction of 1.23457.
TEST(GridVal, LargeAndSmallValuesReadBackWithoutExponents)
{
    const GridVal values[] = {{1234567, 0.5f},    {-2.5e7f, 1.5e-5f}, {3e38f, -1e-7f},
                              {1e-30f, -4.2e12f}, {-9.87654e-5f, 1e6f}};
    for (const GridVal& value : values) {
        const std::string text = Written(value);
        SCOPED_TRACE(text);
        EXPECT_EQ(text.find('e'), std::string::npos);
        const GridVal back(text);
        EXPECT_NEAR(back.GetPixels(), value.GetPixels(), 1e-5 * std::abs(value.GetPixels()));
        EXPECT_NEAR(back.GetFraction(), value.GetFraction(), 1e-5 * std::abs(value.GetFraction()));
    }
}

TEST(GridVal, ArithmeticWorksFieldByField)
{
    const GridVal a(10, 0.5f);
    const GridVal b(4, 0.25f);
    EXPECT_EQ(a + b, GridVal(14, 0.75f));
    EXPECT_EQ(a - b, GridVal(6, 0.25f));
    GridVal c = a;
    c += b;
    EXPECT_EQ(c, GridVal(14, 0.75f));
    c -= a;
    EXPECT_EQ(c, b);
    EXPECT_FALSE(a == b);
    EXPECT_FLOAT_EQ(a.Resolve(200), 110);
    EXPECT_FLOAT_EQ(GridVal(-3, 0.5f).Resolve(5), -0.5f);
}

TEST(GridVal, ElementFormReadsUnitsAndPercentage)
{
    XmlDocument document("grid.xml");
    document.Parse("<Layout><Good Units=\"4\" Percentage=\"0.5\" /><Bad Units=\"4\" /></Layout>");
    const GridVal good(document.RootElement()->FirstChildElement("Good"));
    EXPECT_EQ(good, GridVal(4, 0.5f));
    EXPECT_FALSE(good.IsLoading());
    EXPECT_EQ(good.GetTypeName(), "");

    LogCapture log;
    EXPECT_THROW(GridVal(document.RootElement()->FirstChildElement("Bad")), XMLLoadSave::XMLLoadSaveException);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0],
              "XML Error: Filename = grid.xml Layout -> Bad ->  Element = Bad Attribute = Percentage");

    const GridVal none(static_cast<TiXmlElement*>(nullptr));
    EXPECT_EQ(none, GridVal(0, 0));
}
