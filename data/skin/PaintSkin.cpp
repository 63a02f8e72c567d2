// Paints the tuner's skin images into the folder given as the only argument. Run by the build, so
// the images follow from this file alone. The windows are shaped by the alpha of these pictures:
// whatever is transparent here is not part of the window.

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

// One palette for every picture.
constexpr Rgb kBodyTop{0.16, 0.19, 0.24};
constexpr Rgb kBodyBottom{0.09, 0.11, 0.14};
constexpr Rgb kTitleTop{0.22, 0.27, 0.34};
constexpr Rgb kTitleBottom{0.15, 0.18, 0.23};
constexpr Rgb kEdgeLight{0.42, 0.49, 0.58};
constexpr Rgb kEdgeDark{0.03, 0.04, 0.05};
constexpr Rgb kPanelTop{0.06, 0.07, 0.09};
constexpr Rgb kPanelBottom{0.10, 0.12, 0.15};
constexpr Rgb kAccent{0.33, 0.78, 0.62};
constexpr Rgb kCloseTop{0.86, 0.33, 0.30};
constexpr Rgb kCloseBottom{0.62, 0.16, 0.15};
constexpr Rgb kGlyph{0.96, 0.96, 0.96};

// Main window and message box sizes; the XML places its objects on these.
constexpr int kMainWidth = 600;
constexpr int kMainHeight = 420;
constexpr int kTitleHeight = 44;
constexpr int kBoxWidth = 440;
constexpr int kBoxHeight = 190;
constexpr int kBoxTitleHeight = 32;
constexpr int kCornerRadius = 16;
constexpr int kButtonSize = 24;
constexpr int kLogoSize = 28;
constexpr int kMessageButtonWidth = 120;
constexpr int kMessageButtonHeight = 34;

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

bool Save(cairo_surface_t* surface, const std::string& folder, const char* name)
{
    const std::string path = folder + "/" + name;
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "paint_skin: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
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

// The sunken panel in which the screens are shown.
void PaintPanel(cairo_t* cr, double x, double y, double w, double h)
{
    RoundedRect(cr, x, y, w, h, 10);
    VerticalGradient(cr, y, y + h, kPanelTop, kPanelBottom);
    cairo_fill_preserve(cr);
    cairo_pattern_t* edge = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(edge, 0, 0, 0, 0, 0.8);
    cairo_pattern_add_color_stop_rgba(edge, 1, kEdgeLight.r, kEdgeLight.g, kEdgeLight.b, 0.35);
    cairo_set_source(cr, edge);
    cairo_pattern_destroy(edge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

bool PaintMain(const std::string& folder)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kMainWidth, kMainHeight);
    cairo_t* cr = cairo_create(s);
    PaintFrame(cr, kMainWidth, kMainHeight, kTitleHeight);
    PaintPanel(cr, 14.5, kTitleHeight + 14.5, kMainWidth - 29, kMainHeight - kTitleHeight - 29);
    cairo_destroy(cr);
    const bool ok = Save(s, folder, "Background.png");
    cairo_surface_destroy(s);
    return ok;
}

bool PaintBox(const std::string& folder)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kBoxWidth, kBoxHeight);
    cairo_t* cr = cairo_create(s);
    PaintFrame(cr, kBoxWidth, kBoxHeight, kBoxTitleHeight);
    cairo_destroy(cr);
    const bool ok = Save(s, folder, "MessageBox.png");
    cairo_surface_destroy(s);
    return ok;
}

// A round title-bar button: a domed disc with a glyph drawn by draw.
template <class Glyph>
bool PaintRoundButton(const std::string& folder, const char* name, Rgb top, Rgb bottom, Glyph draw)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kButtonSize, kButtonSize);
    cairo_t* cr = cairo_create(s);
    const double c = kButtonSize / 2.0;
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
    draw(cr, c);
    cairo_destroy(cr);
    const bool ok = Save(s, folder, name);
    cairo_surface_destroy(s);
    return ok;
}

// The program's mark: a dial with its needle just right of centre, an accent dot at the pivot.
bool PaintLogo(const std::string& folder)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kLogoSize, kLogoSize);
    cairo_t* cr = cairo_create(s);
    const double c = kLogoSize / 2.0;
    const double r = c - 1.5;
    cairo_arc(cr, c, c, r, 0, 2 * kPi);
    VerticalGradient(cr, 0, kLogoSize, kPanelBottom, kPanelTop);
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
    cairo_destroy(cr);
    const bool ok = Save(s, folder, "Logo.png");
    cairo_surface_destroy(s);
    return ok;
}

bool PaintMessageButton(const std::string& folder)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kMessageButtonWidth, kMessageButtonHeight);
    cairo_t* cr = cairo_create(s);
    RoundedRect(cr, 0.5, 0.5, kMessageButtonWidth - 1, kMessageButtonHeight - 1, 8);
    VerticalGradient(cr, 0, kMessageButtonHeight, kTitleTop, kBodyBottom);
    cairo_fill_preserve(cr);
    SetRgb(cr, kAccent, 0.9);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    RoundedRect(cr, 1.5, 1.5, kMessageButtonWidth - 3, kMessageButtonHeight / 2.0, 7);
    SetRgb(cr, kGlyph, 0.06);
    cairo_fill(cr);
    cairo_destroy(cr);
    const bool ok = Save(s, folder, "Button.png");
    cairo_surface_destroy(s);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: paint_skin FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const double arm = 4.5;
    const bool ok =
        PaintMain(folder) && PaintBox(folder) && PaintMessageButton(folder) && PaintLogo(folder) &&
        PaintRoundButton(folder, "Close.png", kCloseTop, kCloseBottom,
                         [arm](cairo_t* cr, double c) {
                             cairo_move_to(cr, c - arm, c - arm);
                             cairo_line_to(cr, c + arm, c + arm);
                             cairo_move_to(cr, c + arm, c - arm);
                             cairo_line_to(cr, c - arm, c + arm);
                             cairo_stroke(cr);
                         }) &&
        PaintRoundButton(folder, "Minimise.png", kTitleTop, kBodyBottom, [arm](cairo_t* cr, double c) {
            cairo_move_to(cr, c - arm, c + 0.5);
            cairo_line_to(cr, c + arm, c + 0.5);
            cairo_stroke(cr);
        });
    return ok ? 0 : 1;
}
