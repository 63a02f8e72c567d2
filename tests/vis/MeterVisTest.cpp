/*
 * Tests MeterVis, which stands a label band over a meter (an AnalogMeter dial or a LogMeter line
 * scale). The meter is fed a 0..1 value from MeterValueFunctor, and the labels take the target.
 * Metered builds the policy from the test document's Hertz or Cents element, then builds the meter
 * with sources that read its target and measured fields, so tests change a reading by assigning
 * fields between draws. Texts draws into a RecordingCanvas and returns the strings drawn. The last
 * test paints one meter from its cached picture and another through ForwardingCanvas, then
 * compares the pixels.
 */
#include "vis/MeterVis.h"

#include "platform/Canvas.h"
#include "platform/Region.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/vis/VisDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace vis_test;

namespace {

using HertzDial = MeterVis<FloatSource, FloatSource, HertzPolicy, AnalogMeter<FloatSource>>;
using CentsLineScale = MeterVis<FloatSource, FloatSource, CentsPolicy, LogMeter<FloatSource>>;

// The fixture's "Meter" with the sources read from the test's own numbers.
template <class Meter, class Policy>
struct Metered {
    // Members are initialised in declaration order: xml, then policy, then meter. The functor and
    // the meter both receive policy, so moving the policy field below meter would hand them an
    // unbuilt object.
    explicit Metered(const char* policyTag = nullptr)
        : policy(xml.Child(policyTag ? policyTag : DefaultTag())),
          meter(xml.Child("Meter"), MeterValueFunctor<Policy>([this] { return measured; }, [this] { return target; }, policy),
                [this] { return target; }, policy)
    {
    }
    // Picks the fixture element that matches the policy type: Hertz for HertzPolicy, Cents for
    // anything else.
    static const char* DefaultTag() { return std::is_same<Policy, HertzPolicy>::value ? "Hertz" : "Cents"; }
    std::vector<std::string> Texts(int width = 200, int height = 100)
    {
        RecordingCanvas canvas(width, height);
        GdiplusGfxLayer layer(canvas, width, height);
        meter.Draw(layer, 0, 0, width, height);
        std::vector<std::string> texts;
        // Keeps only the text operations, in the order drawn: left end, target, right end.
        for (const auto& op : canvas.OpsOf(RecordingCanvas::Kind::DrawText))
            texts.push_back(op.text);
        return texts;
    }
    TuneVisDocument xml;
    float target = 440.0f;
    float measured = 440.0f;
    Policy policy;
    Meter meter;
};

} // namespace

TEST(MeterVis, LabelsShowTheRangeAndTheTarget)
{
    Metered<HertzDial, HertzPolicy> hertz;
    // The ends are the target plus or minus 5 Hz, 435.55 and 445.55, shown without decimals; the
    // target shows two places.
    hertz.target = 440.55f;
    EXPECT_EQ(hertz.Texts(), (std::vector<std::string>{"435Hz", "440.55", "445Hz"}));   // truncated ends

    Metered<CentsLineScale, CentsPolicy> cents;
    EXPECT_EQ(cents.Texts(), (std::vector<std::string>{"427c", "440.00", "452c"}));
    EXPECT_NEAR(cents.meter.GetLower(), 427.1066f, 1e-3);
    EXPECT_NEAR(cents.meter.GetUpper(), 452.8934f, 1e-3);

    Metered<SimpleDialVis<HertzPolicy>, HertzPolicy> simple;
    // The simple dial shows the unit with a minus and a plus sign at its ends instead of the range
    // figures.
    EXPECT_EQ(simple.Texts(), (std::vector<std::string>{"-Hz", "440.00", "+Hz"}));
}

