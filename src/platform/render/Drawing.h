#pragma once

// What every part of the renderer draws with: colours, rounded shapes and borders, text laid out
// as the text measurer measures it, pictures and their placeholders, shape and gradient layers,
// shadows.

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Image;
}

namespace render {

using ui::Color;
using ui::Font;
using ui::Rect;
using ui::Size;

constexpr double pi = std::numbers::pi;

struct Run {
    size_t begin = 0;   // bytes of the line
    size_t end = 0;
    std::optional<Color> color;
    std::optional<Font> font;
};

void setColor(cairo_t* cr, const Color& c, double alpha = 1);
void roundedRect(cairo_t* cr, const Rect& r, double radius);
void fillBorder(cairo_t* cr, const Rect& r, double radius, double width, const Color& color);
PangoContext* textContext();
PangoLayout* newLayout(const Font& font);
void showLine(cairo_t* cr, const std::string& text, const Font& font, const Color& color, double x, double y,
              const std::vector<Run>& runs = {});
double alignedX(ui::TextAlignment alignment, double boxX, double boxWidth, double lineWidth);
// Height of `count` lines with `spacing` between each two.
double blockHeight(double lineHeight, size_t count, double spacing);
// Lines drawn one under the other, `spacing` apart, the block centred vertically in `box`.
void showLines(cairo_t* cr, const std::vector<std::string>& lines, const Font& font, const Color& color,
               ui::TextAlignment alignment, const Rect& box, double spacing = 0);
// Where the drawing under way notes the missing bundle images it draws (none when not asked).
extern thread_local std::vector<std::string>* t_missingPictures;
void drawPlaceholder(cairo_t* cr, const Rect& r, const std::string& name);
// `r` is where the whole picture lands.
void drawImage(cairo_t* cr, const ui::Image& image, const Rect& r);
void addPath(cairo_t* cr, const ui::Path& path);
std::vector<ui::Point> dropLeading(const std::vector<ui::Point>& points, double from);
cairo_line_cap_t cairoCap(ui::LineCap cap);
void drawShape(cairo_t* cr, const ui::ShapeLayer& shape);
void drawGradient(cairo_t* cr, const ui::GradientLayer& gradient, const Size& size);
void drawShadow(cairo_t* cr, const ui::Layer& layer, const Rect& r, bool hasContent);

}
