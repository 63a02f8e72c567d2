// Drawing cost of one screen-sized frame: a full-window image, a gradient, 50 lines and 20 text
// strings drawn through the graphics layer into an 800 x 600 back buffer; then the tuning
// composite in each of its views at the tuner screen's size, with the needle moving; then the signal
// composite (waveform and spectrum changing every frame), the metronome composite (the metronome
// running), their hidden displays and the level bar at the same size. Prints the median time per
// frame, a line "draw_cost: <display>_<view>_ms_per_frame=<milliseconds>" per view, and last
// "draw_cost: ms_per_frame=<milliseconds>".

#include "framework/GdiplusGfxLayer.h"
#include "framework/xml/XmlDocument.h"
#include "model/AppConfig.h"
#include "model/NoteStore.h"
#include "platform/MainWindow.h"
#include "platform/Surface.h"
#include "vis/DualAnalogVis.h"
#include "vis/GradientVis.h"
#include "vis/MetronomeDisplays.h"
#include "vis/MetronomeVis.h"
#include "vis/SampleVis.h"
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

// The back buffer's size is also what the tuning composite is told the main window measures, so
// its label fonts are sized as on a real screen.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kLines = 50;
constexpr int kStrings = 20;
// Warm-up frames are drawn but not timed; the timed frames restart at frame 0, so frames 0 to 9
// are drawn twice.
constexpr int kWarmUpFrames = 10;
constexpr int kFrames = 200;
// The tuning composite's place on the tuner screen.
constexpr int kTuneVisWidth = 400;
constexpr int kTuneVisHeight = 200;
constexpr int kNotesFromA1 = 60;  // A1 .. G#6, equal temperament
constexpr float kA1 = 55.0f;
const char* const kViewNames[] = {"cents_dial",       "hertz_dial",       "sliding_scale",
                                  "cents_line_scale", "hertz_line_scale", "blank"};
const char* const kSampleViewNames[] = {"scope", "spectrum_bars", "waveform_bars", "curtain", "blank"};
const char* const kMetronomeViewNames[] = {"beat_columns", "bar_markers", "blank"};
constexpr int kWaveformLength = 512;
constexpr int kSpectrumLength = 256;
constexpr int kSpectrumBars = 32;
constexpr double kRate = 44100.0;
// One update is 0.05 s, 2205 frames at 44100 Hz; the metronome measurement advances its play
// position by this much each frame.
constexpr double kFrameSeconds = 0.05;  // the screens' update period

using Color = GdiplusGfxLayer::Color;

// A skin-like backdrop: a four-corner gradient with a translucent band, so the image has alpha.
std::unique_ptr<GdiplusGfxLayer::Image> MakeBackdrop()
{
    auto image = std::make_unique<GdiplusGfxLayer::Image>(kWidth, kHeight);
    image->FourCornerGradient({0, 0, kWidth, kHeight}, Color(255, 30, 30, 60), Color(255, 60, 30, 30),
                              Color(255, 20, 60, 20), Color(255, 10, 10, 10));
    // Alpha 128 makes the band half transparent, so the finished backdrop carries alpha and
    // drawing it has to blend.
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
        // Lines run from x 20 to x 755; each lower end slides right by frame % 40 pixels, so the
        // geometry changes every frame over a 40-frame cycle.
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
    // With 200 samples this is sorted element 100, the upper of the two middle values, so a few
    // slow frames do not move the result.
    return ms[ms.size() / 2];
}

void FillNoteTable()
{
    std::string xml = "<Notes>";
    // Note i is 55 * 2^(i/12), so N12 is 110 Hz and N59, the last, is about 1661 Hz.
    for (int i = 0; i < kNotesFromA1; ++i)
        xml += "<Note Name=\"N" + std::to_string(i) + "\" Frequency=\"" +
               std::to_string(kA1 * std::pow(2.0f, static_cast<float>(i) / 12.0f)) + "\" />";
    xml += "</Notes>";
    XmlDocument document("notes.xml");
    document.Parse(xml.c_str());
    // The shared configuration's note table is filled from the generated document before the
    // tuning composite below is constructed.
    AppConfigInstance().NoteTable.Build(NoteStore(document.RootElement()));
}

