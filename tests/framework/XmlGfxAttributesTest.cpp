/*
 * Tests the XML graphics-attribute readers: ParseColor on comma-separated text, and
 * XMLLoadSave::GetAttribute reading shared colours and fonts from a parsed element. The fixture
 * parses each snippet into a document it owns, so the returned root stays valid for the whole
 * test. A required attribute that is missing or malformed must throw, and LogCapture takes what
 * those reads log. The font test also sets the main-window size query, which relative font sizes
 * resolve against.
 */
#include "framework/XmlGfxAttributes.h"

#include "platform/MainWindow.h"
#include "tests/support/LogCapture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

using Color = GdiplusGfxLayer::Color;
using Font = GdiplusGfxLayer::Font;

class XmlGfxAttributesTest : public testing::Test {
protected:
    TiXmlElement* Parse(const char* xml)
    {
        document.Parse(xml);
        // A parse error fails the test but does not stop it.
        EXPECT_FALSE(document.Error()) << document.ErrorDesc();
        return document.RootElement();
    }

    TiXmlDocument document;
    XMLLoadSave loader;
};

} // namespace

TEST(ParseColor, ReadsRedGreenBlueThenAlpha)
{
    // The text order is red, green, blue, alpha, while Color's constructor takes alpha first, so
    // "255,0,0,128" expects Color(128, 255, 0, 0). Every case starts from 9,9,9,9, which a failed
    // parse must leave untouched.
    struct Case {
        const char* text;
        bool parsed;
        Color expected;
    } cases[] = {
        {"255,0,0,128", true, Color(128, 255, 0, 0)},
        {"1,2,3,4", true, Color(4, 1, 2, 3)},
        {"1,,2,3,,4,", true, Color(4, 1, 2, 3)},  // empty fields are skipped
        {" 10, 20 ,30,40", true, Color(40, 10, 20, 30)},
        {"1,2,3", false, Color(9, 9, 9, 9)},
        {"1,2,3,4,5", false, Color(9, 9, 9, 9)},
        {"", false, Color(9, 9, 9, 9)},
        {"red,green,blue,alpha", true, Color(0, 0, 0, 0)},  // atoi of words is 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Color colour(9, 9, 9, 9);
        EXPECT_EQ(ParseColor(c.text, colour), c.parsed);
        EXPECT_EQ(colour, c.expected);
    }
}

TEST_F(XmlGfxAttributesTest, ColourAttributesReplaceTheSharedColour)
{
    TiXmlElement* element = Parse(R"(<Panel Back="0,0,255,255" Bad="1,2"/>)");
    auto colour = boost::make_shared<Color>(1, 1, 1, 1);
    // before keeps the old object, so a read must point colour at a new Color rather than write
    // into the shared one, which stays 1,1,1,1.
    const auto before = colour;
    EXPECT_TRUE(loader.GetAttribute(colour, element, "Back", true));
    EXPECT_EQ(*colour, Color(255, 0, 0, 255));
    EXPECT_EQ(*before, Color(1, 1, 1, 1));
    // When the attribute is not required, a malformed value returns false and leaves the pointer
    // unchanged.
    EXPECT_FALSE(loader.GetAttribute(colour, element, "Bad", false));
    EXPECT_EQ(*colour, Color(255, 0, 0, 255));
    LogCapture log;
    EXPECT_THROW(loader.GetAttribute(colour, element, "Bad", true), XMLLoadSave::XMLLoadSaveException);
    EXPECT_THROW(loader.GetAttribute(colour, element, "Missing", true), XMLLoadSave::XMLLoadSaveException);
}

TEST_F(XmlGfxAttributesTest, FontsAreReadFromAChildElement)
{
    TiXmlElement* element = Parse(R"(<Text>
        <Font Family="DejaVu Sans" Size="12" Style="Bold" Conversion="Point"/>
        <Wide Family="DejaVu Sans" Size="10" Style="Italic" Conversion="Width"/>
        <Tall Family="DejaVu Sans" Size="4" Style="Regular"/>
        <Broken Family="DejaVu Sans" Style="Regular"/>
    </Text>)");
    // The window answers 300 by 500. Wide's Width conversion gives 10% of 300 = 30 pixels. Tall
    // has no Conversion and is read as percent of height, 4% of 500 = 20.
    SetMainWindowSizeQuery([] { return std::optional<ClientSize>(ClientSize{300, 500}); });
    boost::shared_ptr<Font> font;
    EXPECT_TRUE(loader.GetAttribute(font, element, "Font", true));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetFamily(), "DejaVu Sans");
    EXPECT_EQ(font->GetStyle(), FontStyleBold);
    EXPECT_FLOAT_EQ(font->GetPixelSize(), 12);
    EXPECT_TRUE(loader.GetAttribute(font, element, "Wide", true));
    EXPECT_FLOAT_EQ(font->GetPixelSize(), 30);
    EXPECT_EQ(font->GetRelativeTo(), nullptr);
    EXPECT_TRUE(loader.GetAttribute(font, element, "Tall", true));
    EXPECT_EQ(font->GetConversion(), Font::PercentOfHeight);
    EXPECT_FLOAT_EQ(font->GetPixelSize(), 20);
    // With no size query the percentage cannot be resolved, and the size reads back as the raw 4.
    SetMainWindowSizeQuery(nullptr);
    EXPECT_TRUE(loader.GetAttribute(font, element, "Tall", true));
    EXPECT_FLOAT_EQ(font->GetPixelSize(), 4);

    const auto kept = font;
    EXPECT_FALSE(loader.GetAttribute(font, element, "Absent", false));
    // A missing child element that is not required leaves the very same font object in place.
    EXPECT_EQ(font, kept);
    LogCapture log;
    EXPECT_THROW(loader.GetAttribute(font, element, "Absent", true), XMLLoadSave::XMLLoadSaveException);
    // Broken has no Size, so a required read throws.
    EXPECT_THROW(loader.GetAttribute(font, element, "Broken", true), XMLLoadSave::XMLLoadSaveException);
}
