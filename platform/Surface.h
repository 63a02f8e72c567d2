#pragma once

#include <cstdint>
#include <memory>
#include <string>

// A 32-bit ARGB pixel surface in memory (premultiplied alpha, the native byte order of a uint32),
// the stand-in for a GDI+ bitmap. Owns its pixels; not copyable, movable. GUI thread only.
class Surface {
public:
    Surface(int width, int height);  // transparent black; sizes below 1 give an empty surface
    ~Surface();
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Images larger than this are refused before decoding (a skin needs far less).
    static constexpr int kMaxImageSide = 8192;              // pixels
    static constexpr long long kMaxImagePixels = 32 << 20;  // width x height

    // Decodes an image file (PNG, JPEG, BMP, GIF, ICO, TIFF) after reading its size from the
    // header. Null on failure or when the header's size is above the limits; *error then says why.
    static std::unique_ptr<Surface> LoadFile(const std::string& path, std::string* error = nullptr);
    // The pixel size of an image file, read from its header; false when it is not an image or its
    // header claims to be longer than the file.
    static bool ReadFileSize(const std::string& path, int* width, int* height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Stride() const;                         // bytes per row
    const std::uint32_t* Row(int y) const;      // premultiplied pixels of one row
    std::uint32_t* Row(int y);

    // Straight (not premultiplied) ARGB, packed as alpha << 24 | red << 16 | green << 8 | blue.
    // Reading outside the surface fails: false, and *argb is left alone.
    bool GetPixel(int x, int y, std::uint32_t* argb) const;
    bool SetPixel(int x, int y, std::uint32_t argb);

    std::unique_ptr<Surface> CopyArea(int x, int y, int width, int height) const; // outside is transparent
    bool SavePng(const std::string& path) const;   // for tests and debugging

    // The platform's own handle (a cairo_surface_t*); only the platform layer looks inside.
    void* NativeHandle() const { return m_native; }
    void MarkDirty();   // after writing pixels through Row()

private:
    void Flush() const;

    int m_width = 0;
    int m_height = 0;
    void* m_native = nullptr;
};
