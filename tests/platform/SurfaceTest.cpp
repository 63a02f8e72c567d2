#include "platform/Surface.h"

#include <gtest/gtest.h>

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

} // namespace
