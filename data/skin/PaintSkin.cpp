// Paints the tuner's skin images into the folder given as the only argument. Run by the build, so
// the images follow from this file alone. The windows are shaped by the alpha of these pictures:
// whatever is transparent here is not part of the window.

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

// One palette for every picture; the documents use the same colours for texts and displays
// (accent 92,214,178; gold 255,214,90; panel 18,22,28; label grey 140,150,162).
constexpr Rgb kBodyTop{0.16, 0.19, 0.24};
constexpr Rgb kBodyBottom{0.09, 0.11, 0.14};
constexpr Rgb kTitleTop{0.22, 0.27, 0.34};
constexpr Rgb kTitleBottom{0.15, 0.18, 0.23};
constexpr Rgb kEdgeLight{0.42, 0.49, 0.58};
constexpr Rgb kEdgeDark{0.03, 0.04, 0.05};
constexpr Rgb kPanel{18 / 255.0, 22 / 255.0, 28 / 255.0};
constexpr Rgb kFaceTop{0.25, 0.29, 0.35};
constexpr Rgb kFaceBottom{0.14, 0.17, 0.21};
constexpr Rgb kAccent{92 / 255.0, 214 / 255.0, 178 / 255.0};
constexpr Rgb kGold{1.0, 214 / 255.0, 90 / 255.0};
constexpr Rgb kRed{0.93, 0.33, 0.30};
constexpr Rgb kCloseTop{0.86, 0.33, 0.30};
constexpr Rgb kCloseBottom{0.62, 0.16, 0.15};
constexpr Rgb kGlyph{0.96, 0.96, 0.96};

// Window sizes and the sunken panels of the main window; the documents place their objects on
// these.
constexpr int kMainWidth = 600;
constexpr int kMainHeight = 480;
constexpr int kTitleHeight = 44;
constexpr double kDisplayPanelY = 52;
constexpr double kDisplayPanelHeight = 170;
constexpr double kControlPanelY = 368;
constexpr double kControlPanelHeight = 100;
constexpr double kPanelX = 14;
constexpr int kBoxWidth = 440;
constexpr int kBoxHeight = 190;
constexpr int kAboutWidth = 340;
constexpr int kAboutHeight = 190;
constexpr int kBoxTitleHeight = 32;
constexpr int kCornerRadius = 16;
constexpr int kRoundButtonSize = 24;
constexpr int kLogoSize = 28;
constexpr int kIconSize = 64;  // the window manager's icon: the logo, drawn large enough to scale down well
constexpr int kFaceWidth = 120;
constexpr int kFaceHeight = 34;
constexpr int kSwitchWidth = 116;
constexpr int kSwitchHeight = 26;
constexpr int kSliderWidth = 200;
constexpr int kSliderHeight = 20;
constexpr int kThumbWidth = 14;
constexpr int kLedSize = 22;

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void VerticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha = 1.0)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void SetRgb(cairo_t* cr, Rgb c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Paints one picture of the given size with paint and writes it as name.
bool Picture(const std::string& folder, const char* name, int width, int height,
             const std::function<void(cairo_t*)>& paint)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(s);
    paint(cr);
    cairo_destroy(cr);
    const std::string path = folder + "/" + name;
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    if (!ok)
        std::fprintf(stderr, "paint_skin: cannot write %s\n", path.c_str());
    return ok;
}

// A rounded window body with a title strip, a bevelled edge and an accent line under the title.
void PaintFrame(cairo_t* cr, int width, int height, int titleHeight)
{
    RoundedRect(cr, 0.5, 0.5, width - 1, height - 1, kCornerRadius);
    VerticalGradient(cr, 0, height, kBodyTop, kBodyBottom);
    cairo_fill_preserve(cr);
    SetRgb(cr, kEdgeDark);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    cairo_save(cr);
    RoundedRect(cr, 1, 1, width - 2, height - 2, kCornerRadius - 1);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, width, titleHeight);
    VerticalGradient(cr, 0, titleHeight, kTitleTop, kTitleBottom);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, titleHeight, width, 2);
    SetRgb(cr, kAccent, 0.85);
    cairo_fill(cr);
    cairo_restore(cr);

    // A light inner rim on the top half, as if lit from above.
    RoundedRect(cr, 1.5, 1.5, width - 3, height - 3, kCornerRadius - 1);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgba(rim, 0, kEdgeLight.r, kEdgeLight.g, kEdgeLight.b, 0.9);
    cairo_pattern_add_color_stop_rgba(rim, 0.5, kEdgeLight.r, kEdgeLight.g, kEdgeLight.b, 0.15);
    cairo_pattern_add_color_stop_rgba(rim, 1, kEdgeLight.r, kEdgeLight.g, kEdgeLight.b, 0.05);
    cairo_set_source(cr, rim);
    cairo_pattern_destroy(rim);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A sunken panel of one flat colour, so that displays drawn on the same colour sit in it
