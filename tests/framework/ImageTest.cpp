/*
 * Checks Orv::Image drawn through a GdiplusGfxLayer onto a CairoCanvas over a 40x20 Surface, read
 * back pixel by pixel with At. The fixture writes a 2x1 PNG, red then blue, into a per-process
 * temporary folder and keeps its bytes so a loopback HTTP server can serve them. Images are made
 * from a path or from XML, sized, placed and drawn. Failures show as false results, log lines or
 * exceptions. Addresses are loaded through a cache prefix, where a successful fetch is reused and
 * a failed one is tried again.
 */
#include "framework/Image.h"

#include "framework/GfxLayerImageServer.h"
#include "framework/xml/DocMap.h"
#include "platform/CairoCanvas.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Color = GdiplusGfxLayer::Color;

// The arguments are alpha, red, green, blue, the order in which At unpacks a pixel.
const Color kRed(255, 255, 0, 0);
const Color kBlue(255, 0, 0, 255);

// Unlike a substring test, the whole message must match exactly.
bool Logged(const LogCapture& log, const std::string& text)
{
    const auto& m = log.Messages();
    return std::find(m.begin(), m.end(), text) != m.end();
}

// A folder with an image of two pixels, red then blue, and a layer drawing into a surface.
class ImageTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Per process, so runs in parallel do not share files. Anything left over is removed
        // before the folder is made again.
        folder = fs::path(testing::TempDir()) / ("orv_image_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = (folder / "two.png").string();
        Surface pixels(2, 1);
        pixels.SetPixel(0, 0, kRed.ToArgb());
        pixels.SetPixel(1, 0, kBlue.ToArgb());
        ASSERT_TRUE(pixels.SavePng(file));
        // The saved bytes are read back so a server can answer with exactly the file that is on
        // disk.
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        png = bytes.str();
    }
    void TearDown() override { fs::remove_all(folder); }

    Color At(int x, int y) const
    {
        // Starts at 0, so a pixel that is not read comes out fully transparent.
        std::uint32_t argb = 0;
        screen.GetPixel(x, y, &argb);
        // Alpha is in the top byte, then red, green and blue, e.g. 0x80FF0000 gives alpha 128 and
        // red 255.
        return Color(int(argb >> 24), int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF));
    }

    TiXmlElement* Parse(const std::string& xml)
    {
        // Clearing first gives each call a fresh tree. The returned root belongs to document and
        // is valid only until the next Parse.
        document.Clear();
        document.Parse(xml.c_str());
        EXPECT_FALSE(document.Error());
        return document.RootElement();
    }

    fs::path folder;
    std::string file;
    std::string png;
    // Members are built in declaration order, and canvas draws into screen and layer into canvas,
    // so these three must stay in this order.
    Surface screen{40, 20};
    CairoCanvas canvas{screen};
    GdiplusGfxLayer layer{canvas, 40, 20};
    TiXmlDocument document;
};

} // namespace

TEST_F(ImageTest, AServedImageTakesTheFilesSizeAndDrawsAtItsPlace)
{
    Orv::Image image(file, true);
    EXPECT_TRUE(image.IsImage());
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 1);
    // Scaled to 8x4 at (3, 2), the image covers x 3 to 10 and y 2 to 5: red at its top-left
    // corner, blue at its bottom-right, empty at x 2 and x 11.
    image.Resize(8, 4);
    image.SetPosition(3, 2);
    EXPECT_TRUE(image.Draw(layer));
    EXPECT_EQ(At(3, 2), kRed);
    EXPECT_EQ(At(10, 5), kBlue);
    EXPECT_EQ(At(2, 2).alpha, 0);
    EXPECT_EQ(At(11, 2).alpha, 0);
}

TEST_F(ImageTest, AHiddenImageDrawsNothingAndSucceeds)
{
    Orv::Image image(file, true);
    image.SetVisible(false);
    // Hiding is not a failure: Draw still returns true but puts nothing on the surface.
    EXPECT_TRUE(image.Draw(layer));
    EXPECT_EQ(At(0, 0).alpha, 0);
}

