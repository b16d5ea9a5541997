#include "platform/render/Renderer.h"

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

namespace {

using ui::Color;
using ui::Font;
using ui::Rect;
using ui::Size;

constexpr double pi = std::numbers::pi;

std::vector<std::pair<int, Renderer::OverlaySource>>& overlaySources()
{
    static std::vector<std::pair<int, Renderer::OverlaySource>> sources;
    return sources;
}

void setColor(cairo_t* cr, const Color& c, double alpha = 1)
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

struct Run {
    size_t begin = 0;   // bytes of the line
    size_t end = 0;
    std::optional<Color> color;
    std::optional<Font> font;
};

// One line of text with its top left corner at (x, y).
void showLine(cairo_t* cr, const std::string& text, const Font& font, const Color& color, double x, double y,
              const std::vector<Run>& runs = {})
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

// Lines drawn one under the other, the block centred vertically in `box`.
void showLines(cairo_t* cr, const std::vector<std::string>& lines, const Font& font, const Color& color,
               ui::TextAlignment alignment, const Rect& box)
{
    double lineHeight = ui::TextMetrics::lineHeight(font);
    double y = box.y() + (box.height() - lineHeight * static_cast<double>(lines.size())) / 2;
    for (const auto& line : lines) {
        double width = ui::TextMetrics::singleLineWidth(line, font);
        showLine(cr, line, font, color, alignedX(alignment, box.x(), box.width(), width), y);
        y += lineHeight;
    }
}

// A bundle image that is missing: a light grey box that names it.
void drawPlaceholder(cairo_t* cr, const Rect& r, const std::string& name)
{
    if (r.isEmpty())
        return;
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

// Whether nothing of `r` (in the current user space) can show through the current clip.
bool clippedAway(cairo_t* cr, const Rect& r)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    return r.maxX() <= x1 || r.minX() >= x2 || r.maxY() <= y1 || r.minY() >= y2;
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
    cairo_surface_t* surface = image.newCairoSurface();
    cairo_save(cr);
    cairo_translate(cr, r.x(), r.y());
    cairo_scale(cr, r.width() / image.pixelWidth(), r.height() / image.pixelHeight());
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, image.pixelWidth(), image.pixelHeight());
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

// Where an image of `image` points lands in a view of `box` for a content mode.
Rect imageRect(ui::ContentMode mode, const Size& box, const Size& image)
{
    using ui::ContentMode;
    if (image.width <= 0 || image.height <= 0)
        return { 0, 0, box.width, box.height };
    double w = image.width, h = image.height;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return { 0, 0, box.width, box.height };
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        double sx = box.width / w, sy = box.height / h;
        double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        return { (box.width - w * s) / 2, (box.height - h * s) / 2, w * s, h * s };
    }
    default:
        break;
    }
    double x = (box.width - w) / 2, y = (box.height - h) / 2;
    switch (mode) {
    case ContentMode::Top: y = 0; break;
    case ContentMode::Bottom: y = box.height - h; break;
    case ContentMode::Left: x = 0; break;
    case ContentMode::Right: x = box.width - w; break;
    case ContentMode::TopLeft: x = 0; y = 0; break;
    case ContentMode::TopRight: x = box.width - w; y = 0; break;
    case ContentMode::BottomLeft: x = 0; y = box.height - h; break;
    case ContentMode::BottomRight: x = box.width - w; y = box.height - h; break;
    default: break;
    }
    return { x, y, w, h };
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

// An animating image view shows the frame its cycle has reached on the loop's clock.
std::shared_ptr<ui::Image> shownImage(const ui::ImageView& view)
{
    const auto& frames = view.animationImages;
    if (!view.isAnimating() || frames.empty())
        return view.currentImage();
    double n = static_cast<double>(frames.size());
    double each = view.animationDuration > 0 ? view.animationDuration / n : 1.0 / 30;
    auto index = static_cast<size_t>(std::fmod(std::floor(fnd::RunLoop::main().now() / each), n));
    return frames[std::min(index, frames.size() - 1)];
}

void drawTextView(cairo_t* cr, const ui::TextView& view, const Size& size)
{
    if (view.text().empty())
        return;
    const ui::EdgeInsets& inset = view.textContainerInset;
    // The text container keeps a 5-point margin at each side inside the inset.
    Rect box { inset.left + 5, inset.top, size.width - inset.left - inset.right - 10, size.height - inset.top - inset.bottom };
    if (box.width() <= 0)
        return;
    auto lines = ui::TextMetrics::lines(view.text(), view.font, { box.width(), 0 }, ui::LineBreakMode::WordWrap);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_clip(cr);
    double lineHeight = ui::TextMetrics::lineHeight(view.font);
    double y = box.y();
    for (const auto& line : lines) {
        if (y > size.height)
            break;
        double width = ui::TextMetrics::singleLineWidth(line, view.font);
        showLine(cr, line, view.font, view.textColor, alignedX(view.textAlignment, box.x(), box.width(), width), y);
        y += lineHeight;
    }
    cairo_restore(cr);
}