void MeasureTuneVis()
{
    // The composite keeps its view in the profile: a scratch one, never the user's.
    char folder[] = "/tmp/draw-cost-XXXXXX";
    if (!mkdtemp(folder))
        return;
    // The variable is overwritten for the rest of the process, so later lookups of the profile
    // location land in the scratch folder.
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
                // The pitch swings between 420 and 460 Hz, completing a cycle about every 63
                // frames (2*pi / 0.1).
                measured = 440.0f + 20.0f * std::sin(static_cast<float>(frame) * 0.1f);
                vis.Paint(layer);
            },
            buffer);
        std::printf("draw_cost: tunevis_%s_ms_per_frame=%.3f\n", kViewNames[view], ms);
    }
    vis.SetCurrentIndex(0);
}

void Report(const char* display, const char* view, double ms)
{
    std::printf("draw_cost: %s_%s_ms_per_frame=%.3f\n", display, view, ms);
}

// The latest block and spectrum, changing every frame as live input does.
struct LiveSignal {
    // The waveform shifts by 13 samples per frame at amplitude 0.8; the spectrum values stay
    // within 0 to 1, and their ripple moves 0.3 radians per frame.
    void Step(int frame)
    {
        for (int i = 0; i < kWaveformLength; ++i)
            waveform[i] = 0.8f * std::sin(0.07f * static_cast<float>(i + 13 * frame));
        for (int i = 0; i < kSpectrumLength; ++i)
            spectrum[i] = 0.5f + 0.5f * std::sin(0.2f * static_cast<float>(i) + 0.3f * static_cast<float>(frame));
    }
    std::vector<float> waveform = std::vector<float>(kWaveformLength, 0.0f);
    std::vector<float> spectrum = std::vector<float>(kSpectrumLength, 0.0f);
};

void MeasureSampleVis(const std::string& folder)
{
    const std::string picture = folder + "/bars.png";
    Surface pixels(kTuneVisWidth, kTuneVisHeight);
    for (int y = 0; y < kTuneVisHeight; ++y)
        for (int x = 0; x < kTuneVisWidth; ++x)
            pixels.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(y) << 8 | static_cast<std::uint32_t>(x / 2));
    if (!pixels.SavePng(picture)) {
        std::printf("draw_cost: cannot write the bar picture\n");
        return;
    }
    // The spectrum view's bars use the picture just written, so the document names its full path;
    // the bar count is 32.
    const std::string text = "<SampleVis><OScope Color=\"0,255,0,255\" /><SpecAn><Image ImageFile=\"" + picture +
                             "\" /><Bar PercOfVizForBar=\"0.05\" Color=\"255,0,0,255\" /><Config NumBars=\"" +
                             std::to_string(kSpectrumBars) + "\" /></SpecAn></SampleVis>";
    XmlDocument document("sample.xml");
    document.Parse(text.c_str());
    LiveSignal live;
    // The composites get accessors that return references to the live vectors, so whatever Step
    // writes is what each frame draws.
    auto waveform = [&]() -> std::vector<float>& { return live.waveform; };
    auto spectrum = [&]() -> std::vector<float>& { return live.spectrum; };
    SampleVis vis(document.RootElement(), waveform, spectrum);
    vis.Resize(kTuneVisWidth, kTuneVisHeight);
    GdiplusGfxLayer::Image buffer(kTuneVisWidth, kTuneVisHeight);
    GdiplusGfxLayer layer(buffer.GetGraphics(), kWidth, kHeight);
    for (int view = 0; view < SampleVis::ViewCount; ++view) {
        vis.SetCurrentIndex(view);
        Report("samplevis", kSampleViewNames[view],
               MedianMs(
                   [&](int frame) {
                       live.Step(frame);
                       vis.Paint(layer);
                   },
                   buffer));
    }
    vis.SetCurrentIndex(0);

    // The waterfall is built separately from the same document and is given only the spectrum
    // accessor.
    TopdownRedraw waterfall(document.RootElement(), spectrum);
    waterfall.Resize(kTuneVisWidth, kTuneVisHeight);
    Report("samplevis", "waterfall_hidden",
           MedianMs(
               [&](int frame) {
                   live.Step(frame);
                   waterfall.Draw(layer, 0, 0, kTuneVisWidth, kTuneVisHeight);
               },
               buffer));

    XmlDocument level("level.xml");
    level.Parse("<ThresholdVis ColorLow=\"0,0,255,255\" ColorHigh=\"255,0,0,255\" />");
    float loudness = 0.5f;
    GradientVis bar(level.RootElement(), [&] { return loudness; });
    Report("thresholdvis", "bar",
           MedianMs(
               [&](int frame) {
                   loudness = 0.5f + 0.4f * std::sin(0.1f * static_cast<float>(frame));
                   // Loudness runs from 0.1 to 0.9; the bar is one eighth of the height, 25
                   // pixels.
                   bar.Draw(layer, 0, 0, kTuneVisWidth, kTuneVisHeight / 8);
               },
               buffer));
}

