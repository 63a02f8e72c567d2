/*
 * Holds a cairo ARGB32 image surface behind an opaque handle and converts between its
 * premultiplied pixels and straight ARGB. LoadFile first checks the header for a declared length
 * beyond the file, then the pixel size against the limits, and only then decodes with gdk-pixbuf.
 * It repacks each RGBA byte quad into a premultiplied native uint32. Direct pixel access goes
 * through Row(), which flushes cairo first; code that writes through it must call MarkDirty
 * afterwards so cairo sees the change.
 */
#include "platform/Surface.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

cairo_surface_t* Native(void* handle)
{
    return static_cast<cairo_surface_t*>(handle);
}

// Scales each colour channel by alpha, rounding to nearest; opaque pixels pass unchanged. Example:
// 0x80FF0000 gives red (255*128+127)/255 = 128, so 0x80800000.
std::uint32_t Premultiply(std::uint32_t argb)
{
    const std::uint32_t a = argb >> 24;
    if (a == 255)
        return argb;
    auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | scale((argb >> 16) & 0xFF) << 16 | scale((argb >> 8) & 0xFF) << 8 | scale(argb & 0xFF);
}

// Inverts Premultiply, capped at 255 for channels larger than alpha; a fully transparent pixel has
// no colour left to recover and reads as 0. Example: 0x80800000 gives red (128*255+64)/128 = 255,
// back to 0x80FF0000.
std::uint32_t Unpremultiply(std::uint32_t pixel)
{
    const std::uint32_t a = pixel >> 24;
    if (a == 255 || a == 0)
        return a == 0 ? 0 : pixel;
    auto scale = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return a << 24 | scale((pixel >> 16) & 0xFF) << 16 | scale((pixel >> 8) & 0xFF) << 8 | scale(pixel & 0xFF);
}

// BMP and ICO header fields are stored little-endian, whatever the host's byte order.
std::uint32_t LittleEndian32(const unsigned char* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

// The BMP and ICO readers make room for a header of the size the file declares before reading
// it, so even the header query of a 70-byte file could take gigabytes. A header cannot be longer
// than its file.
bool DeclaresHeaderBeyondFile(const std::string& path)
{
    // Offsets of the info-header size in a BMP, and of the directory, entry size and entry fields
    // in an ICO; types 1 and 2 (icon and cursor) are both accepted below.
    constexpr std::size_t kBmpInfoSizeAt = 14;
    constexpr std::size_t kIconEntriesAt = 6;
    constexpr std::size_t kIconEntrySize = 16;
    constexpr std::size_t kIconDibSizeAt = 8;
    constexpr std::size_t kIconDibOffsetAt = 12;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    // A file that cannot be opened is left for the decoder to refuse with its own message.
    if (!file)
        return false;
    const auto fileSize = static_cast<std::uint64_t>(file.tellg());
    file.seekg(0);
    // Room for the six-byte icon header and the largest directory read here, 255 entries; a BMP
    // needs only its first 18 bytes.
    unsigned char start[kIconEntriesAt + 255 * kIconEntrySize] = {};
    file.read(reinterpret_cast<char*>(start), sizeof start);
    const auto read = static_cast<std::size_t>(file.gcount());
    // Example: a 70-byte BMP declaring an info header of 0x7FFFFFFF bytes gives 14 + 2147483647 >
    // 70, so it counts as damaged.
    if (read >= kBmpInfoSizeAt + 4 && start[0] == 'B' && start[1] == 'M')
        return kBmpInfoSizeAt + std::uint64_t(LittleEndian32(start + kBmpInfoSizeAt)) > fileSize;
    const bool icon = read >= kIconEntriesAt && start[0] == 0 && start[1] == 0 && (start[2] == 1 || start[2] == 2) &&
                      start[3] == 0;
    if (!icon)
        return false;
    // The directory count is capped at the 255 entries the buffer holds; entries past that go
    // unchecked.
    const std::size_t entries = std::min<std::size_t>(start[4] | start[5] << 8, 255);
    for (std::size_t entry = 0; entry < entries; ++entry) {
        const std::size_t at = kIconEntriesAt + entry * kIconEntrySize;
        // A directory running past the bytes read means the file is shorter than its own
        // directory, which counts as damaged.
        if (at + kIconEntrySize > read)
            return true;
        const std::uint64_t size = LittleEndian32(start + at + kIconDibSizeAt);
        const std::uint64_t offset = LittleEndian32(start + at + kIconDibOffsetAt);
        // Summed in 64 bits so that offset plus size cannot wrap around.
        if (offset + size > fileSize)
            return true;
    }
    return false;
}

} // namespace