TEST_F(ImageTest, DrawPartTakesThePartOfTheScaledImage)
{
    Orv::Image image(file, true);
    image.Resize(8, 4);
    // The source rectangle is in the scaled 8x4 image, so {4, 0, 4, 4} is its right, blue half. It
    // lands at x 20 to 23, which leaves x 19 and x 24 empty.
    EXPECT_TRUE(image.DrawPart(layer, {4, 0, 4, 4}, {20, 0, 4, 4}));
    EXPECT_EQ(At(19, 0).alpha, 0);
    EXPECT_EQ(At(22, 0), kBlue); // the scaled copy blends at its middle
    EXPECT_EQ(At(23, 3), kBlue);
    EXPECT_EQ(At(24, 0).alpha, 0);
}

TEST_F(ImageTest, SetImageKeepsTheSizeOrFitsAndReportsAMissingFile)
{
    Orv::Image image(file, true);
    image.Resize(6, 3);
    const std::string other = (folder / "other.png").string();
    Surface(5, 7).SavePng(other);
    // With fit false the image keeps its set width of 6; with fit true it takes the file's 5x7.
    EXPECT_TRUE(image.SetImage(other, false));
    EXPECT_EQ(image.GetWidth(), 6);
    EXPECT_TRUE(image.SetImage(other, true));
    EXPECT_EQ(image.GetWidth(), 5);
    EXPECT_EQ(image.GetHeight(), 7);

    LogCapture log;
    const std::string missing = (folder / "missing.png").string();
    // A missing file makes SetImage return false with a log line, but it makes the constructor
    // throw.
    EXPECT_FALSE(image.SetImage(missing, false));
    EXPECT_TRUE(Logged(log, "Orv::Image::SetImage : Failed to create image " + missing));
    EXPECT_THROW(Orv::Image(missing, true), GdiplusGfxLayer::Image::InvalidImageException);
}

TEST_F(ImageTest, AFailedSetImageKeepsDrawingTheImageItHad)
{
    const std::string missing = (folder / "missing.png").string();
    // For both fit modes, the failed SetImage keeps the 8x4 size and the old picture. Red at (0,
    // 0) shows that the position starts at the origin.
    for (const bool fit : {false, true}) {
        SCOPED_TRACE(fit ? "fit" : "keep the size");
        Orv::Image image(file, true);
        image.Resize(8, 4);
        LogCapture log;
        EXPECT_FALSE(image.SetImage(missing, fit));
        EXPECT_EQ(image.GetWidth(), 8);
        EXPECT_NO_THROW(EXPECT_TRUE(image.Draw(layer)));
        EXPECT_EQ(At(0, 0), kRed);
    }
}