void MeasureMetronomeVis()
{
    XmlDocument document(std::string(TUNER_FIXTURES_DIR) + "/vis/MetronomeVis.xml");
    if (!document.LoadFile()) {
        std::printf("draw_cost: no metronome composite document\n");
        return;
    }
    // 120 bpm in four, playing; each frame a screen update later.
    double frames = 0;
    MetronomeStream stream;
    stream.running = [] { return true; };
    stream.framesPlayed = [&] { return frames; };
    stream.outputLatency = [] { return 0.0; };
    // At 120 bpm a beat lasts 0.5 s, so a four-beat bar is 4 * 0.5 * 44100 = 88200 frames.
    stream.barFrames = [] { return 4 * 0.5 * kRate; };
    stream.beatsPerBar = [] { return 4; };
    // Frame 10 gives 10 * 0.05 * 44100 = 22050 frames, exactly one beat, so 40 frames span a bar.
    auto step = [&](int frame) { frames = frame * kFrameSeconds * kRate; };
    MetronomeVis vis(document.RootElement(), stream);
    vis.Resize(kTuneVisWidth, kTuneVisHeight);
    GdiplusGfxLayer::Image buffer(kTuneVisWidth, kTuneVisHeight);
    GdiplusGfxLayer layer(buffer.GetGraphics(), kWidth, kHeight);
    for (int view = 0; view < MetronomeVis::ViewCount; ++view) {
        vis.SetCurrentIndex(view);
        Report("metronomevis", kMetronomeViewNames[view],
               MedianMs(
                   [&](int frame) {
                       step(frame);
                       vis.Paint(layer);
                   },
                   buffer));
    }
    vis.SetCurrentIndex(0);

    // The hidden displays read their phases through this object, which is built on the same stream
    // callbacks that read frames by reference, so step moves these displays as well.
    const MetronomeTime time(stream);
    // Both hidden displays take their settings from child elements of the metronome document's
    // root.
    TiXmlElement* root = document.RootElement();
    TimeVis timeLine(
        root->FirstChildElement("TimeVis"), [&] { return static_cast<float>(time.PlaybackPosition()); },
        [&](float t) { return time.BeatPhaseAt(t); }, [&](float t) { return time.BarPhaseAt(t); });
    Report("metronomevis", "time_line_hidden",
           MedianMs(
               [&](int frame) {
                   step(frame);
                   timeLine.Draw(layer, 0, 0, kTuneVisWidth, kTuneVisHeight);
               },
               buffer));
    DualAnalogVis meter(
        root->FirstChildElement("DualAnalogVis"), [&] { return time.BeatPhase(); }, [&] { return time.BarPhase(); },
        stream.running, stream.beatsPerBar);
    meter.Resize(kTuneVisWidth, kTuneVisHeight);
    Report("metronomevis", "dual_meter_hidden",
           MedianMs(
               [&](int frame) {
                   step(frame);
                   meter.Draw(layer, 0, 0, kTuneVisWidth, kTuneVisHeight);
               },
               buffer));
}

}  // namespace

int main()
{
    GdiplusGfxLayer::Image backBuffer(kWidth, kHeight);
    GdiplusGfxLayer layer(backBuffer.GetGraphics(), kWidth, kHeight);
    const auto backdrop = MakeBackdrop();
    const GdiplusGfxLayer::Font font("DejaVu Sans", 14, 0, GdiplusGfxLayer::Font::Pixels, nullptr);

    // The plain frame is measured first, on the full back buffer, but printed only as the last
    // line.
    const double frameMs = MedianMs([&](int frame) { DrawFrame(layer, *backdrop, font, frame); }, backBuffer);
    std::printf("frames=%d size=%dx%d lines=%d strings=%d tunevis=%dx%d\n", kFrames, kWidth, kHeight, kLines, kStrings,
                kTuneVisWidth, kTuneVisHeight);
    // Makes its own scratch folder for the profile; the folder made next is only for the bar
    // picture.
    MeasureTuneVis();
    char folder[] = "/tmp/draw-cost-signal-XXXXXX";
    if (mkdtemp(folder)) {
        MeasureSampleVis(folder);
        // Removes the scratch folder and the bar picture through the shell; the single quotes keep
        // the path as one argument.
        std::system((std::string("rm -rf '") + folder + "'").c_str());
    }
    MeasureMetronomeVis();
    std::printf("draw_cost: ms_per_frame=%.3f\n", frameMs);
    return 0;
}
