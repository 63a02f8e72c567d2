#include "platform/Surface.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void Put16(std::vector<unsigned char>& out, std::uint32_t v)
{
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A one-row 24-bit BMP of the given width, every pixel the same colour; its path, in a temporary file.
std::string WriteOneRowBmp(int width, std::uint32_t rgb)
{
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    std::vector<unsigned char> file{'B', 'M'};
    Put32(file, 54 + rowBytes);  // file size
    Put32(file, 0);
    Put32(file, 54);  // pixel data offset
    Put32(file, 40);  // info header size
    Put32(file, static_cast<std::uint32_t>(width));
    Put32(file, 1);  // height
    Put16(file, 1);  // planes
    Put16(file, 24);
    Put32(file, 0);  // no compression
    Put32(file, rowBytes);
    Put32(file, 2835);
    Put32(file, 2835);
    Put32(file, 0);
    Put32(file, 0);
    for (int x = 0; x < width; ++x) {
        file.push_back(rgb & 0xFF);
        file.push_back((rgb >> 8) & 0xFF);
        file.push_back((rgb >> 16) & 0xFF);
    }
    file.resize(54 + rowBytes, 0);

    char name[] = "/tmp/surface-test-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, file.data(), file.size()), static_cast<ssize_t>(file.size()));
    close(fd);
    return name;
}

void PutBigEndian32(std::vector<unsigned char>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

void PutPngChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data)
{
    PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian32(out, static_cast<std::uint32_t>(crc32(0, &out[start], static_cast<uInt>(out.size() - start))));
}

// An 8-bit grey PNG of the given size, all black; with withPixels false only its header and a
// first scrap of pixels (the damaged file that claims a size it does not hold). Its path, in a
// temporary file.
std::string WriteBlackPng(std::uint32_t width, std::uint32_t height, bool withPixels)
{
    std::vector<unsigned char> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    PutBigEndian32(header, width);
    PutBigEndian32(header, height);
    header.insert(header.end(), {8, 0, 0, 0, 0}); // depth 8, grey, deflate, no filter, no interlace
    PutPngChunk(file, "IHDR", header);
    const std::size_t rowsSize = withPixels ? static_cast<std::size_t>(width + 1) * height : 100;
    const std::vector<unsigned char> rows(rowsSize, 0);
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<unsigned char> packed(packedSize);
    EXPECT_EQ(compress(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size())), Z_OK);
    packed.resize(packedSize);
    PutPngChunk(file, "IDAT", packed);
    PutPngChunk(file, "IEND", {});

    char name[] = "/tmp/surface-test-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, file.data(), file.size()), static_cast<ssize_t>(file.size()));
    close(fd);
    return name;
}

TEST(Surface, LoadsAnImageFileAsStraightArgb)
{
    const std::string path = WriteOneRowBmp(3, 0x336699);
    std::unique_ptr<Surface> image = Surface::LoadFile(path);
    std::remove(path.c_str());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 3);
    EXPECT_EQ(image->Height(), 1);
    std::uint32_t argb = 0;
    ASSERT_TRUE(image->GetPixel(2, 0, &argb));
    EXPECT_EQ(argb, 0xFF336699u);
}

TEST(Surface, LoadsAnRgbaFileWithItsTranslucency)
{
    const std::uint32_t pixels[] = {0xFFFF0000u, 0x8000FF00u, 0x00000000u, 0x40FFFFFFu};
    Surface written(4, 1);
    for (int x = 0; x < 4; ++x)
        ASSERT_TRUE(written.SetPixel(x, 0, pixels[x]));
    char name[] = "/tmp/surface-test-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(written.SavePng(name));
    std::unique_ptr<Surface> image = Surface::LoadFile(name);
    std::remove(name);
    ASSERT_TRUE(image);
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        std::uint32_t argb = 0;
        ASSERT_TRUE(image->GetPixel(x, 0, &argb));
        EXPECT_EQ(argb, pixels[x]);
    }
}

TEST(Surface, AnImageTooWideForASurfaceIsRefusedWithAReason)
{
    // Cairo's image surfaces end at 32767 pixels a side.
    const std::string path = WriteOneRowBmp(32768, 0x336699);
    std::string error;
    std::unique_ptr<Surface> image = Surface::LoadFile(path, &error);
    std::remove(path.c_str());
    EXPECT_FALSE(image);
    EXPECT_FALSE(error.empty());
}

// A 69-byte PNG claiming 40000 x 40000 cost 6.3 GB before it failed, and valid images of any
// size were decoded whole.
TEST(Surface, ImagesBeyondTheSizeLimitAreRefusedFromTheirHeader)
{
    struct Case {
        std::uint32_t width;
        std::uint32_t height;
        bool withPixels;
        bool loads;
    };
    const Case cases[] = {
        {40000, 40000, false, false}, {8193, 1, true, false}, {1, 8193, true, false},
        {5800, 5800, true, false},    {8192, 4, true, true},  {4, 8192, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string path = WriteBlackPng(c.width, c.height, c.withPixels);
        std::string error;
        std::unique_ptr<Surface> image = Surface::LoadFile(path, &error);
        std::remove(path.c_str());
        if (c.loads) {
            ASSERT_TRUE(image) << error;
            EXPECT_EQ(image->Width(), static_cast<int>(c.width));
            EXPECT_EQ(image->Height(), static_cast<int>(c.height));
        } else {
            EXPECT_FALSE(image);
            EXPECT_NE(error.find("larger than"), std::string::npos) << error;
        }
    }
}

// The BMP and ICO readers made room for the header size a file declares: a 68-byte BMP took
// 2.7 GB in the header query alone.
TEST(Surface, HeadersLongerThanTheirFileAreRefusedBeforeReading)
{
    std::vector<unsigned char> bmp{'B', 'M'};
    Put32(bmp, 68);
    Put32(bmp, 0);
    Put32(bmp, 54);
    Put32(bmp, 0xA2C19A8C); // the info header's size
    bmp.resize(68, 0);
    std::vector<unsigned char> icon{0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0};
    Put32(icon, 1128);       // the image's size
    Put32(icon, 0xF0000000); // and where it starts
    icon.resize(68, 0);
    for (const auto& bytes : {bmp, icon}) {
        char name[] = "/tmp/surface-test-XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
        std::string error;
        EXPECT_FALSE(Surface::LoadFile(name, &error));
        EXPECT_NE(error.find("header is longer than the file"), std::string::npos) << error;
        int width = 0;
        int height = 0;
        EXPECT_FALSE(Surface::ReadFileSize(name, &width, &height));
        std::remove(name);
    }
}

} // namespace