// seamlessly: dark upper edge, light lower edge.
void PaintPanel(cairo_t* cr, double x, double y, double w, double h, double radius = 10)
{
    RoundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, radius);
    SetRgb(cr, kPanel);
    cairo_fill_preserve(cr);
    cairo_pattern_t* edge = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(edge, 0, 0, 0, 0, 0.9);
    cairo_pattern_add_color_stop_rgba(edge, 1, kEdgeLight.r, kEdgeLight.g, kEdgeLight.b, 0.45);
    cairo_set_source(cr, edge);
    cairo_pattern_destroy(edge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void PaintMain(cairo_t* cr)
{
    PaintFrame(cr, kMainWidth, kMainHeight, kTitleHeight);
    const double w = kMainWidth - 2 * kPanelX;
    PaintPanel(cr, kPanelX, kDisplayPanelY, w, kDisplayPanelHeight);
    PaintPanel(cr, kPanelX, kControlPanelY, w, kControlPanelHeight);
}

// A raised button face; lit faces have an accent rim, the others a dark one.
void PaintFace(cairo_t* cr, double w, double h, bool lit)
{
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 7);
    VerticalGradient(cr, 0, h, lit ? Rgb{0.29, 0.34, 0.41} : kFaceTop, kFaceBottom);
    cairo_fill_preserve(cr);
    SetRgb(cr, lit ? kAccent : kEdgeDark, lit ? 1.0 : 0.9);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    RoundedRect(cr, 1.5, 1.5, w - 3, h / 2.0 - 1, 6);
    SetRgb(cr, kGlyph, 0.07);
    cairo_fill(cr);
    cairo_move_to(cr, 6, 1.5);
    cairo_line_to(cr, w - 6, 1.5);
    SetRgb(cr, kGlyph, 0.18);
    cairo_stroke(cr);
}