// A page shows as a reader would: its text wrapped in the system font inside a small margin.
void drawWebView(cairo_t* cr, const ui::WebView& view, const Size& size)
{
    constexpr double padding = 10;
    if (view.pageText().empty())
        return;
    Rect box { padding, padding, size.width - 2 * padding, size.height - 2 * padding };
    if (box.width() <= 0 || box.height() <= 0)
        return;
    Font font = Font::system(15);
    Color color = Color::rgb255(0x33, 0x33, 0x33);
    auto lines = ui::TextMetrics::lines(view.pageText(), font, { box.width(), 0 }, ui::LineBreakMode::WordWrap);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_clip(cr);
    double lineHeight = ui::TextMetrics::lineHeight(font);
    double y = box.y();
    for (const auto& line : lines) {
        if (y > size.height)
            break;
        showLine(cr, line, font, color, box.x(), y);
        y += lineHeight;
    }
    cairo_restore(cr);
}

void drawSwitch(cairo_t* cr, const ui::Switch& toggle, const Size& size)
{
    Rect track { 0, 0, std::min(size.width, 51.0), std::min(size.height, 31.0) };
    bool on = toggle.isOn();
    roundedRect(cr, track, track.height() / 2);
    if (on)
        setColor(cr, toggle.onTintColor.value_or(Color::rgba(0.3, 0.85, 0.39)));
    else
        cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    if (!on)
        fillBorder(cr, track, track.height() / 2, 1.5, Color::rgba(0.9, 0.9, 0.9));
    double d = track.height() - 4;
    Rect thumb { on ? track.maxX() - d - 2 : 2, 2, d, d };
    roundedRect(cr, thumb.offsetBy(0, 1), d / 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.15);
    cairo_fill(cr);
    roundedRect(cr, thumb, d / 2);
    setColor(cr, toggle.thumbTintColor.value_or(Color::white()));
    cairo_fill(cr);
}

void drawProgressBar(cairo_t* cr, const ui::ProgressView& bar, const Size& size)
{
    double h = std::min(size.height, 2.0);
    double y = (size.height - h) / 2;
    cairo_rectangle(cr, 0, y, size.width, h);
    setColor(cr, bar.trackTintColor.value_or(Color::rgba(0.72, 0.72, 0.72)));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, y, size.width * std::clamp(bar.progress(), 0.0, 1.0), h);
    setColor(cr, bar.progressTintColor.value_or(Color::rgba(0, 0.478, 1)));
    cairo_fill(cr);
}

void drawSlider(cairo_t* cr, const ui::Slider& slider, const Size& size)
{
    const double thumb = std::min(size.height, 28.0);
    const double left = thumb / 2, right = std::max(left, size.width - thumb / 2);
    const double x = left + (right - left) * std::clamp(slider.fraction(), 0.0, 1.0);
    const double y = size.height / 2;
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, slider.maximumTrackTintColor.value_or(Color::rgba(0.72, 0.72, 0.72)));
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, right, y);
    cairo_stroke(cr);
    setColor(cr, slider.minimumTrackTintColor.value_or(Color::rgba(0, 0.478, 1)));
    cairo_move_to(cr, left, y);
    cairo_line_to(cr, x, y);
    cairo_stroke(cr);
    auto image = slider.currentThumbImage();
    if (image && !image->isPlaceholder() && image->pixelWidth() > 0) {
        const Size s = image->size();
        drawImage(cr, *image, { x - s.width / 2, y - s.height / 2, s.width, s.height });
        return;
    }
    cairo_arc(cr, x, y, thumb / 2 - 1, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.15);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
}

void drawPageDots(cairo_t* cr, const ui::PageControl& dots, const Size& size)
{
    int pages = dots.numberOfPages();
    if (pages <= 0 || (pages == 1 && dots.hidesForSinglePage))
        return;
    const double dot = 7, pitch = 16;
    double x = (size.width - pitch * (pages - 1)) / 2, y = size.height / 2;
    for (int i = 0; i < pages; ++i) {
        if (i == dots.currentPage())
            setColor(cr, dots.currentPageIndicatorTintColor.value_or(Color::white()));
        else
            setColor(cr, dots.pageIndicatorTintColor.value_or(Color::white().withAlpha(0.2)));
        cairo_arc(cr, x + pitch * i, y, dot / 2, 0, 2 * pi);
        cairo_fill(cr);
    }
}

void drawSpinner(cairo_t* cr, const ui::ActivityIndicatorView& spinner, const Size& size)
{
    if (!spinner.isAnimating() && spinner.hidesWhenStopped())
        return;
    bool large = spinner.style == ui::ActivityIndicatorStyle::WhiteLarge;
    Color color = spinner.color.value_or(spinner.style == ui::ActivityIndicatorStyle::Gray ? Color::gray() : Color::white());
    double radius = large ? 18 : 10, cx = size.width / 2, cy = size.height / 2;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, large ? 3 : 2);
    for (int i = 0; i < 12; ++i) {
        double angle = i * pi / 6;
        setColor(cr, color, 0.25 + 0.75 * i / 11.0);
        cairo_move_to(cr, cx + std::cos(angle) * radius * 0.5, cy + std::sin(angle) * radius * 0.5);
        cairo_line_to(cr, cx + std::cos(angle) * radius, cy + std::sin(angle) * radius);
        cairo_stroke(cr);
    }
}

