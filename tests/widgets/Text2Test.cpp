/*
 * Tests Text2, a label with a maximum width. Its labels come from WrappedLabels.xml and are drawn
 * through a GdiplusGfxLayer onto a Cairo surface. Each test builds a label from a named element,
 * sizes or resizes it, draws it, and reads the inked rows back through InkOf. Sizes are checked
 * against the font's own MeasureRange or MeasureString results.
 */
#include "framework/widgets/Text2.h"

#include "framework/GdiplusGfxLayer.h"
#include "framework/xml/XMLLoadSave.h"
#include "platform/CairoCanvas.h"
#include "platform/Surface.h"
#include "tests/widgets/DocumentFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

using Orv::Text;
using Orv::Text2;
using widget_document::Ink;

constexpr int kCanvasWidth = 200;
constexpr int kCanvasHeight = 150;

// The labels of WrappedLabels.xml, drawn into a Cairo surface.
class Text2Test : public widget_document::DocumentTest {
protected:
    Text2Test() : DocumentTest("WrappedLabels.xml") {}

    // This is a template, so the same fixture can also build a plain Text to compare against.
    template <class T>
    std::unique_ptr<T> Make(const std::string& name)
    {
        return std::make_unique<T>(Element(name));
    }

    Ink InkOf() const { return widget_document::InkOf(surface); }

    // Surface comes before canvas and canvas before layer, so each member is built from one that
    // already exists.
    Surface surface{kCanvasWidth, kCanvasHeight};
    CairoCanvas canvas{surface};
    GdiplusGfxLayer layer{canvas, kCanvasWidth, kCanvasHeight};
};

TEST_F(Text2Test, ReadsTheMaximumWidthAndTakesTheRestFromItsDefaultDocument)
{
    EXPECT_EQ(Make<Text2>("Wrapped")->GetMaxWidth(), 100);
    // -1 stands for no maximum width, the value the sizing test also passes to MeasureRange for a
    // single unwrapped line.
    EXPECT_EQ(Make<Text2>("OneLine")->GetMaxWidth(), -1);
    auto defaulted = Make<Text2>("Defaulted");
    EXPECT_EQ(defaulted->GetMaxWidth(), -1);
    EXPECT_EQ(defaulted->GetTextConst(), "From the default");
    ASSERT_TRUE(defaulted->GetFont());
    EXPECT_EQ(defaulted->GetTypeName(), "Orv::Text2");
}

TEST_F(Text2Test, SizingToTextWrapsAtTheMaximumWidthAndDrawsTheBlockCentred)
{
    auto label = Make<Text2>("Wrapped");
    label->SetPosition(10, 0);
    label->SizeToText();
    const GdiplusGfxLayer::Rect line = label->GetFont()->MeasureRange("wrap", -1, -1, -1);
    const GdiplusGfxLayer::Rect block = label->GetFont()->MeasureRange(label->GetTextConst(), -1, -1, 100);
    EXPECT_EQ(label->GetWidth(), 100);
    // The width is the maximum width, not the measured one. The height is the wrapped block's
    // bottom edge plus a 5-pixel margin.
    EXPECT_EQ(label->GetHeight(), block.y + block.height + 5);
    EXPECT_GE(block.height, 2 * line.height);  // the text needs more than one line at 100 pixels

    label->Resize(100, 140);
    ASSERT_TRUE(label->Draw(layer));
    const Ink rows = InkOf();
    ASSERT_FALSE(rows.Empty());
    // The inked rows must span at least the block less one line, which allows for leading above
    // and below the glyphs.
    EXPECT_GE(rows.bottom - rows.top + 1, block.height - line.height);
    // The block's middle is the label's middle, within the glyphs' own leading and descent.
    EXPECT_NEAR(rows.top + rows.bottom, 140, 8);
}

TEST_F(Text2Test, WithoutAMaximumWidthTheLabelTakesItsOneLinePlusFivePixels)
{
    auto label = Make<Text2>("OneLine");
    label->SizeToText();
    const GdiplusGfxLayer::Rect measured = label->GetFont()->MeasureString("One line");
    EXPECT_EQ(label->GetWidth(), measured.x + measured.width + 5);
    EXPECT_EQ(label->GetHeight(), measured.y + measured.height + 5);
}

TEST_F(Text2Test, ALeftAlignedWrappingLabelIsCentredVerticallyWhereAPlainOneStaysAtTheTop)
{
    auto wrapped = Make<Text2>("OneLine");
    wrapped->Resize(200, 120);
    ASSERT_TRUE(wrapped->Draw(layer));
    const Ink centred = InkOf();

    // The plain label draws onto a fresh surface through its own canvas and layer, so InkOf sees
    // only that label's ink.
    surface = Surface(kCanvasWidth, kCanvasHeight);
    CairoCanvas plainCanvas(surface);
    GdiplusGfxLayer plainLayer(plainCanvas, kCanvasWidth, kCanvasHeight);
    auto plain = Make<Text>("Plain");
    plain->Resize(200, 120);
    ASSERT_TRUE(plain->Draw(plainLayer));
    const Ink top = InkOf();

    ASSERT_FALSE(centred.Empty());
    ASSERT_FALSE(top.Empty());
    EXPECT_LT(top.bottom, 30);
    // The ink's top + bottom near 120 puts its middle at row 60, half of the 120-pixel height.
    EXPECT_NEAR(centred.top + centred.bottom, 120, 8);
}

TEST_F(Text2Test, ALabelWithoutAreaStillDrawsAndAnEmptyTextDrawsNothing)
{
    auto label = Make<Text2>("OneLine");
    label->Resize(100, 40);
    label->SetText("");
    EXPECT_TRUE(label->Draw(layer));
    EXPECT_TRUE(InkOf().Empty());

    label->SetText("One line");
    // Unlike Text, a zero-size Text2 still draws and still leaves ink.
    label->Resize(0, 0);
    EXPECT_TRUE(label->Draw(layer));
    EXPECT_FALSE(InkOf().Empty());
}

} // namespace
