/*
 * Shared drawing helpers for the resource pictures, built on cairo with pango for text. A Canvas
 * owns an ARGB surface and its context, and the helpers draw into that context. roundedRect only
 * adds a path and leaves the fill or stroke to the caller. circle clears the path and fills at
 * once, so any pending path must be used before calling it. strokeStyle only sets the colour,
 * width and round ends for the next stroke.
 */
#include "Drawing.h"

#include <pango/pangocairo.h>

namespace pictures {

namespace {

constexpr const char* fontFamily = "Noto Sans CJK SC";

}

Color hex(unsigned value, double alpha)
{
    // Each byte becomes a channel from 0 to 1: 0xf14b83 gives 241/255, 75/255 and 131/255, with
    // alpha kept as given.
    return { ((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0, alpha };
}

const Color accent = hex(0xf14b83);
const Color tabNormal = hex(0x777777);
const Color white = hex(0xffffff);

void setColor(cairo_t* cr, const Color& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// The context is built from surface.get(), so surface must be declared before context; declaration
// order, not this list, decides which is built first.
Canvas::Canvas(int w, int h)
    : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy)
    , context(cairo_create(surface.get()), cairo_destroy)
    , width(w)
    , height(h)
{
}

void drawText(cairo_t* cr, const std::string& text, double pixelSize, Weight weight, const Color& color,
    double cx, double cy, double letterSpacing)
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
    // Ink extents centre the drawn glyphs rather than the line box: with ink.x 2, width 20 and cx
    // 50, the layout starts at 38, so the ink spans 40 to 60.
    pango_layout_get_pixel_extents(layout, &ink, nullptr);
    cairo_move_to(cr, cx - ink.x - ink.width / 2.0, cy - ink.y - ink.height / 2.0);
    setColor(cr, color);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // A new sub-path keeps the shape from joining any current point; the corners are added
    // clockwise starting at the top right.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void verticalGradient(cairo_t* cr, double w, double h, const Color& top, const Color& bottom)
{
    // The gradient runs from y 0 to h and stays as the source after filling, so any later drawing
    // must set its own colour.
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

Canvas letterBadge(int size, const Color& background, const std::string& letter)
{
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    circle(cr, size / 2.0, size / 2.0, size / 2.0, background);
    drawText(cr, letter, size * 0.5, Weight::Bold, white, size / 2.0, size / 2.0);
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

Canvas choiceMark(int size, bool chosen)
{
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const double c = size / 2.0;
    // An unchosen mark is a grey ring: for size 24 the line is 2 wide at radius 9.6, so the stroke
    // stays inside the canvas.
    if (!chosen) {
        strokeStyle(cr, hex(0xcccccc), size / 12.0);
        cairo_arc(cr, c, c, c - size / 10.0, 0, 2 * pi);
        cairo_stroke(cr);
        return canvas;
    }
    circle(cr, c, c, c - 1, accent);
    strokeStyle(cr, white, size / 10.0);
    // The tick's points are fractions of size, so the mark scales to any size.
    cairo_move_to(cr, size * 0.28, size * 0.52);
    cairo_line_to(cr, size * 0.44, size * 0.67);
    cairo_line_to(cr, size * 0.72, size * 0.36);
    cairo_stroke(cr);
    return canvas;
}

}
