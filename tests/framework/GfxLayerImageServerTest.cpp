/*
 * Checks the image server's cache of scaled copies per file. Repeated requests for the same file
 * and size share one image and count uses. Copies of other sizes idle for over five seconds are
 * dropped, though a file's only copy stays. Sizes below one map to a single shared empty image.
 * Each file is decoded and its header read once, until its modification time changes or it
 * disappears. Missing files throw a message naming the path, and image names are expanded against
 * the application and library roots.
 */
#include "framework/GfxLayerImageServer.h"

#include "framework/xml/DocMap.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Server = Orv::GfxLayerImageServer_;

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// A fresh server on a fake clock, and an image file of two pixels, red then blue.
class GfxLayerImageServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps concurrent runs of the suite from sharing, or deleting, each
        // other's folder.
        folder = fs::path(testing::TempDir()) / ("image_server_" + std::to_string(getpid()));
        fs::create_directories(folder);
        file = (folder / "two.png").string();
        // With a sharp colour boundary in the middle, any smoothing filter leaves mixed pixels
        // there, and the colour at x 0 tells the two file versions apart.
        Surface pixels(2, 1);
        pixels.SetPixel(0, 0, kRed);
        pixels.SetPixel(1, 0, kBlue);
        ASSERT_TRUE(pixels.SavePng(file));
        // A new server per test, so cache entries and the decode and header counters start from
        // nothing.
        server = std::make_unique<Server>();
    }
    void TearDown() override { fs::remove_all(folder); }

    // Entries returns null for a file never cached, which counts as zero copies here.
    std::size_t EntryCount() const
    {
        const Server::CacheList* list = server->Entries(file);
        return list ? list->size() : 0;
    }
    // The list holds pointers, hence the double dereference. The caller must know the list exists
    // and that index is below EntryCount.
    const Server::ImageCache& Entry(std::size_t index) const { return **std::next(server->Entries(file)->begin(), index); }

    FakeClock clock{1000};
    fs::path folder;
    std::string file;
    std::unique_ptr<Server> server;
};

} // namespace

TEST_F(GfxLayerImageServerTest, SameFileAndSizeGiveTheSameImageAndCountUses)
{
    GdiplusGfxLayer::Image& first = server->GetImage(true, file, 8, 2, 7);
    GdiplusGfxLayer::Image& second = server->GetImage(true, file, 8, 2, 7);
    // Same file, size and last argument give one object: the single entry's use count reaches 2
    // rather than a second entry being filed.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.GetWidth(), 8);
    EXPECT_EQ(first.GetHeight(), 2);
    ASSERT_EQ(EntryCount(), 1u);
    EXPECT_EQ(Entry(0).useCount, 2);
}

TEST_F(GfxLayerImageServerTest, FirstCopyIsScaledWithDefaultInterpolationLaterOnesAsAsked)
{
    // Nearest-neighbour scaling keeps the two colours pure; the default filter blends them.
    const GdiplusGfxLayer::Image& first = server->GetImage(true, file, 8, 1, 5);
    const GdiplusGfxLayer::Image& later = server->GetImage(true, file, 16, 1, 5);
    const auto blended = [](const GdiplusGfxLayer::Image& image, int x) {
        const GdiplusGfxLayer::Color c = image.GetPixel(x, 0);
        return c.red > 10 && c.blue > 10;
    };
    // Stretching two pixels to eight puts the boundary near x 3 or 4, where the default filter
    // must mix red and blue. The 16-wide later copy, scaled as asked, must hold pure colours at
    // every x.
    EXPECT_TRUE(blended(first, 3) || blended(first, 4));
    for (int x = 0; x < 16; ++x)
        EXPECT_FALSE(blended(later, x)) << x;
}

TEST_F(GfxLayerImageServerTest, OtherSizesIdleForMoreThanFiveSecondsAreDropped)
{
    server->GetImage(true, file, 4, 4, 0);
    server->GetImage(true, file, 6, 6, 0);
    ASSERT_EQ(EntryCount(), 2u);
    clock.Advance(4000);
    server->GetImage(true, file, 6, 6, 0); // the 4x4 copy was used 4 s ago: it stays
    EXPECT_EQ(EntryCount(), 2u);
    clock.Advance(2000);
    server->GetImage(true, file, 6, 6, 0); // now 6 s: it goes
    ASSERT_EQ(EntryCount(), 1u);
    EXPECT_EQ(Entry(0).width, 6);
    // After advances totalling 6000 the surviving 6x6 entry's lastUse is expected to read 6.0, in
    // seconds.
    EXPECT_DOUBLE_EQ(Entry(0).lastUse, 6.0);
}

TEST_F(GfxLayerImageServerTest, ALonelyCopyIsNeverDropped)
{
    // After 60 s of idleness, requesting a new 5x5 size adds a second entry without evicting the
    // 4x4 copy, which keeps index 0.
    server->GetImage(true, file, 4, 4, 0);
    clock.Advance(60000);
    server->GetImage(true, file, 5, 5, 0);
    ASSERT_EQ(EntryCount(), 2u);
    EXPECT_EQ(Entry(0).width, 4);
}

TEST_F(GfxLayerImageServerTest, WithoutMatchingTheLastCopyIsReturned)
{
    server->GetImage(true, file, 4, 4, 0);
    server->GetImage(true, file, 6, 6, 0);
    clock.Advance(60000);
    // With matching off the size is ignored: the most recent copy, 6 wide, comes back. Nothing is
    // evicted despite 60 s idle, and no entry is added.
    const GdiplusGfxLayer::Image& any = server->GetImage(false, file, 4, 4, 0);
    EXPECT_EQ(any.GetWidth(), 6);
    EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(GfxLayerImageServerTest, SizesBelowOneGiveTheSharedEmptyImageAndNoEntry)
{
    // A zero width alone is enough to get the 0x0 image, even with height 5. Negative sizes return
    // the very same object, and nothing is filed for the file.
    GdiplusGfxLayer::Image& empty = server->GetImage(true, file, 0, 5, 0);
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetHeight(), 0);
    EXPECT_EQ(&server->GetImage(true, file, -1, -1, 0), &empty);
    EXPECT_EQ(EntryCount(), 0u);
}

