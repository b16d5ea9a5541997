#pragma once

// What every picture is drawn with: colours, a Cairo canvas and the few shapes the pictures share.

#include <cairo.h>

#include <memory>
#include <string>

namespace pictures {

constexpr double pi = 3.14159265358979323846;

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

Color hex(unsigned value, double alpha = 1);

extern const Color accent;
extern const Color tabNormal;
extern const Color white;

void setColor(cairo_t* cr, const Color& c);

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using ContextPtr = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

struct Canvas {
    SurfacePtr surface;
    ContextPtr context;
    int width;
    int height;

    Canvas(int w, int h);
    cairo_t* cr() const { return context.get(); }
};

enum class Weight { Regular, Bold };

// Centres the text's ink on (cx, cy), so single glyphs sit optically in the middle of a badge.
void drawText(cairo_t* cr, const std::string& text, double pixelSize, Weight weight, const Color& color,
    double cx, double cy, double letterSpacing = 0);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void verticalGradient(cairo_t* cr, double w, double h, const Color& top, const Color& bottom);
void circle(cairo_t* cr, double cx, double cy, double r, const Color& color);
void strokeStyle(cairo_t* cr, const Color& color, double width);

// A round badge with one white letter or sign in the middle.
Canvas letterBadge(int size, const Color& background, const std::string& letter);
// The grey head-and-shoulders shown where a person has no picture yet.
Canvas avatarPlaceholder();
// An empty round, or a ticked one in the accent colour.
Canvas choiceMark(int size, bool chosen);

}