class Painter {
public:
    explicit Painter(cairo_t* cr)
        : m_cr(cr)
    {
    }

    // Learns which layers of the tree mask others: a view whose own layer is a mask is drawn
    // only as that mask, as its picture shapes what shows of the masked layer.
    void index(const ui::View& view);
    // `asMask`: drawn as the mask of a layer rather than in its place in the tree.
    void drawView(const ui::View& view, bool root, bool asMask = false);
    void drawLayer(const ui::Layer& layer);

private:
    // Ends a group started for opacity or a mask: paints it through the mask at that opacity.
    void finishGroup(const ui::Layer* mask, double opacity);
    void drawLayerBody(const ui::Layer& layer);
    void drawContent(const ui::View& view, const Size& size);
    // What lies over a view's subviews: a table row's separator and accessory.
    void drawFinish(const ui::View& view, const Size& size);
    void drawLabel(const ui::Label& label, const Size& size);
    void drawTextField(const ui::TextField& field, const Size& size);
    void drawAccessory(const ui::View& view, double x, double boxHeight);

    void indexLayer(const ui::Layer& layer);
    void drawMask(const ui::Layer& mask);

    cairo_t* m_cr;
    std::unordered_map<const ui::Layer*, const ui::View*> m_viewOfLayer;
    std::unordered_set<const ui::Layer*> m_masks;
};

void Painter::index(const ui::View& view)
{
    m_viewOfLayer[view.layer().get()] = &view;
    indexLayer(*view.layer());
    for (const auto& subview : view.subviews())
        index(*subview);
}

void Painter::indexLayer(const ui::Layer& layer)
{
    if (layer.mask()) {
        m_masks.insert(layer.mask().get());
        indexLayer(*layer.mask());
    }
    for (const auto& sublayer : layer.sublayers())
        indexLayer(*sublayer);
}

void Painter::drawMask(const ui::Layer& mask)
{
    // A mask's frame is in the masked layer's coordinates, as a view's frame is in its
    // superview's: drawn here, the view lands where its layer masks.
    auto it = m_viewOfLayer.find(&mask);
    if (it != m_viewOfLayer.end())
        drawView(*it->second, false, true);
    else
        drawLayer(mask);
}

void Painter::finishGroup(const ui::Layer* mask, double opacity)
{
    cairo_pattern_t* content = cairo_pop_group(m_cr);
    cairo_pattern_t* maskPattern = nullptr;
    if (mask) {
        cairo_push_group(m_cr);
        drawMask(*mask);
        maskPattern = cairo_pop_group(m_cr);
    }
    if (maskPattern && opacity < 1) {
        cairo_push_group(m_cr);
        cairo_set_source(m_cr, content);
        cairo_mask(m_cr, maskPattern);
        cairo_pop_group_to_source(m_cr);
        cairo_paint_with_alpha(m_cr, opacity);
    } else if (maskPattern) {
        cairo_set_source(m_cr, content);
        cairo_mask(m_cr, maskPattern);
    } else {
        cairo_set_source(m_cr, content);
        cairo_paint_with_alpha(m_cr, opacity);
    }
    if (maskPattern)
        cairo_pattern_destroy(maskPattern);
    cairo_pattern_destroy(content);
}

void Painter::drawLayer(const ui::Layer& layer)
{
    if (layer.hidden || layer.opacity <= 0.001)
        return;
    cairo_save(m_cr);
    cairo_translate(m_cr, layer.frame.x(), layer.frame.y());
    bool group = layer.opacity < 1 || layer.mask();
    if (group)
        cairo_push_group(m_cr);
    drawLayerBody(layer);
    if (group)
        finishGroup(layer.mask().get(), std::clamp(layer.opacity, 0.0, 1.0));
    cairo_restore(m_cr);
}

void Painter::drawLayerBody(const ui::Layer& layer)
{
    Rect local { 0, 0, layer.frame.width(), layer.frame.height() };
    drawShadow(m_cr, layer, local, layer.backgroundColor && !layer.backgroundColor->isClear());
    if (layer.backgroundColor && !layer.backgroundColor->isClear()) {
        roundedRect(m_cr, local, layer.cornerRadius);
        setColor(m_cr, *layer.backgroundColor);
        cairo_fill(m_cr);
    }
    cairo_save(m_cr);
    if (layer.masksToBounds) {
        roundedRect(m_cr, local, layer.cornerRadius);
        cairo_clip(m_cr);
    }
    if (auto shape = dynamic_cast<const ui::ShapeLayer*>(&layer))
        drawShape(m_cr, *shape);
    else if (auto gradient = dynamic_cast<const ui::GradientLayer*>(&layer))
        drawGradient(m_cr, *gradient, local.size);
    cairo_save(m_cr);
    layer.drawInContext(m_cr);
    cairo_restore(m_cr);
    for (const auto& sublayer : layer.sublayers())
        drawLayer(*sublayer);
    cairo_restore(m_cr);
    fillBorder(m_cr, local, layer.cornerRadius, layer.borderWidth, layer.borderColor);
}

