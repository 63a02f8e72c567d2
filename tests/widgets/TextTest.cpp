/*
 * Tests Text labels from Labels.xml. It covers reading attributes and filling gaps from the
 * default document, and rejecting elements that lack a required part. It also checks where the ink
 * lands for centred and left alignment, the selected colour, and how a stretchable font follows
 * the height of the window that holds the label. HostWindow marks itself as having its own window,
 * so a label added to it has a window to measure against. The stretch tests resize the window
 * first and the label second, and look at the font after that resize or after the first draw.
 */
#include "framework/widgets/Text.h"

#include "framework/GdiplusGfxLayer.h"
#include "framework/xml/XMLLoadSave.h"
#include "platform/CairoCanvas.h"
#include "platform/Surface.h"
#include "tests/support/LogCapture.h"
#include "tests/widgets/DocumentFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

using Orv::Text;
using widget_document::Ink;

constexpr int kCanvasWidth = 300;
constexpr int kCanvasHeight = 120;

// The labels of Labels.xml, drawn into a Cairo surface.
class TextTest : public widget_document::DocumentTest {
protected:
    TextTest() : DocumentTest("Labels.xml") {}

    // Builds a fresh label from the named element, so no test sees another's changes.
    std::unique_ptr<Text> Make(const std::string& name) { return std::make_unique<Text>(Element(name)); }

    Ink InkOf() const { return widget_document::InkOf(surface); }

    // Surface comes before canvas and canvas before layer, so each member is built from one that
    // already exists.
    Surface surface{kCanvasWidth, kCanvasHeight};
    CairoCanvas canvas{surface};
    GdiplusGfxLayer layer{canvas, kCanvasWidth, kCanvasHeight};
};

// A stand-in for the window that shows a label: the font's reference object.
struct HostWindow : Orv::GuiObject {
    HostWindow(int width, int height) : GuiObject(0, 0)
    {
        // This flag is what lets a label added as a child find this object as its window.
        SetHasOwnWindow(true);
        Resize(width, height);
    }
};

TEST_F(TextTest, ReadsItsAttributesFromXml)
{
    auto label = Make("Centred");
    EXPECT_EQ(label->GetTextConst(), "Tune");
    EXPECT_EQ(label->GetAlignment(), Text::Centered);
    EXPECT_FALSE(label->IsStretchable());
    EXPECT_EQ(label->GetFont()->GetFamily(), "DejaVu Sans");
    EXPECT_EQ(label->GetFont()->GetPixelSize(), 20.0f);
    EXPECT_EQ(label->GetTypeName(), "Orv::Text");
}

TEST_F(TextTest, TheDefaultDocumentCompletesALabelThatNamesOnlyItsText)
{
    auto label = Make("Defaulted");
    EXPECT_EQ(label->GetTextConst(), "From the default");
    ASSERT_TRUE(label->GetFont());
    label->SetPosition(0, 0);
    label->Resize(kCanvasWidth, kCanvasHeight);
    EXPECT_TRUE(label->Draw(layer));
    EXPECT_FALSE(InkOf().Empty());
}

TEST_F(TextTest, AMissingOrUnreadableRequiredPartIsAnXmlError)
{
    // Each name is an element with one required part missing or unreadable. Each one is built in
    // its own iteration, so each must throw on its own.
    for (const char* name : {"NoStretchable", "NoText", "NoFont", "NoColor", "BadColor", "NoSelectedColor"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_THROW(Make(name), XMLLoadSave::XMLLoadSaveException);
    }
}

TEST_F(TextTest, ACentredLabelHasItsInkInTheMiddleOfItsRectangle)
{
    auto label = Make("Centred");
    label->SetPosition(40, 10);
    label->Resize(200, 100);
    ASSERT_TRUE(label->Draw(layer));
    const Ink ink = InkOf();
    ASSERT_FALSE(ink.Empty());
    // The glyphs' own side bearings and descent shift the ink by a few pixels at most.
    EXPECT_NEAR(ink.CentreX2(), 2 * 40 + 200, 6);
    EXPECT_NEAR(ink.CentreY2(), 2 * 10 + 100, 10);
}

TEST_F(TextTest, AnyAlignmentButCenteredInThatCaseIsLeftAndTop)
{
    for (const char* name : {"Left", "LowerCase"}) {
        SCOPED_TRACE(name);
        surface = Surface(kCanvasWidth, kCanvasHeight);
        CairoCanvas freshCanvas(surface);
        GdiplusGfxLayer freshLayer(freshCanvas, kCanvasWidth, kCanvasHeight);
        auto label = Make(name);
        // Both elements read back as Left, so both must draw from the top-left corner of the
        // rectangle.
        EXPECT_EQ(label->GetAlignment(), Text::Left);
        label->SetPosition(40, 10);
        label->Resize(200, 100);
        ASSERT_TRUE(label->Draw(freshLayer));
        const Ink ink = InkOf();
        ASSERT_FALSE(ink.Empty());
        EXPECT_GE(ink.left, 40);
        EXPECT_LE(ink.left, 44);
        EXPECT_GE(ink.top, 10);
        EXPECT_LE(ink.bottom, 10 + 30);  // one 20-pixel line at the top
    }
}

TEST_F(TextTest, TheSelectedColourIsUsedWhileTheLabelIsSelected)
{
    auto label = Make("Left");
    label->Resize(200, 100);
    label->SetForceSelected(true);
    ASSERT_TRUE(label->Draw(layer));
    bool blue = false, red = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            std::uint32_t argb = 0;
            surface.GetPixel(x, y, &argb);
            // Blue means an opaque pixel with a full blue channel. Any red at all in the top-left
            // 100 x 40 would show the normal colour was used.
            blue |= (argb >> 24) == 255 && (argb & 0xFF) == 255;
            red |= ((argb >> 16) & 0xFF) > 0;
        }
    EXPECT_TRUE(blue);
    EXPECT_FALSE(red);
}