// Negative sizes are clamped to zero before cairo sees them; m_native is initialised after the
// clamped members because of their declaration order.
Surface::Surface(int width, int height)
    : m_width(std::max(0, width)), m_height(std::max(0, height)),
      m_native(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_width, m_height))
{
}

Surface::~Surface()
{
    // A moved-from surface has a null handle and nothing to destroy.
    if (m_native)
        cairo_surface_destroy(Native(m_native));
}

Surface::Surface(Surface&& other) noexcept
    : m_width(other.m_width), m_height(other.m_height), m_native(other.m_native)
{
    // Leaves the source as an empty 0x0 surface without a handle, which its destructor skips.
    other.m_native = nullptr;
    other.m_width = other.m_height = 0;
}

Surface& Surface::operator=(Surface&& other) noexcept
{
    if (this != &other) {
        // This surface's own pixels are released before it takes over the other's handle.
        if (m_native)
            cairo_surface_destroy(Native(m_native));
        m_width = other.m_width;
        m_height = other.m_height;
        m_native = other.m_native;
        other.m_native = nullptr;
        other.m_width = other.m_height = 0;
    }
    return *this;
}

std::unique_ptr<Surface> Surface::LoadFile(const std::string& path, std::string* error)
{
    // The header says the size before anything is decoded: a small damaged file must not cost
    // gigabytes before it is refused.
    if (DeclaresHeaderBeyondFile(path)) {
        if (error)
            *error = "damaged image: its header is longer than the file";
        return nullptr;
    }
    int headerWidth = 0;
    int headerHeight = 0;
    if (!ReadFileSize(path, &headerWidth, &headerHeight)) {
        if (error)
            *error = "not an image file";
        return nullptr;
    }
    // The product is taken in long long so it cannot overflow int. A square at the full side,
    // 8192x8192 = 67108864 pixels, is above the 33554432 limit, so the largest square let through
    // is 5792x5792.
    if (headerWidth > kMaxImageSide || headerHeight > kMaxImageSide ||
        static_cast<long long>(headerWidth) * headerHeight > kMaxImagePixels) {
        if (error)
            *error = "image of " + std::to_string(headerWidth) + "x" + std::to_string(headerHeight) +
                     " pixels is larger than " + std::to_string(kMaxImageSide) + " a side or " +
                     std::to_string(kMaxImagePixels) + " pixels";
        return nullptr;
    }
    GError* gerror = nullptr;
    GdkPixbuf* loaded = gdk_pixbuf_new_from_file(path.c_str(), &gerror);
    if (!loaded) {
        if (error)
            *error = gerror ? gerror->message : "unknown error";
        if (gerror)
            g_error_free(gerror);
        return nullptr;
    }
    // Animated formats and some BMPs come without alpha or in odd layouts; normalise to RGBA.
    // Most files are RGBA already, and a copy of them costs as much as the decoding.
    const bool rgba = gdk_pixbuf_get_colorspace(loaded) == GDK_COLORSPACE_RGB && gdk_pixbuf_get_has_alpha(loaded) &&
                      gdk_pixbuf_get_n_channels(loaded) == 4 && gdk_pixbuf_get_bits_per_sample(loaded) == 8;
    // gdk_pixbuf_add_alpha returns a new pixbuf, so the original is released and only pixbuf stays
    // owned in either case.
    GdkPixbuf* pixbuf = rgba ? loaded : gdk_pixbuf_add_alpha(loaded, FALSE, 0, 0, 0);
    if (!rgba)
        g_object_unref(loaded);
    if (!pixbuf) {
        if (error)
            *error = "out of memory";
        return nullptr;
    }
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);

    auto surface = std::make_unique<Surface>(width, height);
    // Cairo refuses sizes it cannot hold (above 32767 a side) with a surface that has no pixels.
    const cairo_status_t status = cairo_surface_status(Native(surface->m_native));
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error)
            *error = cairo_status_to_string(status);
        g_object_unref(pixbuf);
        return nullptr;
    }
    surface->Flush();
    for (int y = 0; y < height; ++y) {
        const guchar* src = pixels + static_cast<std::size_t>(y) * rowstride;
        std::uint32_t* dst = surface->Row(y);
        for (int x = 0; x < width; ++x, src += 4) {
            // gdk-pixbuf stores R, G, B, A bytes per pixel with rows rowstride bytes apart; each
            // pixel is packed as A<<24|R<<16|G<<8|B and then premultiplied for cairo.
            const std::uint32_t argb = std::uint32_t(src[3]) << 24 | std::uint32_t(src[0]) << 16 |
                                       std::uint32_t(src[1]) << 8 | src[2];
            dst[x] = Premultiply(argb);
        }
    }
    // Tells cairo once, after every row is written, that its pixels changed outside its drawing
    // calls.
    surface->MarkDirty();
    g_object_unref(pixbuf);
    return surface;
}

