// Draws the app's bundle pictures into the resources folder given as the only argument.
// Every picture is vector-drawn here, so changing a colour or a line means editing this file
// and running it again rather than touching the PNG/JPEG files by hand.

#include <cairo.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
// jpeglib.h uses FILE and size_t without declaring them.
#include <jpeglib.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr const char* fontFamily = "Noto Sans CJK SC";

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

Color hex(unsigned value, double alpha = 1)
{
    return { ((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0, alpha };
}

const Color accent = hex(0xf14b83);
const Color tabNormal = hex(0x777777);
const Color white = hex(0xffffff);

void setColor(cairo_t* cr, const Color& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using ContextPtr = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

struct Canvas {
    SurfacePtr surface;
    ContextPtr context;
    int width;
    int height;

    Canvas(int w, int h)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy)
        , context(cairo_create(surface.get()), cairo_destroy)
        , width(w)
        , height(h)
    {
    }
    cairo_t* cr() const { return context.get(); }
};

enum class Weight { Regular, Bold };

// Centres the text's ink on (cx, cy), so single glyphs sit optically in the middle of a badge.
void drawText(cairo_t* cr, const std::string& text, double pixelSize, Weight weight, const Color& color,
    double cx, double cy, double letterSpacing = 0)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, fontFamily);
    pango_font_description_set_weight(font, weight == Weight::Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(font, pixelSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    if (letterSpacing != 0) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(letterSpacing * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoRectangle ink;
    pango_layout_get_pixel_extents(layout, &ink, nullptr);
    cairo_move_to(cr, cx - ink.x - ink.width / 2.0, cy - ink.y - ink.height / 2.0);
    setColor(cr, color);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void verticalGradient(cairo_t* cr, double w, double h, const Color& top, const Color& bottom)
{
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(pattern, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

void circle(cairo_t* cr, double cx, double cy, double r, const Color& color)
{
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * pi);
    setColor(cr, color);
    cairo_fill(cr);
}

void strokeStyle(cairo_t* cr, const Color& color, double width)
{
    setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// Output

bool savePng(const Canvas& canvas, const std::filesystem::path& path)
{
    cairo_surface_flush(canvas.surface.get());
    return cairo_surface_write_to_png(canvas.surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// JPEG has no alpha, so anything translucent is flattened onto white.
bool saveJpeg(const Canvas& canvas, const std::filesystem::path& path, int quality)
{
    cairo_surface_flush(canvas.surface.get());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(canvas.width);
    info.image_height = static_cast<JDIMENSION>(canvas.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);

    const unsigned char* data = cairo_image_surface_get_data(canvas.surface.get());
    const int stride = cairo_image_surface_get_stride(canvas.surface.get());
    std::vector<JSAMPLE> row(static_cast<size_t>(canvas.width) * 3);
    for (int y = 0; y < canvas.height; ++y) {
        const auto* pixels = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < canvas.width; ++x) {
            const uint32_t p = pixels[x];
            const unsigned alpha = p >> 24;
            // Premultiplied: adding the uncovered share of white flattens onto a white page.
            for (int c = 0; c < 3; ++c) {
                const unsigned channel = (p >> (16 - 8 * c)) & 0xff;
                row[static_cast<size_t>(x) * 3 + c] = static_cast<JSAMPLE>(channel + (255 - alpha));
            }
        }
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

// Pictures

Canvas launchScreen()
{
    Canvas canvas(375, 667);
    cairo_t* cr = canvas.cr();
    verticalGradient(cr, 375, 667, hex(0xfbd0df), white);
    circle(cr, 330, 90, 120, hex(0xffffff, 0.25));
    circle(cr, 40, 560, 90, hex(0xf14b83, 0.06));
    drawText(cr, "Vardly", 52, Weight::Bold, accent, 187.5, 280, 1);
    drawText(cr, "主播的好帮手", 17, Weight::Regular, hex(0xb0607c), 187.5, 335, 4);
    return canvas;
}

Canvas guidePage(int number, const std::string& line)
{
    Canvas canvas(375, 667);
    cairo_t* cr = canvas.cr();
    verticalGradient(cr, 375, 667, hex(0xfff3f7), white);
    circle(cr, 187.5, 270, 110, hex(0xf14b83, 0.10));
    circle(cr, 187.5, 270, 78, accent);
    drawText(cr, std::to_string(number), 84, Weight::Bold, white, 187.5, 270);
    drawText(cr, line, 22, Weight::Bold, hex(0x333333), 187.5, 450, 2);
    strokeStyle(cr, accent, 3);
    cairo_move_to(cr, 172, 490);
    cairo_line_to(cr, 203, 490);
    cairo_stroke(cr);
    return canvas;
}

Canvas loginBackground()
{
    Canvas canvas(375, 667);
    cairo_t* cr = canvas.cr();
    verticalGradient(cr, 375, 667, hex(0xfde4ec), hex(0xfffafc));
    circle(cr, 360, 40, 150, hex(0xffffff, 0.35));
    circle(cr, -20, 330, 110, hex(0xf14b83, 0.05));
    circle(cr, 320, 640, 130, hex(0xf14b83, 0.04));
    return canvas;
}

Canvas logo()
{
    Canvas canvas(132, 46);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 4, 6, 34, 34, 9);
    setColor(cr, accent);
    cairo_fill(cr);
    cairo_move_to(cr, 16, 14);
    cairo_line_to(cr, 30, 23);
    cairo_line_to(cr, 16, 32);
    cairo_close_path(cr);
    setColor(cr, white);
    cairo_fill(cr);
    drawText(cr, "Vardly", 26, Weight::Bold, accent, 86, 23);
    return canvas;
}

Canvas noNetwork()
{
    Canvas canvas(160, 110);
    cairo_t* cr = canvas.cr();
    const Color grey = hex(0xc4c4c4);
    const double cx = 80, cy = 88;
    strokeStyle(cr, grey, 8);
    for (double radius : { 66.0, 44.0, 22.0 }) {
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, radius, pi * 1.25, pi * 1.75);
        cairo_stroke(cr);
    }
    circle(cr, cx, cy, 7, grey);
    strokeStyle(cr, hex(0xf14b83, 0.85), 7);
    cairo_move_to(cr, 36, 14);
    cairo_line_to(cr, 124, 96);
    cairo_stroke(cr);
    return canvas;
}

// An empty screen on a stand: a list of live platforms or records with nothing in it.
Canvas noPlatform()
{
    Canvas canvas(120, 120);
    cairo_t* cr = canvas.cr();
    const Color grey = hex(0xc4c4c4);
    strokeStyle(cr, grey, 5);
    roundedRect(cr, 14, 22, 92, 62, 8);
    cairo_stroke(cr);
    cairo_move_to(cr, 60, 84);
    cairo_line_to(cr, 60, 100);
    cairo_move_to(cr, 38, 102);
    cairo_line_to(cr, 82, 102);
    cairo_stroke(cr);
    setColor(cr, hex(0xf14b83, 0.85));
    cairo_move_to(cr, 52, 40);
    cairo_line_to(cr, 74, 53);
    cairo_line_to(cr, 52, 66);
    cairo_close_path(cr);
    cairo_fill(cr);
    return canvas;
}

// A host holding an ID card in front of the chest, face clear of the card.
Canvas takeIDCard()
{
    Canvas canvas(300, 300);
    cairo_t* cr = canvas.cr();
    setColor(cr, hex(0xe8e8e8));
    cairo_paint(cr);
    const Color skin = hex(0xf3c9a8);
    const Color shirt = hex(0x8fa6c9);
    setColor(cr, shirt);
    cairo_move_to(cr, 60, 300);
    cairo_curve_to(cr, 60, 200, 100, 180, 150, 180);
    cairo_curve_to(cr, 200, 180, 240, 200, 240, 300);
    cairo_close_path(cr);
    cairo_fill(cr);
    circle(cr, 150, 115, 48, skin);
    setColor(cr, hex(0x4a3b32));
    cairo_arc(cr, 150, 105, 50, pi, 2 * pi);
    cairo_fill(cr);
    // The card, held with both hands.
    setColor(cr, white);
    roundedRect(cr, 95, 205, 110, 68, 6);
    cairo_fill(cr);
    strokeStyle(cr, hex(0x9a9a9a), 2);
    roundedRect(cr, 95, 205, 110, 68, 6);
    cairo_stroke(cr);
    setColor(cr, hex(0xc4c4c4));
    cairo_rectangle(cr, 105, 218, 30, 38);
    cairo_fill(cr);
    for (double y : { 222.0, 236.0, 250.0 }) {
        cairo_rectangle(cr, 145, y, 50, 5);
        cairo_fill(cr);
    }
    circle(cr, 92, 240, 12, skin);
    circle(cr, 208, 240, 12, skin);
    return canvas;
}

Canvas backChevron()
{
    Canvas canvas(22, 22);
    cairo_t* cr = canvas.cr();
    strokeStyle(cr, accent, 2.2);
    cairo_move_to(cr, 14, 3.5);
    cairo_line_to(cr, 6.5, 11);
    cairo_line_to(cr, 14, 18.5);
    cairo_stroke(cr);
    return canvas;
}

// Tab glyphs are drawn once per colour so the normal and selected icons always match in shape.
using Glyph = std::function<void(cairo_t*, const Color&)>;

void applyGlyph(cairo_t* cr, const Color& color)
{
    strokeStyle(cr, color, 2);
    roundedRect(cr, 6, 4, 18, 22, 3);
    cairo_stroke(cr);
    for (double y : { 11.0, 15.5, 20.0 }) {
        cairo_move_to(cr, 10.5, y);
        cairo_line_to(cr, y == 20.0 ? 16.0 : 19.5, y);
    }
    cairo_stroke(cr);
}

void discoverGlyph(cairo_t* cr, const Color& color)
{
    strokeStyle(cr, color, 2);
    cairo_arc(cr, 15, 15, 11, 0, 2 * pi);
    cairo_stroke(cr);
    cairo_move_to(cr, 20, 10);
    cairo_line_to(cr, 16.8, 16.8);
    cairo_line_to(cr, 10, 20);
    cairo_line_to(cr, 13.2, 13.2);
    cairo_close_path(cr);
    setColor(cr, color);
    cairo_fill(cr);
}

void circleGlyph(cairo_t* cr, const Color& color)
{
    strokeStyle(cr, color, 2);
    cairo_arc(cr, 11.5, 10.5, 4.5, 0, 2 * pi);
    cairo_stroke(cr);
    cairo_arc(cr, 11.5, 27, 8.5, pi * 1.1, pi * 1.9);
    cairo_stroke(cr);
    cairo_arc(cr, 20.5, 9.5, 3.5, pi * 1.6, pi * 0.9);
    cairo_stroke(cr);
    cairo_arc(cr, 21, 24, 7, pi * 1.45, pi * 1.9);
    cairo_stroke(cr);
}

void personGlyph(cairo_t* cr, const Color& color)
{
    strokeStyle(cr, color, 2);
    cairo_arc(cr, 15, 10, 5.5, 0, 2 * pi);
    cairo_stroke(cr);
    cairo_arc(cr, 15, 28, 10.5, pi * 1.08, pi * 1.92);
    cairo_close_path(cr);
    cairo_stroke(cr);
}

Canvas tabIcon(const Glyph& glyph, const Color& color)
{
    Canvas canvas(30, 30);
    glyph(canvas.cr(), color);
    return canvas;
}

Canvas letterBadge(int size, const Color& background, const std::string& letter)
{
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    circle(cr, size / 2.0, size / 2.0, size / 2.0, background);
    drawText(cr, letter, size * 0.5, Weight::Bold, white, size / 2.0, size / 2.0);
    return canvas;
}

Canvas mailBadge()
{
    Canvas canvas(20, 20);
    cairo_t* cr = canvas.cr();
    circle(cr, 10, 10, 10, hex(0xf5a623));
    strokeStyle(cr, white, 1.3);
    cairo_rectangle(cr, 5, 6.5, 10, 7);
    cairo_stroke(cr);
    cairo_move_to(cr, 5.3, 7);
    cairo_line_to(cr, 10, 10.8);
    cairo_line_to(cr, 14.7, 7);
    cairo_stroke(cr);
    return canvas;
}

// Only the bubble's outline is opaque: the score view uses it as a mask and fills it with its
// gradient, so a solid bubble would swallow the score text.
// The upload result's picture: a check mark for success, a cross for failure, on a disc.
Canvas uploadOutcome(bool success)
{
    Canvas canvas(110, 110);
    cairo_t* cr = canvas.cr();
    circle(cr, 55, 55, 55, success ? accent : hex(0xcccccc));
    strokeStyle(cr, white, 8);
    if (success) {
        cairo_move_to(cr, 30, 57);
        cairo_line_to(cr, 48, 75);
        cairo_line_to(cr, 81, 40);
    } else {
        cairo_move_to(cr, 36, 36);
        cairo_line_to(cr, 74, 74);
        cairo_move_to(cr, 74, 36);
        cairo_line_to(cr, 36, 74);
    }
    cairo_stroke(cr);
    return canvas;
}

// The agreement checkbox, ticked or not.
Canvas agreementBox(bool ticked)
{
    Canvas canvas(30, 30);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 7, 7, 16, 16, 3);
    if (ticked) {
        setColor(cr, accent);
        cairo_fill(cr);
        strokeStyle(cr, white, 2);
        cairo_move_to(cr, 10.5, 15);
        cairo_line_to(cr, 14, 18.5);
        cairo_line_to(cr, 20, 11.5);
    } else {
        strokeStyle(cr, hex(0x999999), 1.5);
    }
    cairo_stroke(cr);
    return canvas;
}

Canvas scoreBubble()
{
    Canvas canvas(48, 28);
    cairo_t* cr = canvas.cr();
    strokeStyle(cr, accent, 1.5);
    const double left = 1, top = 1, right = 47, bottom = 22, r = 8;
    cairo_new_path(cr);
    cairo_move_to(cr, left + r, top);
    cairo_arc(cr, right - r, top + r, r, -pi / 2, 0);
    cairo_arc(cr, right - r, bottom - r, r, 0, pi / 2);
    cairo_line_to(cr, 28, bottom);
    cairo_line_to(cr, 24, 27);
    cairo_line_to(cr, 20, bottom);
    cairo_arc(cr, left + r, bottom - r, r, pi / 2, pi);
    cairo_arc(cr, left + r, top + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
    cairo_stroke(cr);
    return canvas;
}


// The personal centre: the header picture, small icons, the grid entries and the choice marks.
Canvas personalHeader()
{
    Canvas canvas(375, 188);
    cairo_t* cr = canvas.cr();
    verticalGradient(cr, 375, 188, hex(0xf66c9b), hex(0xf14b83));
    circle(cr, 330, 10, 80, hex(0xffffff, 0.12));
    circle(cr, 260, 170, 30, hex(0xffffff, 0.10));
    return canvas;
}

Canvas avatarPlaceholder()
{
    Canvas canvas(65, 65);
    cairo_t* cr = canvas.cr();
    circle(cr, 32.5, 32.5, 32.5, hex(0xf3d0dc));
    circle(cr, 32.5, 26, 11, white);
    cairo_new_path(cr);
    cairo_arc(cr, 32.5, 64, 21, pi, 2 * pi);
    cairo_fill(cr);
    return canvas;
}

Canvas phoneIcon()
{
    Canvas canvas(13, 13);
    cairo_t* cr = canvas.cr();
    strokeStyle(cr, white, 1.2);
    roundedRect(cr, 3.5, 1, 6, 11, 1.5);
    cairo_stroke(cr);
    circle(cr, 6.5, 10, 0.8, white);
    return canvas;
}

Canvas gearIcon()
{
    Canvas canvas(24, 24);
    cairo_t* cr = canvas.cr();
    strokeStyle(cr, white, 2.5);
    for (int i = 0; i < 8; ++i) {
        const double a = i * pi / 4;
        cairo_move_to(cr, 12 + 6 * std::cos(a), 12 + 6 * std::sin(a));
        cairo_line_to(cr, 12 + 9 * std::cos(a), 12 + 9 * std::sin(a));
    }
    cairo_stroke(cr);
    strokeStyle(cr, white, 2);
    cairo_arc(cr, 12, 12, 6, 0, 2 * pi);
    cairo_stroke(cr);
    return canvas;
}

Canvas choiceMark(int size, bool chosen)
{
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const double c = size / 2.0;
    if (!chosen) {
        strokeStyle(cr, hex(0xcccccc), size / 12.0);
        cairo_arc(cr, c, c, c - size / 10.0, 0, 2 * pi);
        cairo_stroke(cr);
        return canvas;
    }
    circle(cr, c, c, c - 1, accent);
    strokeStyle(cr, white, size / 10.0);
    cairo_move_to(cr, size * 0.28, size * 0.52);
    cairo_line_to(cr, size * 0.44, size * 0.67);
    cairo_line_to(cr, size * 0.72, size * 0.36);
    cairo_stroke(cr);
    return canvas;
}

Canvas noNews()
{
    Canvas canvas(120, 120);
    cairo_t* cr = canvas.cr();
    const Color grey = hex(0xd6d6d6);
    roundedRect(cr, 20, 30, 80, 55, 9);
    setColor(cr, grey);
    cairo_fill(cr);
    cairo_move_to(cr, 40, 84);
    cairo_line_to(cr, 35, 100);
    cairo_line_to(cr, 55, 84);
    cairo_fill(cr);
    for (double x : { 42.5, 60.0, 77.5 })
        circle(cr, x, 57.5, 4.5, white);
    return canvas;
}
}

// The play mark over a video's cover: a white triangle in a dark round.
Canvas playMark()
{
    Canvas canvas(30, 30);
    cairo_t* cr = canvas.cr();
    circle(cr, 15, 15, 15, hex(0x000000, 0.45));
    setColor(cr, white);
    cairo_new_path(cr);
    cairo_move_to(cr, 11.5, 8.5);
    cairo_line_to(cr, 22, 15);
    cairo_line_to(cr, 11.5, 21.5);
    cairo_close_path(cr);
    cairo_fill(cr);
    return canvas;
}

// The video controls: white glyphs with a soft shadow so that they read over any picture.
Canvas playGlyph(bool pause)
{
    Canvas canvas(30, 30);
    cairo_t* cr = canvas.cr();
    setColor(cr, Color { 0, 0, 0, 0.25 });
    if (pause) {
        cairo_rectangle(cr, 9, 8, 4, 15);
        cairo_rectangle(cr, 18, 8, 4, 15);
        cairo_fill(cr);
        setColor(cr, white);
        cairo_rectangle(cr, 8, 7, 4, 15);
        cairo_rectangle(cr, 17, 7, 4, 15);
        cairo_fill(cr);
    } else {
        cairo_move_to(cr, 10, 7);
        cairo_line_to(cr, 23, 15);
        cairo_line_to(cr, 10, 23);
        cairo_close_path(cr);
        cairo_fill(cr);
        setColor(cr, white);
        cairo_move_to(cr, 9, 6);
        cairo_line_to(cr, 22, 14);
        cairo_line_to(cr, 9, 22);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    return canvas;
}

Canvas sliderThumb()
{
    Canvas canvas(16, 16);
    cairo_t* cr = canvas.cr();
    circle(cr, 8, 8.5, 7, Color { 0, 0, 0, 0.2 });
    circle(cr, 8, 8, 6.5, white);
    return canvas;
}

// The like button's heart: an outline in grey before the user likes the video, filled in the
// accent colour after.
Canvas likeHeart(bool liked)
{
    Canvas canvas(30, 30);
    cairo_t* cr = canvas.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 15, 26);
    cairo_curve_to(cr, 4, 18.5, 2, 13, 3.5, 8.5);
    cairo_curve_to(cr, 5.5, 3.5, 12, 2.5, 15, 8);
    cairo_curve_to(cr, 18, 2.5, 24.5, 3.5, 26.5, 8.5);
    cairo_curve_to(cr, 28, 13, 26, 18.5, 15, 26);
    cairo_close_path(cr);
    if (liked) {
        setColor(cr, accent);
        cairo_fill(cr);
    } else {
        strokeStyle(cr, hex(0x999999), 2.2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    return canvas;
}

// The share button's glyph: an arrow leaving an open box.
Canvas shareGlyph()
{
    Canvas canvas(16, 16);
    cairo_t* cr = canvas.cr();
    strokeStyle(cr, hex(0x999999), 1.4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 6, 5);
    cairo_line_to(cr, 2.5, 5);
    cairo_line_to(cr, 2.5, 14);
    cairo_line_to(cr, 13.5, 14);
    cairo_line_to(cr, 13.5, 10);
    cairo_stroke(cr);
    cairo_move_to(cr, 6.5, 10.5);
    cairo_curve_to(cr, 7, 6.5, 9.5, 4.5, 13.5, 4.5);
    cairo_stroke(cr);
    cairo_move_to(cr, 11, 2);
    cairo_line_to(cr, 13.5, 4.5);
    cairo_line_to(cr, 11, 7);
    cairo_stroke(cr);
    return canvas;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources-folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }

    int failures = 0;
    auto png = [&](const std::string& name, const Canvas& canvas) {
        if (!savePng(canvas, folder / (name + ".png"))) {
            std::fprintf(stderr, "cannot write %s.png\n", name.c_str());
            ++failures;
        }
    };

    if (!saveJpeg(launchScreen(), folder / "launch.jpg", 88)) {
        std::fprintf(stderr, "cannot write launch.jpg\n");
        ++failures;
    }
    png("lead1", guidePage(1, "一键申请热门直播平台"));
    png("lead2", guidePage(2, "申请进度与收益随时看"));
    png("lead3", guidePage(3, "参加活动 展示你的才艺"));
    png("登录背景", loginBackground());
    png("Vardly", logo());
    png("nonetwork", noNetwork());
    png("noplatform", noPlatform());
    png("takeIDCard", takeIDCard());
    png("nav_back", backChevron());
    png("user_score_bubble", scoreBubble());
    png("kr-video-player-play", playGlyph(false));
    png("kr-video-player-pause", playGlyph(true));
    png("slider", sliderThumb());
    png("showSuccess", uploadOutcome(true));
    png("showFailure", uploadOutcome(false));
    png("同意video", agreementBox(true));
    png("未同意video", agreementBox(false));

    const struct {
        const char* name;
        void (*glyph)(cairo_t*, const Color&);
    } tabs[] = {
        { "tab", applyGlyph },
        { "tab4", discoverGlyph },
        { "tab1", circleGlyph },
        { "tab3", personGlyph },
    };
    for (const auto& tab : tabs) {
        png(std::string(tab.name) + "_normal", tabIcon(tab.glyph, tabNormal));
        png(std::string(tab.name) + "_select", tabIcon(tab.glyph, accent));
    }

    png("联系QQ", letterBadge(20, hex(0x12b7f5), "Q"));
    png("联系微信", letterBadge(20, hex(0x2dc100), "W"));
    png("联系邮箱", mailBadge());

    png("wxlogoimage", letterBadge(40, hex(0x2dc100), "W"));
    png("pyqlogoimage", letterBadge(40, hex(0xff9f0a), "P"));
    png("qqlogoimage", letterBadge(40, hex(0x12b7f5), "Q"));
    png("qqzonelogoimage", letterBadge(40, hex(0xf5c400), "Z"));
    png("xlwblogoimage", letterBadge(40, hex(0xe6162d), "S"));

    if (!saveJpeg(personalHeader(), folder / "12.jpg", 88)) {
        std::fprintf(stderr, "cannot write 12.jpg\n");
        ++failures;
    }
    png("头像", avatarPlaceholder());
    png("电话", phoneIcon());
    png("设置", gearIcon());
    png("消息", letterBadge(22, hex(0x4fa8f0), "信"));
    png("余额", letterBadge(22, hex(0xf5a623), "¥"));
    png("主播申请", letterBadge(36, accent, "申"));
    png("我的直播", letterBadge(36, hex(0x9b6cf0), "播"));
    png("申请资料", letterBadge(36, hex(0x3cc08f), "资"));
    png("支付宝", letterBadge(36, hex(0x1e9ff2), "支"));
    png("联系我们", letterBadge(36, hex(0xf5a623), "联"));
    png("nonews", noNews());
    png("点击", choiceMark(18, true));
    png("未点击", choiceMark(18, false));
    png("性别选中", choiceMark(24, true));
    png("性别未选", choiceMark(24, false));
    png("播放", playMark());
    png("activity默认头像", avatarPlaceholder());
    png("likevideo_nor", likeHeart(false));
    png("likevideo_sel", likeHeart(true));
    png("sharevideo", shareGlyph());

    return failures == 0 ? 0 : 1;
}
