/*
 * Tests GridVal, a pair of a pixel amount and a fraction of the layout's size. The text form is a
 * run of signed terms: those ending in "px" are summed into pixels and the rest into the fraction.
 * Reading stops at the first term it cannot take and keeps what came before. Writing gives pixels,
 * then a signed fraction, as plain decimals whatever the C numeric locale, and the text reads back
 * within six digits. The element form and ReadAttribute report bad or out-of-range input as XML
 * errors, through the log and an exception.
 */
#include "framework/GridVal.h"

#include "framework/xml/XmlDocument.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <sstream>
#include <string>

using Orv::GridVal;

namespace {

// Gives the text operator<< writes, for comparing and for reading back.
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
    // For example, "2px+3px-1" sums both pixel terms to 5, "50%" keeps 50 as the fraction without
    // scaling it, and "5p" drops the malformed term and everything after it.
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
        // Exponents are part of their numbers.
        {"1e2px", 100, 0},
        {"1.5e2px+10px", 160, 0},
        {"1e2", 0, 100},
        {"1E-1", 0, 0.1f},
        {"2.5E+1px-1e-1", 25, -0.1f},
        {"1e2px+1e2px+1e-2", 200, 0.01f},
        // An 'e' without digits belongs to no number and ends the reading.
        {"1epx", 0, 1},
        {"1e+px+2px", 0, 1},
        {"3px+1e", 3, 1},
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
    // A German locale writes decimal commas through the C library, so switching it on shows that
    // the output keeps decimal points.
    const char* oldLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Written(GridVal(c.pixels, c.fraction)), c.text);
    }
    // setlocale returns null when that locale is not installed, and then nothing was changed.
    if (oldLocale)
        std::setlocale(LC_NUMERIC, "C");
}

TEST(GridVal, WrittenValuesReadBackToSixDigits)
{
    const GridVal values[] = {{10, 0.5f}, {3, -0.25f}, {-123.456f, 0.333333f}, {0, -1}, {7.5f, 12.25f}};
    for (const GridVal& value : values) {
        SCOPED_TRACE(Written(value));
        const GridVal back(Written(value));
        // The added 1e-6 lets values of zero pass, where a purely relative tolerance would be
        // zero.
        EXPECT_NEAR(back.GetPixels(), value.GetPixels(), 1e-5 * std::abs(value.GetPixels()) + 1e-6);
        EXPECT_NEAR(back.GetFraction(), value.GetFraction(), 1e-5 * std::abs(value.GetFraction()) + 1e-6);
    }
}

// Written values stay plain numbers, and read back.
TEST(GridVal, LargeAndSmallValuesReadBackWithoutExponents)
{
    const GridVal values[] = {{1234567, 0.5f},    {-2.5e7f, 1.5e-5f}, {3e38f, -1e-7f},
                              {1e-30f, -4.2e12f}, {-9.87654e-5f, 1e6f}};
    for (const GridVal& value : values) {
        const std::string text = Written(value);
        SCOPED_TRACE(text);
        // No 'e' appears in the text, even for 3e38 or 1e-30.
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
    // Resolve adds the pixels to the fraction times the size: 10 + 0.5 x 200 = 110, and -3 + 0.5 x
    // 5 = -0.5.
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
    // Bad lacks Percentage, so construction throws after logging one line that names the file, the
    // element path and the missing attribute.
    EXPECT_THROW(GridVal(document.RootElement()->FirstChildElement("Bad")), XMLLoadSave::XMLLoadSaveException);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0],
              "XML Error: Filename = grid.xml Layout -> Bad ->  Element = Bad Attribute = Percentage");

    // A null element yields zero rather than an error.
    const GridVal none(static_cast<TiXmlElement*>(nullptr));
    EXPECT_EQ(none, GridVal(0, 0));
}

// "1e30px" and the like were laid out far beyond int or the drawing layer's coordinates, and a
// screen went black with nothing logged; they are reported like any bad attribute.
TEST(GridVal, PlacementsOutOfRangeAreReportedAsXmlErrors)
{
    struct Case {
        const char* text;
        bool reported;
        float pixels;
        float fraction;
    };
    const Case cases[] = {
        {"1048576px", false, 1048576, 0},
        {"-1048576px+1024", false, -1048576, 1024},
        {"1e6px-1e3", false, 1e6f, -1e3f},
        {"1048577px", true, 0, 0},
        {"1e30px", true, 0, 0},
        {"-2e6px", true, 0, 0},
        {"1025", true, 0, 0},
        {"10px-1e5", true, 0, 0},
        {"3e38px+3e38px", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        XmlDocument document("placement.xml");
        document.Parse((std::string("<Layout><Child Width=\"") + c.text + "\"/></Layout>").c_str());
        TiXmlElement* child = document.RootElement()->FirstChildElement("Child");
        LogCapture log;
        GridVal reader;
        GridVal value;
        if (!c.reported) {
            EXPECT_TRUE(GridVal::ReadAttribute(reader, child, "Width", value));
            EXPECT_FLOAT_EQ(value.GetPixels(), c.pixels);
            EXPECT_FLOAT_EQ(value.GetFraction(), c.fraction);
            EXPECT_TRUE(log.Messages().empty());
            continue;
        }
        EXPECT_THROW(GridVal::ReadAttribute(reader, child, "Width", value), XMLLoadSave::XMLLoadSaveException);
        // An out-of-range value logs its own message before the generic XML error, then throws.
        ASSERT_EQ(log.Messages().size(), 2u);
        EXPECT_EQ(log.Messages()[0], std::string("Orv::GridVal - Width \"") + c.text +
                                         "\" is beyond 1048576 pixels or 1024 times the layout's size");
        EXPECT_EQ(log.Messages()[1],
                  "XML Error: Filename = placement.xml Layout -> Child ->  Element = Child Attribute = Width");
    }
}
