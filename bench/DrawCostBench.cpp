// Drawing cost of one screen-sized frame: a full-window image, a gradient, 50 lines and 20 text
// strings drawn through the graphics layer into an 800 x 600 back buffer; then the tuning
// composite in each of its views at the tuner screen's size, with the needle moving. Prints the
// median time per frame, a line "draw_cost: tunevis_<view>_ms_per_frame=<milliseconds>" per view,
// and last "draw_cost: ms_per_frame=<milliseconds>".

#include "app/AppConfig.h"
#include "app/NoteStore.h"
#include "framework/GdiplusGfxLayer.h"
#include "framework/xml/XmlDocument.h"
#include "platform/MainWindow.h"
#include "vis/TuneVis.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kLines = 50;
constexpr int kStrings = 20;
constexpr int kWarmUpFrames = 10;
constexpr int kFrames = 200;
// The tuning composite's place on the tuner screen.
constexpr int kTuneVisWidth = 400;
constexpr int kTuneVisHeight = 200;
constexpr int kNotesFromA1 = 60;  // A1 .. G#6, equal temperament
constexpr float kA1 = 55.0f;
const char* const kViewNames[] = {"cents_dial",       "hertz_dial",       "sliding_scale",
                                  "cents_line_scale", "hertz_line_scale", "blank"};

using Color = GdiplusGfxLayer::Color;

// A skin-like backdrop: a four-corner gradient with a translucent band, so the image has alpha.
std::unique_ptr<GdiplusGfxLayer::Image> MakeBackdrop()
{
    auto image = std::make_unique<GdiplusGfxLayer::Image>(kWidth, kHeight);
    image->FourCornerGradient({0, 0, kWidth, kHeight}, Color(255, 30, 30, 60), Color(255, 60, 30, 30),
                              Color(255, 20, 60, 20), Color(255, 10, 10, 10));
    image->GetGraphics().FillRect({0, 250, float(kWidth), 100}, Color(128, 255, 255, 255).ToArgb());
    return image;
}

void DrawFrame(GdiplusGfxLayer& layer, const GdiplusGfxLayer::Image& backdrop, const GdiplusGfxLayer::Font& font,
               int frame)
{
    layer.DrawImageAt(backdrop, 0, 0);
    layer.GradientFill({20, 20, 760, 120}, Color(255, 0, 200, 0), Color(255, 200, 0, 0));
    GdiplusGfxLayer::Pen pen(Color(255, 250, 250, 250), 1);
    for (int i = 0; i < kLines; ++i) {
        const int x = 20 + i * 15;
        layer.DrawLine(pen, {x, 160}, {x + (frame % 40), 560});
    }
    for (int i = 0; i < kStrings; ++i)
        layer.DrawString(font, "A 440.0 Hz  +3 cents", Color(255, 255, 255, 0), 40.0f + (i % 4) * 180, 170.0f + i * 19);
}

// Median milliseconds of kFrames calls of draw after kWarmUpFrames, each waited for on image.
double MedianMs(const std::function<void(int)>& draw, const GdiplusGfxLayer::Image& image)
{
    for (int i = 0; i < kWarmUpFrames; ++i)
        draw(i);
    std::vector<double> ms;
    for (int i = 0; i < kFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        draw(i);
        image.GetPixel(0, 0);  // waits for the drawing to reach the pixels
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void FillNoteTable()
{
    std::string xml = "<Notes>";
    for (int i = 0; i < kNotesFromA1; ++i)
        xml += "<Note Name=\"N" + std::to_string(i) + "\" Frequency=\"" +
               std::to_string(kA1 * std::pow(2.0f, static_cast<float>(i) / 12.0f)) + "\" />";
    xml += "</Notes>";
    XmlDocument document("notes.xml");
    document.Parse(xml.c_str());
    AppConfigInstance().NoteTable.Build(NoteStore(document.RootElement()));
}

void MeasureTuneVis()
{
    // The composite keeps its view in the profile: a scratch one, never the user's.
    char folder[] = "/tmp/draw-cost-XXXXXX";
    if (!mkdtemp(folder))
        return;
    setenv("XDG_CONFIG_HOME", folder, 1);
    // Label fonts are sized in percent of the main window, as on the tuner screen.
    SetMainWindowSizeQuery([] { return std::optional<ClientSize>(ClientSize{kWidth, kHeight}); });
    FillNoteTable();
    XmlDocument document(std::string(TUNER_FIXTURES_DIR) + "/vis/TuneVis.xml");
    if (!document.LoadFile()) {
        std::printf("draw_cost: no tuning composite document\n");
        return;
    }
    float measured = 440.0f;
    TuneVis vis(
        document.RootElement(), [&] { return measured; }, [] { return 440.0f; });
    vis.Resize(kTuneVisWidth, kTuneVisHeight);
    GdiplusGfxLayer::Image buffer(kTuneVisWidth, kTuneVisHeight);
    GdiplusGfxLayer layer(buffer.GetGraphics(), kWidth, kHeight);
    for (int view = 0; view < TuneVis::ViewCount; ++view) {
        vis.SetCurrentIndex(view);
        const double ms = MedianMs(
            [&](int frame) {
                measured = 440.0f + 20.0f * std::sin(static_cast<float>(frame) * 0.1f);
                vis.Paint(layer);
            },
            buffer);
        std::printf("draw_cost: tunevis_%s_ms_per_frame=%.3f\n", kViewNames[view], ms);
    }
    vis.SetCurrentIndex(0);
}

}  // namespace

int main()
{
    GdiplusGfxLayer::Image backBuffer(kWidth, kHeight);
    GdiplusGfxLayer layer(backBuffer.GetGraphics(), kWidth, kHeight);
    const auto backdrop = MakeBackdrop();
    const GdiplusGfxLayer::Font font("DejaVu Sans", 14, 0, GdiplusGfxLayer::Font::Pixels, nullptr);

    const double frameMs = MedianMs([&](int frame) { DrawFrame(layer, *backdrop, font, frame); }, backBuffer);
    std::printf("frames=%d size=%dx%d lines=%d strings=%d tunevis=%dx%d\n", kFrames, kWidth, kHeight, kLines, kStrings,
                kTuneVisWidth, kTuneVisHeight);
    MeasureTuneVis();
    std::printf("draw_cost: ms_per_frame=%.3f\n", frameMs);
    return 0;
}
