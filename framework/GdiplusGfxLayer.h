#pragma once

#include "platform/Canvas.h"
#include "platform/Geometry.h"
#include "platform/Region.h"
#include "platform/Surface.h"
#include "platform/TextFont.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace Orv {
class GuiObject;
}
class GfxWindowBuffer;

// The drawing surface every object of the framework draws through: a Canvas (not owned) of a
// given pixel size, with a layer opacity that fades drawn images only (fills, lines and text are
// never faded). Rectangles are {x, y, width, height} in pixels, points {x, y}; coordinates are
// those of the canvas's current transform. GUI thread only; drawing happens under the GUI lock.
class GdiplusGfxLayer {
public:
    using Rect = RectI;
    struct Point {
        int x = 0;
        int y = 0;
        bool operator==(const Point& o) const { return x == o.x && y == o.y; }
        bool operator!=(const Point& o) const { return !(*this == o); }
    };
    using StringAlignment = TextAlignment;
    using StringTrimming = TextTrimming;

    // A colour; each component 0..255 by convention. In XML: "red,green,blue,alpha".
    struct Color {
        int alpha = 255;
        int red = 0;
        int green = 0;
        int blue = 0;

        Color() = default;
        Color(int a, int r, int g, int b) : alpha(a), red(r), green(g), blue(b) {}

        // alpha << 24 | red << 16 | green << 8 | blue, from the low 8 bits of each component.
        std::uint32_t ToArgb() const;
        bool operator==(const Color& o) const;
        bool operator!=(const Color& o) const { return !(*this == o); }

        // c1 towards c2 by t: alpha linearly, the rest through hue, saturation and value, the
        // hue going straight (red to blue passes through green, not purple).
        static Color Interpolate(const Color& c1, const Color& c2, float t);
    };

    // Line end values as GDI+ numbers them; the program uses Round and ArrowAnchor.
    enum LineCapValue { LineCapFlat = 0, LineCapRound = 2, LineCapArrowAnchor = 20 };

    // A pen: a colour and a width in user units. Held by shared ownership.
    class Pen {
    public:
        Pen(const Color& colour, float width);
        bool SetStartCap(int lineCap);   // false for a cap value this layer does not draw
        bool SetEndCap(int lineCap);
        std::uint32_t GetArgb() const { return m_style.colour; }
        float GetWidth() const { return m_style.width; }
        const LineStyle& GetStyle() const { return m_style; }

    private:
        LineStyle m_style;
    };

    // A font. Conversion says how the nominal size becomes pixels: 0 a percentage of a height,
    // 1 a percentage of a width, 2 the size in pixels. The pixel size is fixed at construction:
    // relative to the object when there is one, else to the main window's client area when there
    // is one, else the nominal size. Held by shared ownership.
    class Font {
    public:
        enum Conversion { PercentOfHeight = 0, PercentOfWidth = 1, Pixels = 2 };

        Font(const std::string& family, float size, int style, int conversion, Orv::GuiObject* relativeTo);
        Font(const Font& other);
        Font& operator=(const Font&) = delete;

        const std::string& GetFamily() const { return m_family; }
        int GetStyle() const { return m_style; }           // TextFont::StyleBits
        float GetSize() const { return m_size; }            // nominal
        float GetPixelSize() const { return m_pixelSize; }
        int GetConversion() const { return m_conversion; }
        Orv::GuiObject* GetRelativeTo() const { return m_relativeTo; }
        const TextFont& GetTextFont() const { return m_font; }
        // Changes the nominal size only; the drawn size stays (make a new font to change it).
        void SetSize(float size) { m_size = size; }

        // The text's box laid out from (0, 0), one pixel wider than measured; each value truncated.
        Rect MeasureString(const std::string& text) const;
        // The box of characters first..last (-1, -1: the whole text) laid out in a box of the
        // given width (negative: 10000); each value rounded half away from zero.
        Rect MeasureRange(const std::string& text, int first, int last, float layoutWidth) const;

    private:
        // Labels measure the same text on every frame, and a measurement lays the text out anew:
        // the last few answers are kept. The drawn size never changes, so neither do they.
        struct Measured {
            bool whole;  // MeasureString; otherwise MeasureRange
            std::string text;
            int first;
            int last;
            float layoutWidth;
            Rect box;
        };
        const Measured* FindMeasured(bool whole, const std::string& text, int first, int last,
                                     float layoutWidth) const;
        Rect KeepMeasured(Measured measured) const;

        mutable std::vector<Measured> m_measured;  // GUI thread only
        mutable std::size_t m_nextMeasured = 0;    // the entry replaced next once it is full
        std::string m_family;
        Orv::GuiObject* m_relativeTo; // not owned
        int m_conversion;
        float m_pixelSize;
        float m_size;
        int m_style;
        TextFont m_font;
    };

    // A bitmap with a canvas drawing into it. Owns both.
    class Image {
    public:
        class InvalidImageException : public std::exception {
        public:
            explicit InvalidImageException(const std::string& path) : m_message("Image " + path + " not found!!") {}
            const char* what() const noexcept override { return m_message.c_str(); }

        private:
            std::string m_message;
        };