// Where a clipping view's drawing can land, in its own coordinates: its bounds and its shadow.
Rect reach(const ui::Layer& layer, const Size& size)
{
    Rect r { 0, 0, size.width, size.height };
    if (layer.shadowOpacity <= 0)
        return r;
    const double grow = std::max(0.0, layer.shadowRadius);
    const Rect shadow = r.offsetBy(layer.shadowOffset.width, layer.shadowOffset.height).insetBy(-grow, -grow);
    const double x0 = std::min(r.minX(), shadow.minX()), y0 = std::min(r.minY(), shadow.minY());
    return { x0, y0, std::max(r.maxX(), shadow.maxX()) - x0, std::max(r.maxY(), shadow.maxY()) - y0 };
}

void Painter::drawView(const ui::View& view, bool root, bool asMask)
{
    if (view.isHidden() || (!asMask && m_masks.count(view.layer().get())))
        return;
    ui::Presentation p = view.presentation();
    const ui::Layer& layer = *view.layer();
    double alpha = std::clamp(p.alpha, 0.0, 1.0);
    if (alpha < 0.01)
        return;
    Size size = p.bounds.size;
    cairo_save(m_cr);
    if (!root) {
        cairo_translate(m_cr, p.center.x, p.center.y);
        const ui::Transform& t = p.transform;
        if (!t.isIdentity()) {
            if (!t.invertible()) {   // scaled to nothing: nothing shows
                cairo_restore(m_cr);
                return;
            }
            cairo_matrix_t m;
            cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
            cairo_transform(m_cr, &m);
        }
        cairo_translate(m_cr, -size.width / 2, -size.height / 2);
        // A view that clips draws nothing past its bounds and its shadow: wholly outside the
        // clip of its ancestors, it and all it holds are skipped (a list of a hundred thousand
        // rows costs what shows).
        if (!asMask && layer.masksToBounds && clippedAway(m_cr, reach(layer, size))) {
            cairo_restore(m_cr);
            return;
        }
    }
    bool group = alpha < 1 || layer.mask();
    if (group)
        cairo_push_group(m_cr);

    Rect local { 0, 0, size.width, size.height };
    auto background = p.backgroundColor;
    bool filled = background && !background->isClear();
    drawShadow(m_cr, layer, local, filled);
    if (filled) {
        roundedRect(m_cr, local, layer.cornerRadius);
        setColor(m_cr, *background);
        cairo_fill(m_cr);
    }
    cairo_save(m_cr);
    if (layer.masksToBounds) {
        roundedRect(m_cr, local, layer.cornerRadius);
        cairo_clip(m_cr);
    }
    drawContent(view, size);
    cairo_translate(m_cr, -p.bounds.x(), -p.bounds.y());
    for (const auto& sublayer : layer.sublayers())
        drawLayer(*sublayer);
    for (const auto& subview : view.subviews())
        drawView(*subview, false);
    cairo_restore(m_cr);
    drawFinish(view, size);
    fillBorder(m_cr, local, layer.cornerRadius, layer.borderWidth, layer.borderColor);

    if (group)
        finishGroup(layer.mask().get(), alpha);
    cairo_restore(m_cr);
}

void Painter::drawContent(const ui::View& view, const Size& size)
{
    Rect local { 0, 0, size.width, size.height };
    cairo_save(m_cr);
    const bool drewItself = view.drawRect(m_cr, local);
    cairo_restore(m_cr);
    if (drewItself)
        return;
    if (auto label = dynamic_cast<const ui::Label*>(&view)) {
        drawLabel(*label, size);
    } else if (auto imageView = dynamic_cast<const ui::ImageView*>(&view)) {
        if (auto image = shownImage(*imageView))
            drawImage(m_cr, *image, image->isPlaceholder() ? local : imageRect(view.contentMode(), size, image->size()));
    } else if (auto button = dynamic_cast<const ui::Button*>(&view)) {
        // Title and image are the button's own subviews; the background picture is drawn here.
        if (auto background = button->currentBackgroundImage())
            drawImage(m_cr, *background, local);
        else if (auto image = button->currentImage(); image && image->isPlaceholder())
            drawPlaceholder(m_cr, local, image->name());
    } else if (auto field = dynamic_cast<const ui::TextField*>(&view)) {
        drawTextField(*field, size);
    } else if (auto textView = dynamic_cast<const ui::TextView*>(&view)) {
        drawTextView(m_cr, *textView, size);
    } else if (auto toggle = dynamic_cast<const ui::Switch*>(&view)) {
        drawSwitch(m_cr, *toggle, size);
    } else if (auto slider = dynamic_cast<const ui::Slider*>(&view)) {
        drawSlider(m_cr, *slider, size);
    } else if (auto bar = dynamic_cast<const ui::ProgressView*>(&view)) {
        drawProgressBar(m_cr, *bar, size);
    } else if (auto dots = dynamic_cast<const ui::PageControl*>(&view)) {
        drawPageDots(m_cr, *dots, size);
    } else if (auto spinner = dynamic_cast<const ui::ActivityIndicatorView*>(&view)) {
        drawSpinner(m_cr, *spinner, size);
    } else if (auto web = dynamic_cast<const ui::WebView*>(&view)) {
        drawWebView(m_cr, *web, size);
    }
}