TEST_F(ImageTest, XmlNamesTheFileAndTheInterpolation)
{
    struct Case {
        std::string attributes;
        int interpolation;
    } cases[] = {
        {"ImageFile=\"" + file + "\"", 7},
        {"Filename=\"" + file + "\" InterpMode=\"NearestNeighbor\"", 5},
        {"ImageFile=\"" + file + "\" InterpMode=\"Bogus\"", 7},
        {"ImageFile=\"" + file + "\" InterpMode=\"Default\"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Orv::Image image(Parse("<Picture " + c.attributes + "/>"));
        EXPECT_EQ(image.GetFileName(), file);
        EXPECT_EQ(image.GetInterpolation(), c.interpolation);
        EXPECT_TRUE(image.IsServed());
    }
}

TEST_F(ImageTest, XmlWithoutAFileThrows)
{
    LogCapture log;
    // Both a missing attribute and an empty one throw; the log line is checked after both.
    EXPECT_THROW(Orv::Image(Parse("<Picture/>")), XMLLoadSave::XMLLoadSaveException);
    EXPECT_THROW(Orv::Image(Parse("<Picture ImageFile=\"\"/>")), XMLLoadSave::XMLLoadSaveException);
    EXPECT_TRUE(Logged(log, "Image: ImageFile attribute missing in xml"));
}

// An object from XML has no size yet when it loads; its file must still be there.
TEST_F(ImageTest, XmlNamingAMissingFileFailsToLoadEvenAfterOtherImages)
{
    Orv::Image first(Parse("<Picture ImageFile=\"" + file + "\"/>"));
    const std::string missing = (folder / "missing.png").string();
    LogCapture log;
    // The first image loaded fine, yet this one must still throw and log that the file failed to
    // load.
    EXPECT_THROW(Orv::Image(Parse("<Picture ImageFile=\"" + missing + "\"/>")), XMLLoadSave::XMLLoadSaveException);
    EXPECT_TRUE(Logged(log, "Image: failed to load image " + missing));
}

TEST_F(ImageTest, AFileGoneAfterLoadingDrawsNothingInsteadOfThrowing)
{
    const std::string copy = (folder / "copy.png").string();
    fs::copy_file(file, copy);
    Orv::Image image(Parse("<Picture ImageFile=\"" + copy + "\"/>"));
    // The file goes away after loading, so drawing can only find out when it reads the file. Draw
    // and DrawPart return false, don't throw and leave the surface empty.
    fs::remove(copy);
    image.Resize(8, 4);
    EXPECT_NO_THROW(EXPECT_FALSE(image.Draw(layer)));
    EXPECT_NO_THROW(EXPECT_FALSE(image.DrawPart(layer, {0, 0, 4, 4}, {0, 0, 4, 4})));
    EXPECT_EQ(At(0, 0).alpha, 0);
}

TEST_F(ImageTest, LoadImagePrefersAJpegBesideThePrefix)
{
    // pic.jpg holds PNG bytes. LoadImage with the name "pic" and the folder as prefix takes it,
    // while a full path is used as it is.
    fs::copy_file(file, folder / "pic.jpg");
    Orv::Image image(file, true);
    EXPECT_TRUE(image.LoadImage("pic", folder.string() + "/", true));
    EXPECT_EQ(image.GetFileName(), (folder / "pic.jpg").string());
    EXPECT_TRUE(image.LoadImage(file, folder.string() + "/", true));
    EXPECT_EQ(image.GetFileName(), file);
}

TEST_F(ImageTest, AnAddressIsFetchedOnceThenReadFromTheCacheFile)
{
    LoopbackHttpServer server;
    server.SetRawAnswer("/two.png", LoopbackHttpServer::Answer(200, png));
    const std::string prefix = (folder / "cache_").string();
    const std::string url = server.Url("/two.png");

    Orv::Image first(file, true);
    // Sized 1x1 before loading, the fit flag makes the fetched image take the file's width of 2.
    first.Resize(1, 1);
    EXPECT_TRUE(first.LoadImage(url, prefix, true));
    EXPECT_EQ(first.GetWidth(), 2);
    EXPECT_EQ(first.GetFileName().rfind(prefix, 0), 0u);
    Orv::Image second(file, true);
    EXPECT_TRUE(second.LoadImage(url, prefix, true));
    EXPECT_EQ(second.GetFileName(), first.GetFileName());
    // The second image reuses the cache file named from the prefix, so the server saw one request.
    EXPECT_EQ(server.Requests("/two.png"), 1);

    // Drawn at 4x2 from the cache file: red at (0, 0), blue at (3, 1).
    second.Resize(4, 2);
    EXPECT_TRUE(second.Draw(layer));
    EXPECT_EQ(At(0, 0), kRed);
    EXPECT_EQ(At(3, 1), kBlue);
}

TEST_F(ImageTest, AFailedFetchLeavesNoCacheFileAndIsTriedAgain)
{
    LoopbackHttpServer server;
    server.SetRawAnswer("/busy.png", LoopbackHttpServer::Answer(503, "<html>busy</html>"));
    const std::string prefix = (folder / "cache_").string();
    Orv::Image image(file, true);
    LogCapture log;
    // A 503 fails the load and keeps the old file name. The second request after the server
    // recovers shows the failure was not cached.
    EXPECT_FALSE(image.LoadImage(server.Url("/busy.png"), prefix, true));
    EXPECT_EQ(image.GetFileName(), file);
    server.SetRawAnswer("/busy.png", LoopbackHttpServer::Answer(200, png));
    EXPECT_TRUE(image.LoadImage(server.Url("/busy.png"), prefix, true));
    EXPECT_EQ(server.Requests("/busy.png"), 2);
}

TEST(GdiplusGfxLayerFont, PixelSizeIsRelativeToItsObject)
{
    Orv::GuiObject reference(0, 0);
    reference.Resize(100, 200);
    using Font = GdiplusGfxLayer::Font;
    // 10 percent of the reference height 200 gives 20 pixels, 10 percent of width 100 gives 10,
    // and Pixels keeps 12.
    EXPECT_FLOAT_EQ(Font("DejaVu Sans", 10, 0, Font::PercentOfHeight, &reference).GetPixelSize(), 20);
    EXPECT_FLOAT_EQ(Font("DejaVu Sans", 10, 0, Font::PercentOfWidth, &reference).GetPixelSize(), 10);
    EXPECT_FLOAT_EQ(Font("DejaVu Sans", 12, 0, Font::Pixels, &reference).GetPixelSize(), 12);
    Font font("DejaVu Sans", 10, 0, Font::PercentOfHeight, &reference);
    reference.Resize(100, 400);
    // The pixel size is computed when the font is made, so resizing the reference to 400 high
    // leaves it at 20, and a copy keeps 20 too.
    EXPECT_FLOAT_EQ(font.GetPixelSize(), 20) << "fixed when made";
    EXPECT_FLOAT_EQ(Font(font).GetPixelSize(), 20);
}

// The whole road: a parent at half alpha moves and fades its image child, and nothing else.
TEST_F(ImageTest, RenderedInsideAFadedParentTheImageIsMovedAndFaded)
{
    // With the layer translated by (5, 5), the image at (2, 3) sized 4x2 covers x 7 to 10 and y 8
    // to 9. Half alpha turns 255 into about 128, and after rendering the layer's alpha is back at
    // 1.
    Orv::GuiObject parent(0, 0);
    parent.SetHasOwnWindow(true);
    parent.Resize(40, 20);
    parent.SetAlpha(0.5f);
    Orv::Image image(file, true);
    image.SetPosition(2, 3);
    image.Resize(4, 2);
    parent.AddChild(&image, false);
    layer.Translate(5, 5);
    EXPECT_TRUE(parent.Render(layer));
    const Color left = At(7, 8);
    EXPECT_NEAR(left.alpha, 128, 1);
    EXPECT_EQ(left.red, 255);
    EXPECT_EQ(At(6, 8).alpha, 0);
    EXPECT_NEAR(At(10, 9).alpha, 128, 1);
    EXPECT_EQ(At(10, 9).blue, 255);
    EXPECT_FLOAT_EQ(layer.GetAlpha(), 1.0f);
}

TEST_F(ImageTest, ARelativeCachePrefixIsUnderTheApplicationFolder)
{
    LoopbackHttpServer server;
    server.SetRawAnswer("/two.png", LoopbackHttpServer::Answer(200, png));
    const std::string prefix = "gfx_cache_" + std::to_string(getpid()) + "_";
    Orv::Image image(file, true);
    ASSERT_TRUE(image.LoadImage(server.Url("/two.png"), prefix, true));
    // A relative prefix gives a relative file name, resolved under the application root. The file
    // is removed afterwards because it lies outside the temporary folder.
    const fs::path cached = fs::path(DllDocMapInstance().GetApplicationRoot()) / image.GetFileName();
    EXPECT_TRUE(fs::exists(cached));
    fs::remove(cached);
}