        explicit Image(const std::string& path);   // loads the file; throws InvalidImageException
        Image(int width, int height);               // transparent; sizes below 1 give an empty image
        // As above; every image here has the same pixel format, so any image or window will do.
        Image(int width, int height, const GfxWindowBuffer& compatibleWith);
        Image(int width, int height, const Image& compatibleWith);
        ~Image();
        Image(const Image&) = delete;
        Image& operator=(const Image&) = delete;

        int GetWidth() const { return m_surface.Width(); }
        int GetHeight() const { return m_surface.Height(); }

        // The source scaled into the rectangle, unfaded; interpolation as for the layer, 0 keeps
        // the current filter.
        bool DrawImage(const Image& source, int x, int y, int width, int height, int interpolation);
        bool GradientFill(const Rect& rect, const Color& colour1, const Color& colour2);
        // Each row blends its left and right colours, which run from the top corners to the bottom ones.
        bool FourCornerGradient(const Rect& rect, const Color& topLeft, const Color& topRight,
                                const Color& bottomLeft, const Color& bottomRight);
        Color GetPixel(int x, int y) const;   // opaque black outside the image
        bool SetPixel(int x, int y, const Color& colour);
        std::unique_ptr<Image> CloneArea(const Rect& rect) const;
        std::unique_ptr<Image> GetThumbnail(int width, int height) const;

        const Surface& GetSurface() const { return m_surface; }
        Surface& GetSurface() { return m_surface; }  // MarkDirty after writing pixels through it
        Canvas& GetGraphics() { return *m_canvas; }

    private:
        explicit Image(Surface surface);

        Surface m_surface;
        std::unique_ptr<Canvas> m_canvas;
    };

    // Intersects the clip with a rectangle; restores the clip it found.
    class ClipScope {
    public:
        ClipScope(GdiplusGfxLayer& layer, const RectF& rect);
        ~ClipScope();
        ClipScope(const ClipScope&) = delete;
        ClipScope& operator=(const ClipScope&) = delete;

    private:
        GdiplusGfxLayer& m_layer;
        Region m_saved;
    };

    // Mode 0 or 1 moves the origin by (dx, dy) for the scope; other modes do nothing. The scales
    // and the angle are not applied (callers pass 1, 1 and 0).
    class TranslateScope {
    public:
        TranslateScope(GdiplusGfxLayer& layer, float dx, float dy, float scaleX = 1, float scaleY = 1,
                       float angle = 0, int mode = 0);
        ~TranslateScope();
        TranslateScope(const TranslateScope&) = delete;
        TranslateScope& operator=(const TranslateScope&) = delete;

    private:
        GdiplusGfxLayer& m_layer;
        float m_dx;
        float m_dy;
        bool m_applied;
    };

    // Multiplies the layer alpha by a factor for the scope; scopes nest.
    class AlphaScope {
    public:
        AlphaScope(GdiplusGfxLayer& layer, float factor);
        ~AlphaScope();
        AlphaScope(const AlphaScope&) = delete;
        AlphaScope& operator=(const AlphaScope&) = delete;

    private:
        GdiplusGfxLayer& m_layer;
        float m_saved;
    };

    GdiplusGfxLayer(Canvas& graphics, int width, int height);   // alpha 1
    ~GdiplusGfxLayer();
    GdiplusGfxLayer(const GdiplusGfxLayer&) = delete;
    GdiplusGfxLayer& operator=(const GdiplusGfxLayer&) = delete;

    bool FillRect(const Rect& rect, const Color& colour);
    bool DrawLine(const Pen& pen, const Point& p1, const Point& p2);
    // The lines from each point to the next as one stroke: where they meet, pixels are painted once.
    bool DrawLines(const Pen& pen, const std::vector<Point>& points);
    // Top and left edges in colour1, right and bottom in colour2, both ends of each edge included.
    bool DrawFrame(const Rect& rect, const Color& colour1, const Color& colour2, float width);
    // Colour1 at the top-left corner to colour2 at the bottom-right one, repeating.
    bool GradientFill(const Rect& rect, const Color& colour1, const Color& colour2);
    bool DrawString(const Font& font, const std::string& text, const Color& colour, float x, float y);
    bool DrawStringInRect(const Font& font, const std::string& text, const Color& colour, const RectF& rect,
                          StringAlignment alignment, StringTrimming trimming);

    // Images are faded by the layer alpha; alpha 0 draws nothing and still succeeds.
    // interpolation: a GDI+ InterpolationMode value; 0 keeps the filter in force.
    bool DrawImage(const Image& image, int x, int y, int width, int height, int interpolation);
    bool DrawImageAt(const Image& image, int x, int y);
    bool DrawImageInRect(const Image& image, const Rect& rect);
    bool DrawImagePart(const Image& image, const Rect& source, const Rect& destination);

    void SetAlpha(float alpha);            // clamped to 0..1
    void MultiplyAlpha(float factor);      // clamped to 0..1
    float GetAlpha() const { return m_alpha; }

    void SetClip(const Region& deviceRegion);   // replaces the clip
    // False when rect (user space) lies wholly outside the clip: whatever is drawn there is lost.
    bool IsVisible(const Rect& rect) const;
    void Translate(float dx, float dy);         // each applies before the current transform
    void Rotate(float degrees);
    void Scale(float sx, float sy);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    Canvas& GetGraphics() { return m_graphics; }

private:
    float m_alpha = 1.0f;
    int m_width;
    int m_height;
    Canvas& m_graphics;
};