void Painter::drawFinish(const ui::View& view, const Size& size)
{
    auto cell = dynamic_cast<const ui::TableViewCell*>(&view);
    if (!cell)
        return;
    if (!cell->accessoryView()) {
        double cx = size.width - 15, cy = size.height / 2;
        switch (cell->accessoryType()) {
        case ui::TableViewCellAccessoryType::DisclosureIndicator:
            cairo_set_source_rgb(m_cr, 0.78, 0.78, 0.8);
            cairo_set_line_width(m_cr, 2);
            cairo_move_to(m_cr, cx - 5, cy - 6);
            cairo_line_to(m_cr, cx, cy);
            cairo_line_to(m_cr, cx - 5, cy + 6);
            cairo_stroke(m_cr);
            break;
        case ui::TableViewCellAccessoryType::Checkmark:
            setColor(m_cr, Color::rgba(0, 0.478, 1));
            cairo_set_line_width(m_cr, 2);
            cairo_move_to(m_cr, cx - 12, cy);
            cairo_line_to(m_cr, cx - 7, cy + 5);
            cairo_line_to(m_cr, cx + 1, cy - 6);
            cairo_stroke(m_cr);
            break;
        default:
            break;
        }
    }
    auto table = dynamic_cast<const ui::TableView*>(cell->superview());
    if (table && table->separatorStyle == ui::TableViewCellSeparatorStyle::SingleLine) {
        setColor(m_cr, table->separatorColor.value_or(Color::rgba(0.78, 0.78, 0.8)));
        cairo_rectangle(m_cr, 15, size.height - 0.5, std::max(0.0, size.width - 15), 0.5);
        cairo_fill(m_cr);
    }
}

void Painter::drawLabel(const ui::Label& label, const Size& size)
{
    if (label.text().empty())
        return;
    auto lines = label.displayedLines();
    Color color = label.currentTextColor();
    Font font = label.font();
    // A one-line label may shrink its font, down to its minimum scale, to fit the whole text.
    if (label.adjustsFontSizeToFitWidth && label.numberOfLines() == 1 && size.width > 0) {
        double natural = ui::TextMetrics::singleLineWidth(label.text(), font);
        if (natural > size.width) {
            double scale = std::max(size.width / natural, label.minimumScaleFactor);
            font.size = font.size * scale;
            lines = ui::TextMetrics::lines(label.text(), font, { size.width, 0 },
                                           label.lineBreakMode() == ui::LineBreakMode::WordWrap
                                                   || label.lineBreakMode() == ui::LineBreakMode::CharWrap
                                               ? ui::LineBreakMode::Clip
                                               : label.lineBreakMode(),
                                           1);
        }
    }
    Rect box { 0, 0, size.width, size.height };
    if (label.attributeRuns().empty()) {
        showLines(m_cr, lines, font, color, label.textAlignment(), box);
        return;
    }
    // Runs count UTF-16 units of the whole text; each shown line is found in the text to carry
    // the runs that fall on it over (a truncated line keeps the runs of its visible start).
    const std::string& text = label.text();
    double lineHeight = ui::TextMetrics::lineHeight(font);
    double y = (size.height - lineHeight * static_cast<double>(lines.size())) / 2;
    size_t cursor = 0;
    for (const auto& line : lines) {
        std::vector<Run> runs;
        size_t at = text.find(line, cursor);
        size_t shown = line.size();
        if (at == std::string::npos) {
            // A truncated line: its start is still the text's, up to the ellipsis.
            std::string ellipsis = "\u2026";
            size_t cut = line.rfind(ellipsis);
            std::string head = cut == std::string::npos ? line : line.substr(0, cut);
            at = head.empty() ? std::string::npos : text.find(head, cursor);
            shown = head.size();
        }
        if (at != std::string::npos) {
            for (const auto& r : label.attributeRuns()) {
                size_t b = ui::utf16::byteOffset(text, r.location), e = ui::utf16::byteOffset(text, r.location + r.length);
                size_t lb = std::max(b, at), le = std::min(e, at + shown);
                if (lb < le)
                    runs.push_back({ lb - at, le - at, r.color, r.font });
            }
            cursor = at + shown;
        }
        double width = ui::TextMetrics::singleLineWidth(line, font);
        showLine(m_cr, line, font, color, alignedX(label.textAlignment(), 0, size.width, width), y, runs);
        y += lineHeight;
    }
}

bool accessoryShows(ui::TextFieldViewMode mode, bool editing)
{
    switch (mode) {
    case ui::TextFieldViewMode::Always:
        return true;
    case ui::TextFieldViewMode::WhileEditing:
        return editing;
    case ui::TextFieldViewMode::UnlessEditing:
        return !editing;
    case ui::TextFieldViewMode::Never:
        break;
    }
    return false;
}

