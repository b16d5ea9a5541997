/*
 * Draws four kinds of overlay from an Overlay's title, message, buttons and cancel button, each
 * sized against the screen: a centred alert, an action sheet pinned to the bottom, a toast low on
 * the screen and a centred progress box with a spinner ring. Each function first measures its text
 * with TextMetrics, derives its box from those heights and widths, then fills a rounded rect and
 * hands the text to showLines, which centres it vertically in the rect it is given. The functions
 * share only the two colours and the overlayText helper. None of them saves or restores the cairo
 * context, so the last source colour and line width they set stay on it.
 */
#include "platform/render/OverlayDrawing.h"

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

const Color systemBlue = Color::rgba(0, 0.478, 1);
const Color separator = Color::rgba(0.8, 0.8, 0.82);

// Lines stack with no spacing, so two lines at a line height of 20 give 40; no lines give 0 rather
// than a line's height.
double textBlockHeight(const std::vector<std::string>& lines, const Font& font)
{
    return lines.empty() ? 0 : ui::TextMetrics::lineHeight(font) * static_cast<double>(lines.size());
}

// An overlay's message (its title when it has none) in lines of at most `maxWidth`, with the width
// of the widest.
struct OverlayText {
    std::vector<std::string> lines;
    double width = 0;
};

// The width is that of the widest measured line, or 0 when there are no lines, so callers can size
// a box to the text.
OverlayText overlayText(const Overlay& overlay, const Font& font, double maxWidth)
{
    OverlayText text;
    text.lines = ui::TextMetrics::lines(overlay.message.empty() ? overlay.title : overlay.message, font, { maxWidth, 0 });
    for (const auto& line : text.lines)
        text.width = std::max(text.width, ui::TextMetrics::singleLineWidth(line, font));
    return text;
}

}

// The box is always 270 wide and centred on the screen; inner is 270 less a 16 margin on each
// side, the width the text wraps at.
void drawAlert(cairo_t* cr, const Overlay& overlay, const Size& screen)
{
    const double width = 270, inner = 238, buttonHeight = 44;
    Font titleFont = Font::boldSystem(17), messageFont = Font::system(13), buttonFont = Font::system(17);
    auto titleLines = ui::TextMetrics::lines(overlay.title, titleFont, { inner, 0 });
    auto messageLines = ui::TextMetrics::lines(overlay.message, messageFont, { inner, 0 });
    // 20 padding above and below the text, plus a 4 gap only when both title and message have
    // lines; e.g. one title line of 22 and two message lines of 16 give 20 + 22 + 4 + 32 + 20 =
    // 98.
    double textHeight = 20 + textBlockHeight(titleLines, titleFont) + (titleLines.empty() || messageLines.empty() ? 0 : 4)
        + textBlockHeight(messageLines, messageFont) + 20;
    size_t n = overlay.buttons.size();
    // Exactly two buttons share one 44-high row in halves; any other count stacks one 44 row per
    // button, so three buttons take 132.
    bool sideBySide = n == 2;
    double buttonsHeight = n == 0 ? 0 : (sideBySide ? buttonHeight : buttonHeight * static_cast<double>(n));
    Rect box { (screen.width - width) / 2, 0, width, textHeight + buttonsHeight };
    // Vertical centring needs the full height, so it can only be set once the box is built.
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
    // Each cell gets a hairline across the whole box width at its top; the second of two
    // side-by-side cells also gets a vertical hairline at its left edge, splitting the row.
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
        // An empty cancelButton never matches, so with no cancel button every title is drawn in
        // the regular weight.
        bool cancel = !overlay.cancelButton.empty() && overlay.buttons[i] == overlay.cancelButton;
        Font font = cancel ? Font::boldSystem(17) : buttonFont;
        // Each title is cut to one line, truncated in the middle, 8 narrower than its cell, and
        // drawn in the cell inset by 4 on each side.
        auto lines = ui::TextMetrics::lines(overlay.buttons[i], font, { cell.width() - 8, 0 }, ui::LineBreakMode::TruncateMiddle, 1);
        showLines(cr, lines, font, systemBlue, ui::TextAlignment::Center, cell.insetBy(4, 0));
    }
}

