// Drawing cost of one screen-sized frame: a full-window image, a gradient, 50 lines and 20 text
// strings drawn through the graphics layer into an 800 x 600 back buffer. Prints the median time
// per frame; the last line is "draw_cost: ms_per_frame=<milliseconds>".

#include "framework/GdiplusGfxLayer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kLines = 50;
constexpr int kStrings = 20;
constexpr int kWarmUpFrames = 10;
constexpr int kFrames = 200;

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

}  // namespace

int main()
{
    GdiplusGfxLayer::Image backBuffer(kWidth, kHeight);
    GdiplusGfxLayer layer(backBuffer.GetGraphics(), kWidth, kHeight);
    const auto backdrop = MakeBackdrop();
    const GdiplusGfxLayer::Font font("DejaVu Sans", 14, 0, GdiplusGfxLayer::Font::Pixels, nullptr);

    for (int i = 0; i < kWarmUpFrames; ++i)
        DrawFrame(layer, *backdrop, font, i);
    std::vector<double> ms;
    for (int i = 0; i < kFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        DrawFrame(layer, *backdrop, font, i);
        backBuffer.GetPixel(0, 0);  // waits for the drawing to reach the pixels
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("frames=%d size=%dx%d lines=%d strings=%d\n", kFrames, kWidth, kHeight, kLines, kStrings);
    std::printf("fastest=%.3f ms slowest=%.3f ms\n", ms.front(), ms.back());
    std::printf("draw_cost: ms_per_frame=%.3f\n", ms[ms.size() / 2]);
    return 0;
}