bool Surface::ReadFileSize(const std::string& path, int* width, int* height)
{
    if (DeclaresHeaderBeyondFile(path))
        return false;
    return gdk_pixbuf_get_file_info(path.c_str(), width, height) != nullptr;
}

int Surface::Stride() const
{
    return cairo_image_surface_get_stride(Native(m_native));
}

const std::uint32_t* Surface::Row(int y) const
{
    // Flushing on every call finishes any drawing cairo still holds before the pixels are touched.
    // y must lie in 0..Height()-1; rows are Stride() bytes apart, which can be more than four
    // times the width.
    Flush();
    const unsigned char* data = cairo_image_surface_get_data(Native(m_native));
    return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * Stride());
}

std::uint32_t* Surface::Row(int y)
{
    Flush();
    unsigned char* data = cairo_image_surface_get_data(Native(m_native));
    return reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * Stride());
}

bool Surface::GetPixel(int x, int y, std::uint32_t* argb) const
{
    // The range check comes first so that Row is only ever asked for a row inside the surface.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    *argb = Unpremultiply(Row(y)[x]);
    return true;
}

bool Surface::SetPixel(int x, int y, std::uint32_t argb)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    Row(y)[x] = Premultiply(argb);
    // Each call marks the surface dirty so cairo sees the one changed pixel.
    MarkDirty();
    return true;
}

std::unique_ptr<Surface> Surface::CopyArea(int x, int y, int width, int height) const
{
    // Paints this surface offset by (-x, -y) so its point (x, y) lands at the copy's origin.
    // SOURCE replaces instead of blending, and copy pixels with no source beneath stay
    // transparent. Example: CopyArea(10, 5, 4, 4) takes columns 10..13 of rows 5..8.
    auto copy = std::make_unique<Surface>(width, height);
    cairo_t* cr = cairo_create(Native(copy->m_native));
    cairo_set_source_surface(cr, Native(m_native), -x, -y);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return copy;
}

bool Surface::SavePng(const std::string& path) const
{
    // False on any cairo write failure, such as a path that cannot be opened.
    return cairo_surface_write_to_png(Native(m_native), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void Surface::MarkDirty()
{
    cairo_surface_mark_dirty(Native(m_native));
}

void Surface::Flush() const
{
    cairo_surface_flush(Native(m_native));
}
