#pragma once

#include "framework/GdiplusGfxLayer.h"
#include "framework/Image.h"
#include "vis/VisBase.h"

#include <boost/shared_ptr.hpp>

#include <optional>
#include <vector>

class TiXmlElement;

// The displays of the captured signal, each fed a vector of floats that it maps onto one value per
// pixel column (or bar): the 512-sample waveform (about -1..1) or the spectrum (0..1). GUI thread.

using PenPalette = std::vector<boost::shared_ptr<GdiplusGfxLayer::Pen>>;

// The pen for a column value: more opaque the larger its magnitude, the last pen for 1 and above.
const GdiplusGfxLayer::Pen& PalettePen(const PenPalette& palette, float value);

// An oscilloscope trace of the waveform, positive samples below the middle; "Color" on the element.
class OScope : public VisBase {
public:
    OScope(TiXmlElement* element, const VectorSource& source);
    ~OScope() override;

    using VisBase::Draw;
    bool Draw(GdiplusGfxLayer& g, int x, int y, int width, int height) override;
    // Whether the source's trace, in the rectangle of the last draw, lies elsewhere than it was drawn.
    bool HasNewPicture() override;

private:
    bool LoadColour(TiXmlElement* element);
    // The trace's points for the source's values now; empty when the rectangle takes none.
    std::vector<GdiplusGfxLayer::Point> Trace(int x, int y, int width, int height);

    VectorSource m_source;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_colour;
    boost::shared_ptr<GdiplusGfxLayer::Pen> m_pen;
    std::optional<GdiplusGfxLayer::Rect> m_drawnRect;
    std::vector<GdiplusGfxLayer::Point> m_drawnTrace;
};

// Bars that reveal the lower part of a picture, one per band of the source, rising at once and
// falling by a sixth per draw, each with a peak marker that holds for 12 draws and then falls
// ever faster. XML, all required: child "Image" (the picture), "Bar" ("PercOfVizForBar": marker
// height and the band kept free above the bars as a fraction of the height; "Color": markers),
// "Config" ("NumBars"). A bar count of 0 or below draws nothing.
class SpecAnVis : public VisBase {
public:
    static constexpr int kPeakHoldDraws = 12;

    SpecAnVis(TiXmlElement* element, const VectorSource& source);
    ~SpecAnVis() override;

    // The picture follows the display's size.
    bool Resize(int width, int height) override;
    using VisBase::Draw;
    bool Draw(GdiplusGfxLayer& g, int x, int y, int width, int height) override;

    int GetBarCount() const { return m_barCount; }
    const std::vector<float>& GetShownValues() const { return m_shown; }
    const std::vector<float>& GetPeaks() const { return m_peaks; }

private:
    bool LoadBars(TiXmlElement* element);
    void Smooth(const std::vector<float>& values);
    void UpdatePeaks(const std::vector<float>& values);

    float m_markerFraction = 0.05f;
    int m_barCount = 0;
    Orv::Image m_image;
    boost::shared_ptr<GdiplusGfxLayer::Color> m_markerColour;
    std::vector<float> m_shown;
    std::vector<float> m_peaks;
    std::vector<int> m_holds;   // draws since each peak was raised
    VectorSource m_source;
};

// The waveform as vertical strokes centred on the middle, as long as each column's magnitude and
// stronger the louder. "Color" on the element (optional, black without it) colours the strokes;
// their opacity rises with the loudness, scaled by that colour's alpha.
class OScopeCurtain : public VisBase {
public:
    OScopeCurtain(TiXmlElement* element, const VectorSource& source);
    ~OScopeCurtain() override;

    using VisBase::Draw;
    bool Draw(GdiplusGfxLayer& g, int x, int y, int width, int height) override;

private:
    bool LoadColour(TiXmlElement* element);

    PenPalette m_palette;
    VectorSource m_source;
};

// A waterfall: the last 16 analyses as rows, the newest at the top, one new row per draw. The rows
// are kept at display width, so a draw maps only the new one. "Color" on the element as for the
// curtain.
class TopdownRedraw : public VisBase {
public:
    static constexpr int kRows = 16;

    TopdownRedraw(TiXmlElement* element, const VectorSource& source);
    ~TopdownRedraw() override;

    bool Resize(int width, int height) override;
    using VisBase::Draw;
    bool Draw(GdiplusGfxLayer& g, int x, int y, int width, int height) override;

private:
    bool LoadColour(TiXmlElement* element);

    bool m_layoutNeeded = true;
    PenPalette m_palette;
    float m_rowHeight = 1.0f;
    VectorSource m_source;
    std::vector<std::vector<float>> m_rows;
    std::size_t m_cursor = 0;   // the next row to overwrite
};
