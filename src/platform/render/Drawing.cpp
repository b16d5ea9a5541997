#include "platform/render/Drawing.h"

#include "platform/render/Culling.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace render {

void setColor(cairo_t* cr, const Color& c, double alpha)
{
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
}

void roundedRect(cairo_t* cr, const Rect& r, double radius)
{
    radius = std::min({ radius, r.width() / 2, r.height() / 2 });
    if (radius <= 0) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -pi / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, pi / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, pi / 2, pi);
    cairo_arc(cr, x + radius, y + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// A border lies inside the edge; when it is wider than half the shape the whole shape is
// border (masks use that to be opaque everywhere).
void fillBorder(cairo_t* cr, const Rect& r, double radius, double width, const Color& color)
{
    if (width <= 0 || r.isEmpty() || color.isClear())
        return;
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    roundedRect(cr, r, radius);
    Rect inner = r.insetBy(width, width);
    if (!inner.isEmpty())
        roundedRect(cr, inner, std::max(0.0, radius - width));
    setColor(cr, color);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Text is laid out exactly as ui::TextMetrics measures it: same family, 72 dpi (one Pango unit
// per point), no hinting, so what the layout code measured is what is drawn.
PangoContext* textContext()
{
    // One context per thread for the life of the process: making one per line costs more than
    // the drawing, and the font map under it is per thread as well.
    thread_local PangoContext* context = [] {
        PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
        pango_cairo_context_set_resolution(c, 72);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(c, options);
        cairo_font_options_destroy(options);
        return c;
    }();
    return context;
}

PangoLayout* newLayout(const Font& font)
{
    PangoLayout* layout = pango_layout_new(textContext());
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, ui::TextMetrics::family);
    pango_font_description_set_weight(d, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(d, font.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    return layout;
}


// One line of text with its top left corner at (x, y).
void showLine(cairo_t* cr, const std::string& text, const Font& font, const Color& color, double x, double y,
              const std::vector<Run>& runs)
{
    if (text.empty())
        return;
    PangoLayout* layout = newLayout(font);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    if (!runs.empty()) {
        PangoAttrList* list = pango_attr_list_new();
        for (const auto& run : runs) {
            auto add = [&](PangoAttribute* a) {
                a->start_index = static_cast<guint>(run.begin);
                a->end_index = static_cast<guint>(run.end);
                pango_attr_list_insert(list, a);
            };
            if (run.color) {
                auto c16 = [](double v) { return static_cast<guint16>(std::clamp(v, 0.0, 1.0) * 65535); };
                add(pango_attr_foreground_new(c16(run.color->red), c16(run.color->green), c16(run.color->blue)));
                add(pango_attr_foreground_alpha_new(c16(run.color->alpha)));
            }
            if (run.font) {
                add(pango_attr_size_new_absolute(static_cast<int>(run.font->size * PANGO_SCALE)));
                add(pango_attr_weight_new(run.font->bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL));
            }
        }
        pango_layout_set_attributes(layout, list);
        pango_attr_list_unref(list);
    }
    setColor(cr, color);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

double alignedX(ui::TextAlignment alignment, double boxX, double boxWidth, double lineWidth)
{
    switch (alignment) {
    case ui::TextAlignment::Center:
        return boxX + (boxWidth - lineWidth) / 2;
    case ui::TextAlignment::Right:
        return boxX + boxWidth - lineWidth;
    default:
        return boxX;
    }
}

double blockHeight(double lineHeight, size_t count, double spacing)
{
    return count == 0 ? 0 : lineHeight * static_cast<double>(count) + spacing * static_cast<double>(count - 1);
}

void showLines(cairo_t* cr, const std::vector<std::string>& lines, const Font& font, const Color& color,
               ui::TextAlignment alignment, const Rect& box, double spacing)
{
    double lineHeight = ui::TextMetrics::lineHeight(font);
    double y = box.y() + (box.height() - blockHeight(lineHeight, lines.size(), spacing)) / 2;
    for (const auto& line : lines) {
        double width = ui::TextMetrics::singleLineWidth(line, font);
        showLine(cr, line, font, color, alignedX(alignment, box.x(), box.width(), width), y);
        y += lineHeight + spacing;
    }
}

thread_local std::vector<std::string>* t_missingPictures = nullptr;

// A bundle image that is missing: a light grey box that names it.
void drawPlaceholder(cairo_t* cr, const Rect& r, const std::string& name)
{
    if (r.isEmpty())
        return;
    if (t_missingPictures
        && std::find(t_missingPictures->begin(), t_missingPictures->end(), name) == t_missingPictures->end())
        t_missingPictures->push_back(name);
    cairo_save(cr);
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    cairo_set_source_rgb(cr, 0.86, 0.86, 0.86);
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, r.x() + 0.5, r.y() + 0.5, r.width() - 1, r.height() - 1);
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
    cairo_stroke(cr);
    Font font = Font::system(std::clamp(r.height() / 3, 6.0, 11.0));
    auto lines = ui::TextMetrics::lines(name, font, { r.width() - 2, r.height() }, ui::LineBreakMode::CharWrap, 0);
    showLines(cr, lines, font, Color::rgba(0.45, 0.45, 0.45), ui::TextAlignment::Center, r.insetBy(1, 0));
    cairo_restore(cr);
}


void drawImage(cairo_t* cr, const ui::Image& image, const Rect& r)
{
    // A picture out of sight is neither decoded nor converted for Cairo.
    if (clippedAway(cr, r))
        return;
    if (image.isPlaceholder()) {
        drawPlaceholder(cr, r, image.name());
        return;
    }
    if (r.isEmpty() || image.pixelWidth() <= 0 || image.pixelHeight() <= 0)
        return;
    // A picture kept only in part (what a view that clips shows of it) draws that part where it
    // lies in the whole.
    const Rect drawn = image.partIn(r);
    cairo_surface_t* surface = image.newCairoSurface();
    cairo_save(cr);
    cairo_translate(cr, drawn.x(), drawn.y());
    cairo_scale(cr, drawn.width() / image.pixelWidth(), drawn.height() / image.pixelHeight());
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, image.pixelWidth(), image.pixelHeight());
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

void addPath(cairo_t* cr, const ui::Path& path)
{
    for (const auto& e : path.elements()) {
        switch (e.kind) {
        case ui::Path::Kind::Move:
            cairo_move_to(cr, e.point.x, e.point.y);
            break;
        case ui::Path::Kind::Line:
            cairo_line_to(cr, e.point.x, e.point.y);
            break;
        case ui::Path::Kind::Arc:
            // y grows downwards, so growing angles turn clockwise on the screen, as cairo_arc does.
            if (e.clockwise)
                cairo_arc(cr, e.point.x, e.point.y, e.radius, e.startAngle, e.endAngle);
            else
                cairo_arc_negative(cr, e.point.x, e.point.y, e.radius, e.startAngle, e.endAngle);
            break;
        case ui::Path::Kind::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

// The part of `points` between `from` and the end of the polyline, by length.
std::vector<ui::Point> dropLeading(const std::vector<ui::Point>& points, double from)
{
    if (from <= 0 || points.size() < 2)
        return points;
    std::vector<ui::Point> out;
    double walked = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        ui::Point a = points[i - 1], b = points[i];
        double len = std::hypot(b.x - a.x, b.y - a.y);
        if (out.empty() && walked + len >= from) {
            double t = len > 0 ? (from - walked) / len : 0;
            out.push_back({ a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t });
        }
        if (!out.empty())
            out.push_back(b);
        walked += len;
    }
    return out;
}

cairo_line_cap_t cairoCap(ui::LineCap cap)
{
    switch (cap) {
    case ui::LineCap::Round:
        return CAIRO_LINE_CAP_ROUND;
    case ui::LineCap::Square:
        return CAIRO_LINE_CAP_SQUARE;
    default:
        return CAIRO_LINE_CAP_BUTT;
    }
}

void drawShape(cairo_t* cr, const ui::ShapeLayer& shape)
{
    if (shape.path.isEmpty())
        return;
    if (shape.fillColor && !shape.fillColor->isClear()) {
        cairo_new_path(cr);
        addPath(cr, shape.path);
        setColor(cr, *shape.fillColor);
        cairo_fill(cr);
    }
    double start = std::clamp(shape.strokeStart, 0.0, 1.0), end = std::clamp(shape.strokeEnd, 0.0, 1.0);
    if (!shape.strokeColor || shape.strokeColor->isClear() || shape.lineWidth <= 0 || end <= start)
        return;
    cairo_new_path(cr);
    if (start <= 0 && end >= 1) {
        addPath(cr, shape.path);
    } else {
        auto points = dropLeading(shape.path.flatten(end, 256), start * shape.path.length());
        if (points.size() < 2)
            return;
        cairo_move_to(cr, points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i)
            cairo_line_to(cr, points[i].x, points[i].y);
    }
    cairo_set_line_width(cr, shape.lineWidth);
    cairo_set_line_cap(cr, cairoCap(shape.lineCap));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, *shape.strokeColor);
    cairo_stroke(cr);
}

void drawGradient(cairo_t* cr, const ui::GradientLayer& gradient, const Size& size)
{
    if (gradient.colors.empty() || size.width <= 0 || size.height <= 0)
        return;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(
        gradient.startPoint.x * size.width, gradient.startPoint.y * size.height,
        gradient.endPoint.x * size.width, gradient.endPoint.y * size.height);
    size_t n = gradient.colors.size();
    bool located = gradient.locations.size() == n;
    for (size_t i = 0; i < n; ++i) {
        double at = located ? gradient.locations[i] : (n == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1));
        const Color& c = gradient.colors[i];
        cairo_pattern_add_color_stop_rgba(pattern, std::clamp(at, 0.0, 1.0), c.red, c.green, c.blue, c.alpha);
    }
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

void drawShadow(cairo_t* cr, const ui::Layer& layer, const Rect& r, bool hasContent)
{
    if (layer.shadowOpacity <= 0 || !hasContent || r.isEmpty())
        return;
    Color color = layer.shadowColor.value_or(Color::black());
    // A soft edge from a few widening rings, enough to read as a shadow at screen scale.
    int rings = std::max(1, static_cast<int>(std::ceil(layer.shadowRadius)));
    double each = layer.shadowOpacity / rings;
    for (int i = rings; i >= 1; --i) {
        double grow = layer.shadowRadius * i / rings;
        roundedRect(cr, r.offsetBy(layer.shadowOffset.width, layer.shadowOffset.height).insetBy(-grow / 2, -grow / 2),
                    layer.cornerRadius + grow / 2);
        setColor(cr, color, each);
        cairo_fill(cr);
    }
}

}