TEST_F(GfxLayerImageServerTest, AMissingFileThrowsItsMessage)
{
    const std::string missing = (folder / "missing.png").string();
    // Both a real size and size 0 check the file, so the empty-image shortcut does not hide a
    // missing file.
    for (int size : {4, 0}) {
        SCOPED_TRACE(size);
        try {
            server->GetImage(true, missing, size, size, 0);
            FAIL() << "no exception";
        } catch (const GdiplusGfxLayer::Image::InvalidImageException& e) {
            // The message is exactly "Image " + path + " not found!!".
            EXPECT_EQ(std::string(e.what()), "Image " + missing + " not found!!");
        }
    }
    EXPECT_EQ(server->Entries(missing), nullptr);
}

TEST_F(GfxLayerImageServerTest, AMissingFileThrowsAtNoSizeOnceTheEmptyImageExists)
{
    // Creating the shared empty image first shows the existence check still runs once that image
    // is cached.
    server->GetImage(true, file, 0, 0, 0);
    const std::string missing = (folder / "missing.png").string();
    EXPECT_THROW(server->GetImage(true, missing, 0, 0, 0), GdiplusGfxLayer::Image::InvalidImageException);
    EXPECT_THROW(server->GetImage(true, missing, -1, -1, 0), GdiplusGfxLayer::Image::InvalidImageException);
}

TEST_F(GfxLayerImageServerTest, AFileIsDecodedOnceForAllItsSizesAndItsHeaderReadOnce)
{
    for (int i = 0; i < 3; ++i) {
        int width = 0;
        int height = 0;
        ASSERT_TRUE(server->ReadImageSize(file, &width, &height));
        EXPECT_EQ(width, 2);
        EXPECT_EQ(height, 1);
        server->GetImage(true, file, 0, 0, 0);
    }
    for (int size : {4, 6, 8, 4})
        server->GetImage(true, file, size, size, 0);
    // One decode serves every size, including the repeated 4x4. One header read serves all three
    // size queries.
    EXPECT_EQ(server->DecodeCount(), 1);
    EXPECT_EQ(server->HeaderReadCount(), 1);
    const std::string other = (folder / "other.png").string();
    fs::copy_file(file, other);
    // Null width and height pointers are accepted. A second file costs exactly one more header
    // read, however often it is asked.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(server->ReadImageSize(other, nullptr, nullptr));
    EXPECT_EQ(server->HeaderReadCount(), 2);
}

TEST_F(GfxLayerImageServerTest, AFileChangedOrGoneSinceItWasReadIsReadAgain)
{
    EXPECT_EQ(server->GetImage(true, file, 2, 1, 0).GetPixel(0, 0).ToArgb(), kRed);
    // Same length, other pixels, another modification time.
    const auto modified = fs::last_write_time(file);
    Surface swapped(2, 1);
    swapped.SetPixel(0, 0, kBlue);
    swapped.SetPixel(1, 0, kRed);
    ASSERT_TRUE(swapped.SavePng(file));
    // The new content has the same length, so the change must show through the modification time.
    // Moving it two seconds ahead keeps it from matching the recorded one.
    fs::last_write_time(file, modified + std::chrono::seconds(2));
    // A second decode happens and x 0 is now blue, so the cached result of the old content was not
    // reused.
    EXPECT_EQ(server->GetImage(true, file, 4, 1, 5).GetPixel(0, 0).ToArgb(), kBlue);
    EXPECT_EQ(server->DecodeCount(), 2);

    fs::remove(file);
    // Once the file is deleted, the size query fails and both sized and zero-size requests throw,
    // although copies of the file are cached.
    EXPECT_FALSE(server->ReadImageSize(file, nullptr, nullptr));
    EXPECT_THROW(server->GetImage(true, file, 6, 1, 0), GdiplusGfxLayer::Image::InvalidImageException);
    EXPECT_THROW(server->GetImage(true, file, 0, 0, 0), GdiplusGfxLayer::Image::InvalidImageException);
}

TEST(GfxLayerImageServer, ExpandsNamesAgainstTheTwoRoots)
{
    const std::string app = DllDocMapInstance().GetApplicationRoot();
    const std::string lib = DllDocMapInstance().GetLibraryRoot();
    // ExpandImagePath rewrites its argument in place. A name containing $ORV keeps only the text
    // from $ORV on, with $ORV replaced by the library root plus a slash. So "skin/" is dropped and
    // a double slash results. Drive-letter and rooted paths pass unchanged, and other names gain
    // the application root and a slash.
    struct Case {
        std::string name, expected;
    } cases[] = {
        {"$ORV/Images/a.png", lib + "/" + "/Images/a.png"},
        {"skin/$ORV/Images/a.png", lib + "/" + "/Images/a.png"},
        {"D:/x.png", "D:/x.png"},
        {"/usr/share/x.png", "/usr/share/x.png"},
        {"a.png", app + "/a.png"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server::ExpandImagePath(c.name);
        EXPECT_EQ(c.name, c.expected);
    }
}

TEST(GfxLayerImageServer, TheAccessorGivesOneInstance)
{
    // Two calls yield the same address: one process-wide server.
    EXPECT_EQ(&DllGfxLayerImageServerInstance(), &DllGfxLayerImageServerInstance());
}