// A text field's left or right view is not one of its subviews: the field places it.
void Painter::drawAccessory(const ui::View& view, double x, double boxHeight)
{
    Rect frame = view.frame();
    cairo_save(m_cr);
    cairo_translate(m_cr, x - frame.x(), (boxHeight - frame.height()) / 2 - frame.y());
    drawView(view, false);
    cairo_restore(m_cr);
}

void Painter::drawTextField(const ui::TextField& field, const Size& size)
{
    Rect local { 0, 0, size.width, size.height };
    double left = 0, right = size.width;
    switch (field.borderStyle) {
    case ui::TextBorderStyle::RoundedRect:
        if (!field.backgroundColor()) {
            roundedRect(m_cr, local, 5);
            cairo_set_source_rgb(m_cr, 1, 1, 1);
            cairo_fill(m_cr);
        }
        fillBorder(m_cr, local, 5, 0.5, Color::rgba(0.8, 0.8, 0.8));
        left = 7;
        right -= 7;
        break;
    case ui::TextBorderStyle::Line:
        fillBorder(m_cr, local, 0, 1, Color::black());
        left = 2;
        right -= 2;
        break;
    case ui::TextBorderStyle::Bezel:
        fillBorder(m_cr, local, 0, 1, Color::rgba(0.55, 0.55, 0.55));
        left = 3;
        right -= 3;
        break;
    case ui::TextBorderStyle::None:
        break;
    }
    if (field.leftView && accessoryShows(field.leftViewMode, field.isEditing())) {
        drawAccessory(*field.leftView, 0, size.height);
        left = std::max(left, field.leftView->width());
    }
    if (field.rightView && accessoryShows(field.rightViewMode, field.isEditing())) {
        drawAccessory(*field.rightView, size.width - field.rightView->width(), size.height);
        right = std::min(right, size.width - field.rightView->width());
    } else if (field.showsClearButton()) {
        double cx = right - 9, cy = size.height / 2;
        cairo_arc(m_cr, cx, cy, 7, 0, 2 * pi);
        cairo_set_source_rgb(m_cr, 0.72, 0.72, 0.74);
        cairo_fill(m_cr);
        cairo_set_source_rgb(m_cr, 1, 1, 1);
        cairo_set_line_width(m_cr, 1.4);
        cairo_move_to(m_cr, cx - 3, cy - 3);
        cairo_line_to(m_cr, cx + 3, cy + 3);
        cairo_move_to(m_cr, cx + 3, cy - 3);
        cairo_line_to(m_cr, cx - 3, cy + 3);
        cairo_stroke(m_cr);
        right -= 20;
    }
    Rect box { left, 0, std::max(0.0, right - left), size.height };
    std::string shown = field.displayedText();
    Color color = field.textColor;
    if (shown.empty()) {
        shown = field.placeholder();
        color = field.placeholderColor.value_or(Color::rgba(0.78, 0.78, 0.80));
    }
    if (shown.empty() || box.isEmpty())
        return;
    cairo_save(m_cr);
    cairo_rectangle(m_cr, box.x(), box.y(), box.width(), box.height());
    cairo_clip(m_cr);
    auto lines = ui::TextMetrics::lines(shown, field.font, { box.width(), 0 }, ui::LineBreakMode::Clip, 1);
    showLines(m_cr, lines, field.font, color, field.textAlignment, box);
    cairo_restore(m_cr);
}

// --- overlays ---------------------------------------------------------------------------------

const Color systemBlue = Color::rgba(0, 0.478, 1);
const Color separator = Color::rgba(0.8, 0.8, 0.82);

double textBlockHeight(const std::vector<std::string>& lines, const Font& font)
{
    return lines.empty() ? 0 : ui::TextMetrics::lineHeight(font) * static_cast<double>(lines.size());
}