// A small round lamp: dark glass, or glowing in colour.
void PaintLamp(cairo_t* cr, double cx, double cy, double r, bool on, Rgb colour)
{
    if (on) {
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r * 1.9);
        cairo_pattern_add_color_stop_rgba(glow, 0, colour.r, colour.g, colour.b, 0.55);
        cairo_pattern_add_color_stop_rgba(glow, 1, colour.r, colour.g, colour.b, 0);
        cairo_set_source(cr, glow);
        cairo_pattern_destroy(glow);
        cairo_arc(cr, cx, cy, r * 1.9, 0, 2 * kPi);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_pattern_t* glass = cairo_pattern_create_radial(cx - r / 3, cy - r / 3, 0, cx, cy, r);
    if (on) {
        cairo_pattern_add_color_stop_rgb(glass, 0, 0.9, 1.0, 0.95);
        cairo_pattern_add_color_stop_rgb(glass, 1, colour.r, colour.g, colour.b);
    } else {
        cairo_pattern_add_color_stop_rgb(glass, 0, 0.20, 0.24, 0.27);
        cairo_pattern_add_color_stop_rgb(glass, 1, 0.05, 0.07, 0.08);
    }
    cairo_set_source(cr, glass);
    cairo_pattern_destroy(glass);
    cairo_fill_preserve(cr);
    SetRgb(cr, kEdgeDark, 0.9);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A toggle's face: a button with a lamp at its left that is lit while the toggle is down.
void PaintToggle(cairo_t* cr, bool down)
{
    PaintFace(cr, kFaceWidth, kFaceHeight, down);
    PaintLamp(cr, 13, kFaceHeight / 2.0, 4, down, kAccent);
}

// A round title-bar button: a domed disc with a glyph.
void PaintRoundButton(cairo_t* cr, Rgb top, Rgb bottom, const std::function<void(cairo_t*, double)>& glyph)
{
    const double c = kRoundButtonSize / 2.0;
    const double r = c - 1.5;
    cairo_arc(cr, c, c, r, 0, 2 * kPi);
    VerticalGradient(cr, c - r, c + r, top, bottom);
    cairo_fill_preserve(cr);
    SetRgb(cr, kEdgeDark, 0.9);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_arc(cr, c, c, r - 1, kPi, 2 * kPi);
    SetRgb(cr, kGlyph, 0.25);
    cairo_stroke(cr);
    SetRgb(cr, kGlyph);
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    glyph(cr, c);
}

// The program's mark: a dial with its needle just right of centre, an accent dot at the pivot.
void PaintLogo(cairo_t* cr)
{
    const double c = kLogoSize / 2.0;
    const double r = c - 1.5;
    cairo_arc(cr, c, c, r, 0, 2 * kPi);
    SetRgb(cr, kPanel);
    cairo_fill_preserve(cr);
    SetRgb(cr, kAccent);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetRgb(cr, kEdgeLight);
    cairo_set_line_width(cr, 1.2);
    for (int tick = -2; tick <= 2; ++tick) {
        const double a = -kPi / 2 + tick * kPi / 6;
        cairo_move_to(cr, c + (r - 5) * std::cos(a), c + 3 + (r - 5) * std::sin(a));
        cairo_line_to(cr, c + (r - 2.5) * std::cos(a), c + 3 + (r - 2.5) * std::sin(a));
    }
    cairo_stroke(cr);
    const double needle = -kPi / 2 + kPi / 14;
    SetRgb(cr, kGlyph);
    cairo_set_line_width(cr, 1.8);
    cairo_move_to(cr, c, c + 3);
    cairo_line_to(cr, c + (r - 4) * std::cos(needle), c + 3 + (r - 4) * std::sin(needle));
    cairo_stroke(cr);
    cairo_arc(cr, c, c + 3, 2.2, 0, 2 * kPi);
    SetRgb(cr, kAccent);
    cairo_fill(cr);
}

// The screen switch: an accent-rimmed pill.
void PaintSwitch(cairo_t* cr)
{
    const double h = kSwitchHeight;
    RoundedRect(cr, 0.5, 0.5, kSwitchWidth - 1, h - 1, h / 2 - 0.5);
    VerticalGradient(cr, 0, h, Rgb{0.27, 0.33, 0.40}, kTitleBottom);
    cairo_fill_preserve(cr);
    SetRgb(cr, kAccent, 0.9);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// The groove a slider runs in, empty or filled with the accent colour.
void PaintGroove(cairo_t* cr, bool filled)
{
    const double h = 6;
    const double y = (kSliderHeight - h) / 2;
    RoundedRect(cr, 0.5, y, kSliderWidth - 1, h, 2.5);
    if (filled)
        VerticalGradient(cr, y, y + h, Rgb{0.55, 0.92, 0.80}, Rgb{0.22, 0.62, 0.50});
    else
        SetRgb(cr, Rgb{0.03, 0.04, 0.05});
    cairo_fill_preserve(cr);
    SetRgb(cr, filled ? kEdgeDark : kEdgeLight, filled ? 0.6 : 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A slider's knob: a small raised block with a grip line.
void PaintThumb(cairo_t* cr)
{
    RoundedRect(cr, 0.5, 1.5, kThumbWidth - 1, kSliderHeight - 3, 3);
    VerticalGradient(cr, 0, kSliderHeight, Rgb{0.88, 0.91, 0.94}, Rgb{0.55, 0.60, 0.66});
    cairo_fill_preserve(cr);
    SetRgb(cr, kEdgeDark);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_move_to(cr, kThumbWidth / 2.0, 6);
    cairo_line_to(cr, kThumbWidth / 2.0, kSliderHeight - 6);
    SetRgb(cr, kEdgeDark, 0.6);
    cairo_stroke(cr);
}

// The picture the spectrum bars reveal from the bottom: accent at rest, gold, then red at the top.
void PaintBars(cairo_t* cr, int w, int h)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, h, 0, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, kAccent.r * 0.6, kAccent.g * 0.6, kAccent.b * 0.6);
    cairo_pattern_add_color_stop_rgb(p, 0.55, kAccent.r, kAccent.g, kAccent.b);
    cairo_pattern_add_color_stop_rgb(p, 0.8, kGold.r, kGold.g, kGold.b);
    cairo_pattern_add_color_stop_rgb(p, 1, kRed.r, kRed.g, kRed.b);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_paint(cr);
    (void)w;
}

// The list behind a combo box's entries: a dark card, square and without a rim. The entries cover
// it edge to edge with rounded buttons, and a rim would show only at their corners.
void PaintPopup(cairo_t* cr, int w, int h)
{
    cairo_rectangle(cr, 0, 0, w, h);
    SetRgb(cr, Rgb{0.11, 0.13, 0.17}, 0.97);
    cairo_fill(cr);
}

// The small downward triangle that marks a button that opens a list.
void PaintArrow(cairo_t* cr)
{
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 8, 0);
    cairo_line_to(cr, 4, 6);
    cairo_close_path(cr);
    SetRgb(cr, kAccent);
    cairo_fill(cr);
}

// A text field: sunken, the panel's colour, a light lower edge.
void PaintField(cairo_t* cr, int w, int h)
{
    PaintPanel(cr, 0, 0, w, h, 5);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: paint_skin FOLDER\n");
        return 2;
    }
    const std::string f = argv[1];
    const double arm = 4.5;
    const auto cross = [arm](cairo_t* cr, double c) {
        cairo_move_to(cr, c - arm, c - arm);
        cairo_line_to(cr, c + arm, c + arm);
        cairo_move_to(cr, c + arm, c - arm);
        cairo_line_to(cr, c - arm, c + arm);
        cairo_stroke(cr);
    };
    const auto bar = [arm](cairo_t* cr, double c) {
        cairo_move_to(cr, c - arm, c + 0.5);
        cairo_line_to(cr, c + arm, c + 0.5);
        cairo_stroke(cr);
    };
    // A question mark: a hook and a dot.
    const auto question = [](cairo_t* cr, double c) {
        cairo_arc(cr, c, c - 2.5, 3.8, -kPi * 0.95, kPi * 0.35);
        cairo_line_to(cr, c, c + 2.5);
        cairo_stroke(cr);
        cairo_arc(cr, c, c + 6.3, 1.3, 0, 2 * kPi);
        cairo_fill(cr);
    };
    const bool ok =
        Picture(f, "Background.png", kMainWidth, kMainHeight, PaintMain) &&
        Picture(f, "MessageBox.png", kBoxWidth, kBoxHeight,
                [](cairo_t* cr) { PaintFrame(cr, kBoxWidth, kBoxHeight, kBoxTitleHeight); }) &&
        Picture(f, "About.png", kAboutWidth, kAboutHeight,
                [](cairo_t* cr) { PaintFrame(cr, kAboutWidth, kAboutHeight, kBoxTitleHeight); }) &&
        Picture(f, "Button.png", kFaceWidth, kFaceHeight,
                [](cairo_t* cr) { PaintFace(cr, kFaceWidth, kFaceHeight, false); }) &&
        Picture(f, "ButtonLit.png", kFaceWidth, kFaceHeight,
                [](cairo_t* cr) { PaintFace(cr, kFaceWidth, kFaceHeight, true); }) &&
        Picture(f, "ToggleUp.png", kFaceWidth, kFaceHeight, [](cairo_t* cr) { PaintToggle(cr, false); }) &&
        Picture(f, "ToggleDown.png", kFaceWidth, kFaceHeight, [](cairo_t* cr) { PaintToggle(cr, true); }) &&
        Picture(f, "Switch.png", kSwitchWidth, kSwitchHeight, PaintSwitch) &&
        Picture(f, "Logo.png", kLogoSize, kLogoSize, PaintLogo) &&
        Picture(f, "Icon.png", kIconSize, kIconSize,
                [](cairo_t* cr) {
                    cairo_scale(cr, static_cast<double>(kIconSize) / kLogoSize, static_cast<double>(kIconSize) / kLogoSize);
                    PaintLogo(cr);
                }) &&
        Picture(f, "Close.png", kRoundButtonSize, kRoundButtonSize,
                [&](cairo_t* cr) { PaintRoundButton(cr, kCloseTop, kCloseBottom, cross); }) &&
        Picture(f, "Minimise.png", kRoundButtonSize, kRoundButtonSize,
                [&](cairo_t* cr) { PaintRoundButton(cr, kTitleTop, kBodyBottom, bar); }) &&
        Picture(f, "Help.png", kRoundButtonSize, kRoundButtonSize,
                [&](cairo_t* cr) { PaintRoundButton(cr, kTitleTop, kBodyBottom, question); }) &&
        Picture(f, "SliderTrack.png", kSliderWidth, kSliderHeight, [](cairo_t* cr) { PaintGroove(cr, false); }) &&
        Picture(f, "SliderFill.png", kSliderWidth, kSliderHeight, [](cairo_t* cr) { PaintGroove(cr, true); }) &&
        Picture(f, "SliderThumb.png", kThumbWidth, kSliderHeight, PaintThumb) &&
        Picture(f, "LampOff.png", kLedSize, kLedSize,
                [](cairo_t* cr) { PaintLamp(cr, kLedSize / 2.0, kLedSize / 2.0, kLedSize / 4.0, false, kAccent); }) &&
        Picture(f, "LampOn.png", kLedSize, kLedSize,
                [](cairo_t* cr) { PaintLamp(cr, kLedSize / 2.0, kLedSize / 2.0, kLedSize / 4.0, true, kAccent); }) &&
        Picture(f, "Bars.png", 64, 128, [](cairo_t* cr) { PaintBars(cr, 64, 128); }) &&
        Picture(f, "Popup.png", 150, 200, [](cairo_t* cr) { PaintPopup(cr, 150, 200); }) &&
        Picture(f, "Field.png", 120, 28, [](cairo_t* cr) { PaintField(cr, 120, 28); }) &&
        Picture(f, "Arrow.png", 8, 6, PaintArrow);
    return ok ? 0 : 1;
}
