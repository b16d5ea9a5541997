#include "platform/render/ControlDrawing.h"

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
    // Only the dots that reach into the clip (a pixel of margin for the antialiased edge): a
    // control of a hundred thousand pages shows a screenful of them.
    double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    cairo_clip_extents(cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
    const double reach = dot / 2 + 1;
    const int first = static_cast<int>(std::clamp(std::ceil((clipLeft - reach - x) / pitch), 0.0, static_cast<double>(pages)));
    const int end = static_cast<int>(std::clamp(std::floor((clipRight + reach - x) / pitch) + 1, 0.0, static_cast<double>(pages)));
    for (int i = first; i < end; ++i) {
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

}