void drawAlert(cairo_t* cr, const Overlay& overlay, const Size& screen)
{
    const double width = 270, inner = 238, buttonHeight = 44;
    Font titleFont = Font::boldSystem(17), messageFont = Font::system(13), buttonFont = Font::system(17);
    auto titleLines = ui::TextMetrics::lines(overlay.title, titleFont, { inner, 0 });
    auto messageLines = ui::TextMetrics::lines(overlay.message, messageFont, { inner, 0 });
    double textHeight = 20 + textBlockHeight(titleLines, titleFont) + (titleLines.empty() || messageLines.empty() ? 0 : 4)
        + textBlockHeight(messageLines, messageFont) + 20;
    size_t n = overlay.buttons.size();
    bool sideBySide = n == 2;
    double buttonsHeight = n == 0 ? 0 : (sideBySide ? buttonHeight : buttonHeight * static_cast<double>(n));
    Rect box { (screen.width - width) / 2, 0, width, textHeight + buttonsHeight };
    box.origin.y = (screen.height - box.height()) / 2;

    roundedRect(cr, box, 13);
    cairo_set_source_rgba(cr, 0.97, 0.97, 0.97, 1);
    cairo_fill(cr);
    double y = box.y() + 20;
    showLines(cr, titleLines, titleFont, Color::black(), ui::TextAlignment::Center,
              { box.x() + 16, y, inner, textBlockHeight(titleLines, titleFont) });
    y += textBlockHeight(titleLines, titleFont) + (titleLines.empty() || messageLines.empty() ? 0 : 4);
    showLines(cr, messageLines, messageFont, Color::black(), ui::TextAlignment::Center,
              { box.x() + 16, y, inner, textBlockHeight(messageLines, messageFont) });

    double top = box.y() + textHeight;
    cairo_set_line_width(cr, 0.5);
    setColor(cr, separator);
    for (size_t i = 0; i < n; ++i) {
        Rect cell = sideBySide ? Rect { box.x() + width / 2 * static_cast<double>(i), top, width / 2, buttonHeight }
                               : Rect { box.x(), top + buttonHeight * static_cast<double>(i), width, buttonHeight };
        setColor(cr, separator);
        cairo_move_to(cr, box.x(), cell.y());
        cairo_line_to(cr, box.maxX(), cell.y());
        if (sideBySide && i == 1) {
            cairo_move_to(cr, cell.x(), cell.y());
            cairo_line_to(cr, cell.x(), cell.maxY());
        }
        cairo_stroke(cr);
        bool cancel = !overlay.cancelButton.empty() && overlay.buttons[i] == overlay.cancelButton;
        Font font = cancel ? Font::boldSystem(17) : buttonFont;
        auto lines = ui::TextMetrics::lines(overlay.buttons[i], font, { cell.width() - 8, 0 }, ui::LineBreakMode::TruncateMiddle, 1);
        showLines(cr, lines, font, systemBlue, ui::TextAlignment::Center, cell.insetBy(4, 0));
    }
}

void drawActionSheet(cairo_t* cr, const Overlay& overlay, const Size& screen)
{
    const double margin = 8, rowHeight = 57, width = screen.width - 2 * margin;
    Font titleFont = Font::system(13), buttonFont = Font::system(20);
    std::vector<std::string> rows;
    for (const auto& b : overlay.buttons)
        if (b != overlay.cancelButton)
            rows.push_back(b);
    auto titleLines = ui::TextMetrics::lines(overlay.title, titleFont, { width - 32, 0 });
    double titleHeight = titleLines.empty() ? 0 : textBlockHeight(titleLines, titleFont) + 28;
    double groupHeight = titleHeight + rowHeight * static_cast<double>(rows.size());
    double cancelHeight = overlay.cancelButton.empty() ? 0 : rowHeight + margin;
    double top = screen.height - margin - cancelHeight - groupHeight;
    if (groupHeight > 0) {
        Rect group { margin, top, width, groupHeight };
        roundedRect(cr, group, 13);
        cairo_set_source_rgba(cr, 0.97, 0.97, 0.97, 1);
        cairo_fill(cr);
        showLines(cr, titleLines, titleFont, Color::rgba(0.56, 0.56, 0.58), ui::TextAlignment::Center,
                  { margin + 16, top, width - 32, titleHeight });
        cairo_set_line_width(cr, 0.5);
        for (size_t i = 0; i < rows.size(); ++i) {
            Rect cell { margin, top + titleHeight + rowHeight * static_cast<double>(i), width, rowHeight };
            if (i > 0 || titleHeight > 0) {
                setColor(cr, separator);
                cairo_move_to(cr, cell.x(), cell.y());
                cairo_line_to(cr, cell.maxX(), cell.y());
                cairo_stroke(cr);
            }
            auto lines = ui::TextMetrics::lines(rows[i], buttonFont, { cell.width() - 16, 0 }, ui::LineBreakMode::TruncateMiddle, 1);
            showLines(cr, lines, buttonFont, systemBlue, ui::TextAlignment::Center, cell);
        }
    }
    if (!overlay.cancelButton.empty()) {
        Rect cell { margin, screen.height - margin - rowHeight, width, rowHeight };
        roundedRect(cr, cell, 13);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        Font bold = Font::boldSystem(20);
        showLines(cr, ui::TextMetrics::lines(overlay.cancelButton, bold, { cell.width() - 16, 0 }, ui::LineBreakMode::TruncateMiddle, 1),
                  bold, systemBlue, ui::TextAlignment::Center, cell);
    }
}

void drawToast(cairo_t* cr, const Overlay& overlay, const Size& screen)
{
    Font font = Font::system(14);
    std::string text = overlay.message.empty() ? overlay.title : overlay.message;
    auto lines = ui::TextMetrics::lines(text, font, { screen.width - 80, 0 });
    double w = 0;
    for (const auto& line : lines)
        w = std::max(w, ui::TextMetrics::singleLineWidth(line, font));
    Rect box { (screen.width - w - 24) / 2, screen.height * 0.8, w + 24, textBlockHeight(lines, font) + 16 };
    roundedRect(cr, box, 5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.75);
    cairo_fill(cr);
    showLines(cr, lines, font, Color::white(), ui::TextAlignment::Center, box);
}