// The screen repaints a meter only when it asks: a reading held unchanged, as after a note, asks
// for nothing; a new reading or target asks.
TEST(MeterVis, AsksForARepaintWhenTheReadingOrTheTargetChanges)
{
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        float measured;
        float target;
        bool changes;
    } cases[] = {{"held", 445.0f, 440.0f, false},
                 {"a new reading", 437.0f, 440.0f, true},
                 {"a new target", 445.0f, 220.0f, true},
                 {"no pitch held", nan, 440.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Metered<SimpleDialVis<CentsPolicy>, CentsPolicy> dial;
        // The first draw uses 445 Hz, or NaN for the no-pitch case, so each case then changes from
        // that reading.
        dial.measured = std::isnan(c.measured) ? nan : 445.0f;
        EXPECT_TRUE(dial.meter.HasNewPicture()) << "never drawn";
        Drawing before(200, 100);
        dial.meter.Draw(before.layer, 0, 0, 200, 100);
        EXPECT_FALSE(dial.meter.HasNewPicture()) << "just drawn";
        dial.measured = c.measured;
        dial.target = c.target;
        // A NaN reading followed by NaN must count as unchanged, even though NaN never compares
        // equal to itself.
        EXPECT_EQ(dial.meter.HasNewPicture(), c.changes);
        Drawing after(200, 100);
        dial.meter.Draw(after.layer, 0, 0, 200, 100);
        EXPECT_EQ(after.SamePixels(before), !c.changes);
    }
}

TEST(MeterVis, LabelsStandLeftCentredAndRightInTheBand)
{
    Metered<SimpleDialVis<HertzPolicy>, HertzPolicy> simple;
    RecordingCanvas canvas(200, 100);
    GdiplusGfxLayer layer(canvas, 200, 100);
    simple.meter.Draw(layer, 0, 0, 200, 100);
    const std::vector<RecordingCanvas::Op> texts = canvas.OpsOf(RecordingCanvas::Kind::DrawText);
    ASSERT_EQ(texts.size(), 3u);
    const auto& font = *simple.meter.GetLabelFont();
    // The font's pixel size equals the band height, 0.2 of the 100-pixel height.
    EXPECT_FLOAT_EQ(font.GetPixelSize(), 20.0f);   // the band's 20 pixels
    // The test adds each measured box's offset to the text's draw point to find its edges. The
    // left label must end its box at x 0, the target must centre on 100, and the right label must
    // end at 200.
    const auto box = [&](const std::string& text) { return font.MeasureRange(text, -1, -1, -1); };
    // Every label's box top must sit on y 0, the top of the band.
    EXPECT_FLOAT_EQ(texts[0].from.x + box("-Hz").x, 0.0f);
    EXPECT_FLOAT_EQ(texts[1].from.x + box("440.00").x + box("440.00").width / 2, 100.0f);
    EXPECT_FLOAT_EQ(texts[2].from.x + box("+Hz").x + box("+Hz").width, 200.0f);
    for (const auto& text : texts)
        EXPECT_FLOAT_EQ(text.from.y + box(text.text).y, 0.0f);
}

TEST(MeterVis, TheDialStandsBelowTheLabelBand)
{
    // Label height 0.2 of 100 pixels: a 20-pixel band over a dial area (0, 20, 200, 80), whose
    // margin of 10 leaves the inner (10, 30, 180, 60) with the pivot at (100, 90).
    Metered<SimpleDialVis<HertzPolicy>, HertzPolicy> dial;
    // Draws once so the geometry is laid out before the pivot and dial points are read.
    dial.Texts();
    EXPECT_EQ(dial.meter.GetPivot().x, 100);
    EXPECT_EQ(dial.meter.GetPivot().y, 90);
    EXPECT_EQ(dial.meter.GetDialPoints()[90].y, 30);
}

TEST(MeterVis, RebuildsOnlyAfterAResizeOrANewTarget)
{
    Metered<SimpleDialVis<HertzPolicy>, HertzPolicy> dial;
    dial.Texts();
    // The font pointer is kept to tell whether the labels were rebuilt.
    const auto font = dial.meter.GetLabelFont();
    dial.measured = 441.0f;
    dial.Texts();
    EXPECT_EQ(dial.meter.GetLabelFont(), font);   // only the value changed

    dial.target = 441.0f;
    EXPECT_EQ(dial.Texts()[1], "441.00");
    // The new target moves the range to 441 plus or minus 5 and rebuilds the labels, hence a
    // different font object.
    EXPECT_FLOAT_EQ(dial.meter.GetLower(), 436.0f);
    EXPECT_NE(dial.meter.GetLabelFont(), font);

    // Drawn into a smaller rectangle, the old geometry stays until the meter is resized.
    dial.Texts(200, 50);
    // Still the pivot laid out for height 100, although only 50 pixels were drawn.
    EXPECT_EQ(dial.meter.GetPivot().y, 90);
    dial.meter.Resize(200, 50);
    dial.Texts(200, 50);
    EXPECT_EQ(dial.meter.GetPivot().y, 40);   // band 10, area (0, 10, 200, 40), inner (10, 20, 180, 20)
}

