/*
 * Checks ReadFontElement, which builds a font from a Font element. Family, Size and Style are
 * taken as written, and Conversion selects the font's size unit. When any of the three required
 * attributes is missing, it throws XMLLoadSaveException after logging one message.
 */
#include "framework/FontElement.h"

#include "framework/xml/FontStyle.h"
#include "framework/xml/XMLLoadSave.h"
#include "framework/xml/XmlDocument.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

TEST(ReadFontElement, ReadsFamilySizeStyleAndConversion)
{
    using Font = GdiplusGfxLayer::Font;
    struct Case {
        const char* xml;
        int conversion;
    };
    // Point maps to Pixels, and a missing Conversion falls back to PercentOfHeight, the same as
    // Height.
    const Case cases[] = {
        {R"(<Font Family="DejaVu Sans" Size="12.5" Style="Bold" Conversion="Point"/>)", Font::Pixels},
        {R"(<Font Family="DejaVu Sans" Size="12.5" Style="Bold" Conversion="Width"/>)", Font::PercentOfWidth},
        {R"(<Font Family="DejaVu Sans" Size="12.5" Style="Bold" Conversion="Height"/>)", Font::PercentOfHeight},
        {R"(<Font Family="DejaVu Sans" Size="12.5" Style="Bold"/>)", Font::PercentOfHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        XmlDocument document;
        document.Parse(c.xml);
        const boost::shared_ptr<Font> font = ReadFontElement(document.RootElement());
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetFamily(), "DejaVu Sans");
        EXPECT_EQ(font->GetSize(), 12.5f);
        EXPECT_EQ(font->GetStyle(), FontStyleBold);
        EXPECT_EQ(font->GetConversion(), c.conversion);
        // The element names no font to be relative to, so none is set.
        EXPECT_EQ(font->GetRelativeTo(), nullptr);
    }
}

TEST(ReadFontElement, EachOfTheThreeRequiredAttributesIsReportedWhenMissing)
{
    const char* documents[] = {R"(<Font Size="12" Style="Bold"/>)", R"(<Font Family="DejaVu Sans" Style="Bold"/>)",
                               R"(<Font Family="DejaVu Sans" Size="12"/>)"};
    for (const char* xml : documents) {
        SCOPED_TRACE(xml);
        XmlDocument document;
        document.Parse(xml);
        LogCapture log;
        EXPECT_THROW(ReadFontElement(document.RootElement()), XMLLoadSave::XMLLoadSaveException);
        // Exactly one message is logged per failing document, whichever attribute is absent.
        EXPECT_EQ(log.Messages().size(), 1u);
    }
}