// The sheet is laid out upward from the bottom edge: the cancel row, then a margin, then the group
// of title and other buttons; e.g. on an 800-high screen with no title, two rows and a cancel
// button, the group is 114 high and its top is 800 - 8 - 65 - 114 = 613.
void drawActionSheet(cairo_t* cr, const Overlay& overlay, const Size& screen)
{
    const double margin = 8, rowHeight = 57, width = screen.width - 2 * margin;
    Font titleFont = Font::system(13), buttonFont = Font::system(20);
    std::vector<std::string> rows;
    // A button whose title equals cancelButton is left out of the group, because it is drawn as
    // its own row below.
    for (const auto& b : overlay.buttons)
        if (b != overlay.cancelButton)
            rows.push_back(b);
    auto titleLines = ui::TextMetrics::lines(overlay.title, titleFont, { width - 32, 0 });
    // The title area pads its lines by 28 in all, 14 above and below once showLines centres them.
    double titleHeight = titleLines.empty() ? 0 : textBlockHeight(titleLines, titleFont) + 28;
    double groupHeight = titleHeight + rowHeight * static_cast<double>(rows.size());
    double cancelHeight = overlay.cancelButton.empty() ? 0 : rowHeight + margin;
    double top = screen.height - margin - cancelHeight - groupHeight;
    // With no title and no rows, nothing is drawn above the cancel row.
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
            // Every row but the first gets a separator at its top; the first gets one too when a
            // title sits above it.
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
    // The cancel row is white, bold and rounded on its own, 8 above the screen's bottom edge.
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

// The toast wraps at 80 less than the screen width, pads its text 12 on each side and 8 above and
// below, and puts its top at 80% of the screen height.
void drawToast(cairo_t* cr, const Overlay& overlay, const Size& screen)
{
    Font font = Font::system(14);
    auto [lines, w] = overlayText(overlay, font, screen.width - 80);
    Rect box { (screen.width - w - 24) / 2, screen.height * 0.8, w + 24, textBlockHeight(lines, font) + 16 };
    roundedRect(cr, box, 5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.75);
    cairo_fill(cr);
    showLines(cr, lines, font, Color::white(), ui::TextAlignment::Center, box);
}

// The box is at least 100 wide and is 100 high without text; text adds its height less 10, so two
// lines of 17 make it 124 high.
void drawProgress(cairo_t* cr, const Overlay& overlay, const Size& screen)
{
    Font font = Font::system(14);
    auto [lines, textWidth] = overlayText(overlay, font, screen.width - 120);
    double w = std::max(100.0, textWidth + 32);
    double h = 100 + (lines.empty() ? 0 : textBlockHeight(lines, font) - 10);
    Rect box { (screen.width - w) / 2, (screen.height - h) / 2, w, h };
    roundedRect(cr, box, 10);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
    cairo_fill(cr);
    // Without text the spinner sits at the box's centre; with text it sits 38 below the top, and
    // the text starts 22 below the spinner's centre, past its radius of 14.
    double cx = box.midX(), cy = box.y() + (lines.empty() ? h / 2 : 38);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_arc(cr, cx, cy, 14, 0, 2 * pi);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    // Over the faint full ring, a bright half ring runs clockwise from the top (-pi/2) to the
    // bottom (pi/2).
    cairo_arc(cr, cx, cy, 14, -pi / 2, pi / 2);
    cairo_stroke(cr);
    showLines(cr, lines, font, Color::white(), ui::TextAlignment::Center,
              { box.x() + 16, cy + 22, box.width() - 32, textBlockHeight(lines, font) });
}

}