void drawProgress(cairo_t* cr, const Overlay& overlay, const Size& screen)
{
    Font font = Font::system(14);
    std::string text = overlay.message.empty() ? overlay.title : overlay.message;
    auto lines = ui::TextMetrics::lines(text, font, { screen.width - 120, 0 });
    double textWidth = 0;
    for (const auto& line : lines)
        textWidth = std::max(textWidth, ui::TextMetrics::singleLineWidth(line, font));
    double w = std::max(100.0, textWidth + 32);
    double h = 100 + (lines.empty() ? 0 : textBlockHeight(lines, font) - 10);
    Rect box { (screen.width - w) / 2, (screen.height - h) / 2, w, h };
    roundedRect(cr, box, 10);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
    cairo_fill(cr);
    double cx = box.midX(), cy = box.y() + (lines.empty() ? h / 2 : 38);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_arc(cr, cx, cy, 14, 0, 2 * pi);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_arc(cr, cx, cy, 14, -pi / 2, pi / 2);
    cairo_stroke(cr);
    showLines(cr, lines, font, Color::white(), ui::TextAlignment::Center,
              { box.x() + 16, cy + 22, box.width() - 32, textBlockHeight(lines, font) });
}

} // namespace

void showTextLine(cairo_t* cr, const std::string& text, const ui::Font& font, ui::Point topLeft, bool pathOnly)
{
    if (text.empty())
        return;
    PangoLayout* layout = newLayout(font);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    cairo_move_to(cr, topLeft.x, topLeft.y);
    if (pathOnly)
        pango_cairo_layout_path(cr, layout);
    else
        pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

Renderer::Renderer(double scale)
{
    setScale(scale);
}

int Renderer::addOverlaySource(OverlaySource source)
{
    static int next = 1;
    int token = next++;
    overlaySources().emplace_back(token, std::move(source));
    return token;
}

void Renderer::removeOverlaySource(int token)
{
    auto& sources = overlaySources();
    std::erase_if(sources, [token](const auto& entry) { return entry.first == token; });
}

void Renderer::drawOverlay(cairo_t* cr, const Overlay& overlay, ui::Size screen)
{
    cairo_save(cr);
    if (overlay.dimsBackground) {
        cairo_rectangle(cr, 0, 0, screen.width, screen.height);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
        cairo_fill(cr);
    }
    switch (overlay.kind) {
    case Overlay::Kind::Alert:
        drawAlert(cr, overlay, screen);
        break;
    case Overlay::Kind::ActionSheet:
        drawActionSheet(cr, overlay, screen);
        break;
    case Overlay::Kind::Toast:
        drawToast(cr, overlay, screen);
        break;
    case Overlay::Kind::Progress:
        drawProgress(cr, overlay, screen);
        break;
    }
    cairo_restore(cr);
}

std::shared_ptr<ui::Image> Renderer::draw(const ui::View& view, Target target, const std::string& path, bool* written) const
{
    // What is on the screen is what the loop laid out at the end of its turn; do that now.
    const_cast<ui::View&>(view).layoutIfNeeded();
    Size size = target == Target::Window ? ui::Screen::main().bounds().size : view.bounds().size;
    // Cairo's surfaces stop at 32767 pixels a side; a view that large is a layout fault, and the
    // picture keeps its top left part rather than failing.
    auto pixels = [this](double points) {
        double p = std::ceil(points * m_scale);
        return std::isfinite(p) ? static_cast<int>(std::clamp(p, 1.0, 16384.0)) : 1;
    };
    int w = pixels(size.width), h = pixels(size.height);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    if (target == Target::Window) {
        // An empty window shows the black of the glass.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    cairo_scale(cr, m_scale, m_scale);
    Painter painter(cr);
    painter.index(view);
    painter.drawView(view, true);
    if (target == Target::Window) {
        auto& window = static_cast<const ui::Window&>(view);
        // A copy: a source may add or remove sources while it is asked.
        auto sources = overlaySources();
        for (const auto& [token, source] : sources) {
            (void)token;
            for (const auto& overlay : source(window))
                drawOverlay(cr, overlay, size);
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (written)
        *written = path.empty() || cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    std::shared_ptr<ui::Image> image = path.empty() ? ui::Image::fromCairoSurface(surface) : nullptr;
    cairo_surface_destroy(surface);
    return image;
}

bool Renderer::renderWindow(const ui::Window& window, const std::string& path) const
{
    bool written = false;
    draw(window, Target::Window, path, &written);
    return written;
}

bool Renderer::renderView(const ui::View& view, const std::string& path) const
{
    bool written = false;
    draw(view, Target::View, path, &written);
    return written;
}

std::shared_ptr<ui::Image> Renderer::imageOfWindow(const ui::Window& window) const
{
    return draw(window, Target::Window, {}, nullptr);
}

std::shared_ptr<ui::Image> Renderer::imageOfView(const ui::View& view) const
{
    return draw(view, Target::View, {}, nullptr);
}

}