TEST(MeterVis, DegenerateInputsDrawTheMeterAtRest)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float target, measured;
    } cases[] = {
        {"target 0", 0.0f, 440.0f},   // no range left around it
        {"target NaN", nan, 440.0f},
        {"target inf", inf, 440.0f},
        {"measured NaN", 440.0f, nan},
        {"measured inf below", 440.0f, -inf},
        {"no pitch", 440.0f, -1.0f},
        {"huge target", 3e38f, 440.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Metered<SimpleDialVis<CentsPolicy>, CentsPolicy> dial;
        dial.target = c.target;
        dial.measured = c.measured;
        Drawing drawing(200, 100);
        // Draw returns true even when the inputs leave no reading to show.
        EXPECT_TRUE(dial.meter.Draw(drawing.layer, 0, 0, 200, 100));
        // The needle lies flat to the left from the pivot (100, 90).
        EXPECT_EQ(drawing.At(55, 90), kGreen);
        // (100, 60) lies on the upright needle of a centred reading, so it must stay unlit.
        EXPECT_NE(drawing.At(100, 60), kGreen);
    }
}

TEST(MeterVis, ZeroOrNegativeSizesDrawNothing)
{
    struct Case {
        int width, height;
    } cases[] = {{0, 100}, {200, 0}, {-1, 100}, {200, -1}, {0, 0}, {1, 1}, {3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Metered<SimpleLineScaleVis<CentsPolicy>, CentsPolicy> scale;
        Metered<SimpleDialVis<CentsPolicy>, CentsPolicy> dial;
        Drawing drawing(10, 10);
        EXPECT_TRUE(scale.meter.Draw(drawing.layer, 0, 0, c.width, c.height));
        EXPECT_TRUE(dial.meter.Draw(drawing.layer, 0, 0, c.width, c.height));
        // Only non-positive sizes are checked for pixels, at the surface's origin.
        if (c.width <= 0 || c.height <= 0) {
            EXPECT_EQ(drawing.At(0, 0), 0u);
        }
    }
}

TEST(MeterVis, MissingConfigurationIsAnXmlError)
{
    for (const char* remove : {"BackColor", "Labels"}) {
        SCOPED_TRACE(remove);
        TuneVisDocument xml;
        TiXmlElement* meter = xml.Child("Meter");
        // BackColor is an attribute of Meter, while Labels is a child element, so each is removed
        // in its own way.
        if (meter->Attribute(remove))
            meter->RemoveAttribute(remove);
        else
            meter->RemoveChild(meter->FirstChildElement(remove));
        const HertzPolicy policy(xml.Child("Hertz"));
        EXPECT_THROW(SimpleDialVis<HertzPolicy>(meter, [] { return 0.5f; }, [] { return 440.0f; }, policy),
                     XMLLoadSave::XMLLoadSaveException);
    }
    TuneVisDocument xml;
    TiXmlElement* labels = xml.Child("Meter")->FirstChildElement("Labels");
    // A Labels element that lacks its Font must throw as well.
    labels->RemoveChild(labels->FirstChildElement("Font"));
    const HertzPolicy policy(xml.Child("Hertz"));
    EXPECT_THROW(SimpleDialVis<HertzPolicy>(xml.Child("Meter"), [] { return 0.5f; }, [] { return 440.0f; }, policy),
                 XMLLoadSave::XMLLoadSaveException);
}

namespace {

// Draws through a Cairo canvas without being one: the meter draws every part afresh into it.
class ForwardingCanvas : public Canvas {
public:
    // Holds only a reference, so inner must outlive this canvas, as drawn.canvas does in the test.
    explicit ForwardingCanvas(Canvas& inner) : m_inner(inner) {}
    int Width() const override { return m_inner.Width(); }
    int Height() const override { return m_inner.Height(); }
    void FillRect(const RectF& rect, Argb colour) override { m_inner.FillRect(rect, colour); }
    void DrawLine(const LineStyle& style, PointF from, PointF to) override { m_inner.DrawLine(style, from, to); }
    void DrawLines(const LineStyle& style, const std::vector<PointF>& points) override
    {
        m_inner.DrawLines(style, points);
    }
    void GradientFill(const RectF& rect, PointF p1, Argb colour1, PointF p2, Argb colour2) override
    {
        m_inner.GradientFill(rect, p1, colour1, p2, colour2);
    }
    void DrawText(const TextFont& font, const std::string& text, Argb colour, PointF topLeft) override
    {
        m_inner.DrawText(font, text, colour, topLeft);
    }
    void DrawTextInRect(const TextFont& font, const std::string& text, Argb colour, const RectF& rect,
                        TextAlignment alignment, TextTrimming trimming) override
    {
        m_inner.DrawTextInRect(font, text, colour, rect, alignment, trimming);
    }
    void DrawImage(const Surface& image, const RectF& source, const RectF& dest) override
    {
        m_inner.DrawImage(image, source, dest);
    }
    void SetImageAlpha(float alpha) override { m_inner.SetImageAlpha(alpha); }
    float GetImageAlpha() const override { return m_inner.GetImageAlpha(); }
    void SetImageFilter(ImageFilter filter) override { m_inner.SetImageFilter(filter); }
    ImageFilter GetImageFilter() const override { return m_inner.GetImageFilter(); }
    Region GetClip() const override { return m_inner.GetClip(); }
    void SetClip(const Region& deviceRegion) override { m_inner.SetClip(deviceRegion); }
    void IntersectClip(const RectF& rect) override { m_inner.IntersectClip(rect); }
    Affine GetTransform() const override { return m_inner.GetTransform(); }
    void SetTransform(const Affine& transform) override { m_inner.SetTransform(transform); }

private:
    // Every override passes straight through, including the clip, transform and image state, so
    // both objects share one state.
    Canvas& m_inner;
};

// The dial painted as a window paints it: shifted by the parents' origins, clipped to what changed.
std::vector<std::uint32_t> PaintedPixels(SimpleDialVis<CentsPolicy>& dial, Canvas& canvas, GdiplusGfxLayer& layer,
                                         const Surface& surface)
{
    // The clip is set on the canvas before the shift and the draw, so the meter must respect a
    // device clip it did not set.
    canvas.SetClip(Region(RectI{30, 0, 150, 110}));
    // Shifts drawing by (7, 5) while the scope lives; the 220 x 120 surfaces leave room for the
    // shifted 200 x 100 meter.
    GdiplusGfxLayer::TranslateScope shift(layer, 7.0f, 5.0f);
    dial.Draw(layer, 0, 0, 200, 100);
    std::vector<std::uint32_t> pixels;
    // Reads every pixel of the whole surface, row by row, so pixels outside the clip must match
    // too.
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            std::uint32_t argb = 0;
            surface.GetPixel(x, y, &argb);
            pixels.push_back(argb);
        }
    return pixels;
}

} // namespace