TEST_F(TextTest, ALabelWithoutAreaDrawsNothingAndSaysSo)
{
    // A zero width and a zero height each make Draw return false with no ink.
    for (const auto& [width, height] : {std::pair{0, 50}, std::pair{50, 0}}) {
        auto label = Make("Left");
        label->Resize(width, height);
        EXPECT_FALSE(label->Draw(layer));
        EXPECT_TRUE(InkOf().Empty());
    }
}

TEST_F(TextTest, AStretchableFontFollowsTheWindowHeight)
{
    HostWindow window(400, 200);
    auto label = Make("Stretchy");
    window.AddChild(label.get(), false);
    label->Resize(100, 50);
    // In a 200-high window this label's font is 100 pixels. After the window grows to 300 and the
    // label is resized, it is 150.
    EXPECT_FLOAT_EQ(label->GetFont()->GetPixelSize(), 100.0f);

    window.Resize(400, 300);
    label->Resize(100, 75);
    EXPECT_FLOAT_EQ(label->GetFont()->GetPixelSize(), 150.0f);
}

TEST_F(TextTest, AStretchableLabelOutsideAWindowRebuildsOnItsFirstDrawInOne)
{
    auto label = Make("Stretchy");
    label->Resize(100, 50);
    // Outside a window the resize cannot rebuild, so the font stays at its nominal size until the
    // draw below.
    EXPECT_FLOAT_EQ(label->GetFont()->GetPixelSize(), 50.0f);  // no window yet: the nominal size

    HostWindow window(400, 200);
    window.AddChild(label.get(), false);
    // The first draw inside the window rebuilds the font to the same 100 pixels that a resize
    // gives.
    label->Draw(layer);
    EXPECT_FLOAT_EQ(label->GetFont()->GetPixelSize(), 100.0f);
}

TEST_F(TextTest, AFixedLabelKeepsItsFontWhenItsWindowGrows)
{
    HostWindow window(400, 200);
    auto label = Make("Fixed");
    window.AddChild(label.get(), false);
    // The font must still be the same size after both the window's resize and the label's resize
    // and draw.
    const float before = label->GetFont()->GetPixelSize();
    window.Resize(400, 300);
    label->Resize(100, 75);
    label->Draw(layer);
    EXPECT_EQ(label->GetFont()->GetPixelSize(), before);
}

TEST_F(TextTest, AFontHandedOutStaysValidAndItsNewSizeIsUsedByTheNextRebuild)
{
    HostWindow window(400, 200);
    auto label = Make("Stretchy");
    window.AddChild(label.get(), false);
    boost::shared_ptr<GdiplusGfxLayer::Font> handedOut = label->GetFont();
    // The label is then resized at the same heights that gave 100 in the stretch test, but it now
    // gets 50. So the rebuild starts from the size set on the handed-out font. The old pointer
    // still reads its family afterwards.
    handedOut->SetSize(25);
    label->Resize(100, 50);
    EXPECT_FLOAT_EQ(label->GetFont()->GetPixelSize(), 50.0f);
    EXPECT_EQ(handedOut->GetFamily(), "DejaVu Sans");
}

TEST_F(TextTest, SettingTheTextKeepsTheSizeAndFittingMeasuresItPlusOnePixel)
{
    auto label = Make("Left");
    label->Resize(30, 10);
    // SetText keeps the label's size, even for text far wider than 30 pixels.
    label->SetText("A much longer string");
    EXPECT_EQ(label->GetWidth(), 30);
    EXPECT_EQ(label->GetHeight(), 10);

    label->FitToContent();
    const GdiplusGfxLayer::Rect measured = label->GetFont()->MeasureString("A much longer string");
    // FitToContent adds one pixel to each measured dimension, where Text2 adds five past the
    // measured bottom edge, and it marks the label as auto-sized.
    EXPECT_EQ(label->GetWidth(), measured.width + 1);
    EXPECT_EQ(label->GetHeight(), measured.height + 1);
    EXPECT_TRUE(label->IsAutoSized());
}

} // namespace