TEST(MeterVis, PaintsFromItsStaticLayerTheSamePixelsAsDrawingEveryPart)
{
    // The background, labels, dial and ticks are copied from a picture after the first paint; the
    // needle moves over them, and a new target draws the picture again.
    Metered<SimpleDialVis<CentsPolicy>, CentsPolicy> cached;
    Metered<SimpleDialVis<CentsPolicy>, CentsPolicy> fresh;
    const struct {
        float target;
        float measured;
    } paints[] = {{440.0f, 440.0f}, {440.0f, 445.0f}, {440.0f, 431.0f}, {220.0f, 223.0f}, {220.0f, 218.0f}};
    for (const auto& paint : paints) {
        cached.target = fresh.target = paint.target;
        cached.measured = fresh.measured = paint.measured;
        // Fresh surfaces for each paint, while both meters keep their state from one paint to the
        // next.
        Drawing copied(220, 120);
        Drawing drawn(220, 120);
        ForwardingCanvas forwarding(drawn.canvas);
        GdiplusGfxLayer forwardingLayer(forwarding, 220, 120);
        const auto copiedPixels = PaintedPixels(cached.meter, copied.canvas, copied.layer, copied.surface);
        // Both paints use the same clip, shift and rectangle, so any pixel difference comes from
        // painting out of the cached picture.
        const auto drawnPixels = PaintedPixels(fresh.meter, forwarding, forwardingLayer, drawn.surface);
        EXPECT_EQ(copiedPixels, drawnPixels) << "target " << paint.target << ", measured " << paint.measured;
    }
}
