/*
 * Paints a tree of views and layers onto m_cr. index must run over the tree before any drawing: it
 * maps each view's layer back to its view and records every layer used as a mask, so drawView can
 * skip mask views in the normal pass and drawMask can draw them as masks. drawView applies a
 * view's presentation (centre, transform, culling against the clip), pushes a group when the view
 * is translucent or masked, then draws shadow, background, content for its kind, sublayers,
 * subviews, table-cell finishes and border, in that order. drawLayer does the same for bare layers
 * using only their frame origin, and finishGroup composites each pushed group with its mask and
 * opacity.
 */
#include "platform/render/Painter.h"

#include "platform/render/ControlDrawing.h"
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

namespace {
// How strongly a disabled button's title and pictures show, as the phone dims them.
constexpr double disabledContentAlpha = 0.4;
}

// Recurses through subviews so every view in the tree, at any depth, can be found from its layer.
void Painter::index(const ui::View& view)
{
    m_viewOfLayer[view.layer().get()] = &view;
    indexLayer(*view.layer());
    for (const auto& subview : view.subviews())
        index(*subview);
}

// Masks of masks, and masks anywhere among the sublayers, are recorded as well; the layers of
// subviews are reached through index, not from here.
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
    // A mask that belongs to no indexed view is drawn as a bare layer.
    if (it != m_viewOfLayer.end())
        drawView(*it->second, false, true);
    else
        drawLayer(mask);
}

// The caller must already have pushed a group, and that group is popped here as the content. The
// mask is drawn into its own group, in the masked layer's coordinates, and only its alpha matters
// to cairo_mask.
void Painter::finishGroup(const ui::Layer* mask, double opacity)
{
    cairo_pattern_t* content = cairo_pop_group(m_cr);
    cairo_pattern_t* maskPattern = nullptr;
    if (mask) {
        cairo_push_group(m_cr);
        drawMask(*mask);
        maskPattern = cairo_pop_group(m_cr);
    }
    // cairo_mask takes no opacity, so the masked result is grouped once more and painted with the
    // alpha; this way the opacity applies once, after masking.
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

// A bare layer is placed only by its frame origin, with no bounds offset or transform, and opacity
// at or below 0.001 skips the layer and all it holds.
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

// Order matters: shadow, background, then the optional clip around shape or gradient, custom
// drawing and sublayers. The border is drawn after the clip is restored, so it always sits on top
// and is never clipped.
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
    // The save keeps any state drawInContext changes from reaching the sublayers.
    cairo_save(m_cr);
    layer.drawInContext(m_cr);
    cairo_restore(m_cr);
    for (const auto& sublayer : layer.sublayers())
        drawLayer(*sublayer);
    cairo_restore(m_cr);
    fillBorder(m_cr, local, layer.cornerRadius, layer.borderWidth, layer.borderColor);
}


// The root is drawn at the context origin as it stands; any other view is first moved to its
// centre and transformed there. A view whose layer is a mask is drawn only through drawMask
// (asMask true), never in the normal pass.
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
                // The save above must be balanced before leaving early.
                cairo_restore(m_cr);
                return;
            }
            cairo_matrix_t m;
            cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
            cairo_transform(m_cr, &m);
        }
        // Shifting back by half the size puts the local origin at the bounds' top-left corner;
        // e.g. a centre of (100, 50) and a size of 40×20 put it at (80, 40) with no transform.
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
    // A disabled button shows its title and pictures faded, so that the host sees it cannot be
    // pressed; its background colour and border are the screen's own and stay. A mask only lends
    // its shape.
    auto button = dynamic_cast<const ui::Button*>(&view);
    const bool dimmed = button && !button->isEnabled() && !asMask;
    // The dimming group is pushed inside the clip and popped before it is restored, so content,
    // sublayers and subviews fade together while the cell finishes and border drawn after it keep
    // full strength.
    if (dimmed)
        cairo_push_group(m_cr);
    drawContent(view, size);
    // The bounds origin shifts sublayers and subviews but not the content drawn above it; with a
    // bounds y of 300, a subview framed at y 300 lands at the top.
    cairo_translate(m_cr, -p.bounds.x(), -p.bounds.y());
    for (const auto& sublayer : layer.sublayers())
        drawLayer(*sublayer);
    for (const auto& subview : view.subviews())
        drawView(*subview, false);
    if (dimmed) {
        cairo_pop_group_to_source(m_cr);
        cairo_paint_with_alpha(m_cr, disabledContentAlpha);
    }
    cairo_restore(m_cr);
    // Drawn after the clip is restored, so cell accessories and separators are not clipped by
    // masksToBounds.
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
    // A view's own drawRect runs first; when it reports that it drew, none of the built-in drawing
    // below is done. The save keeps its state changes from leaking.
    const bool drewItself = view.drawRect(m_cr, local);
    cairo_restore(m_cr);
    if (drewItself)
        return;
    // The first matching kind wins, tested in this order, and a view matching none of them draws
    // no built-in content.
    if (auto label = dynamic_cast<const ui::Label*>(&view)) {
        drawLabel(*label, size);
    } else if (auto imageView = dynamic_cast<const ui::ImageView*>(&view)) {
        // A placeholder image fills the whole bounds; a real image is placed by the view's content
        // mode.
        if (auto image = shownImage(*imageView))
            drawImage(m_cr, *image, image->isPlaceholder() ? local : ui::ImageView::imageRect(view.contentMode(), size, image->size()));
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
    // Only table cells get finishes: a built-in accessory and the row separator.
    auto cell = dynamic_cast<const ui::TableViewCell*>(&view);
    if (!cell)
        return;
    if (!cell->accessoryView()) {
        // The chevron and the checkmark are drawn 15 in from the right edge, centred vertically,
        // and only when the cell has no accessory view.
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
    // The separator is a 0.5-high strip along the bottom from x = 15; the max keeps its width from
    // going negative in cells narrower than 15.
    if (table && table->separatorStyle == ui::TableViewCellSeparatorStyle::SingleLine) {
        setColor(m_cr, table->separatorColor.value_or(Color::rgba(0.78, 0.78, 0.8)));
        cairo_rectangle(m_cr, 15, size.height - 0.5, std::max(0.0, size.width - 15), 0.5);
        cairo_fill(m_cr);
    }
}

void Painter::drawLabel(const ui::Label& label, const Size& size)
{
    // A label with empty text draws nothing, even if it has runs.
    if (label.text().empty())
        return;
    auto lines = label.displayedLines();
    Color color = label.currentTextColor();
    Font font = label.font();
    // A one-line label may shrink its font, down to its minimum scale, to fit the whole text.
    if (label.adjustsFontSizeToFitWidth && label.numberOfLines() == 1 && size.width > 0) {
        double natural = ui::TextMetrics::singleLineWidth(label.text(), font);
        if (natural > size.width) {
            // The scale never drops below the minimum; e.g. a 100-wide label with text 200 wide
            // and a minimum of 0.3 halves the font, while a minimum of 0.7 leaves the text too
            // wide and it is cut by the line break mode. Wrapping modes become Clip, since only
            // one line is laid out.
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
        showLines(m_cr, lines, font, color, label.textAlignment(), box, label.lineSpacing());
        return;
    }
    // Runs count UTF-16 units of the whole text; each shown line is found in the text to carry
    // the runs that fall on it over (a truncated line keeps the runs of its visible start).
    const std::string& text = label.text();
    double lineHeight = ui::TextMetrics::lineHeight(font);
    // The block is centred vertically, just as showLines centres it when there are no runs.
    double y = (size.height - blockHeight(lineHeight, lines.size(), label.lineSpacing())) / 2;
    // Each search starts after the previous line's match, so text that repeats maps each line to
    // the next occurrence in turn.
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
            // A line that is only an ellipsis, or whose start is not found, gets no runs and
            // leaves the cursor where it was.
            at = head.empty() ? std::string::npos : text.find(head, cursor);
            shown = head.size();
        }
        if (at != std::string::npos) {
            for (const auto& r : label.attributeRuns()) {
                // Runs are turned from UTF-16 offsets into bytes, clipped to the shown part and
                // made relative to the line's start; e.g. a line found at byte 10 with 5 bytes
                // shown and a run over bytes 8 to 12 gives bytes 0 to 2.
                size_t b = ui::utf16::byteOffset(text, r.location), e = ui::utf16::byteOffset(text, r.location + r.length);
                size_t lb = std::max(b, at), le = std::min(e, at + shown);
                if (lb < le)
                    runs.push_back({ lb - at, le - at, r.color, r.font });
            }
            cursor = at + shown;
        }
        double width = ui::TextMetrics::singleLineWidth(line, font);
        showLine(m_cr, line, font, color, alignedX(label.textAlignment(), 0, size.width, width), y, runs);
        // Lines step down by line height plus spacing, so the runs drawn here line up with the
        // block height computed above.
        y += lineHeight + label.lineSpacing();
    }
}

// Never, and any value not listed, means the accessory is not shown.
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
    // drawView starts from the view's frame, so the frame's offset is cancelled here; e.g. a 20×20
    // frame at (5, 5), x 0 and a box 30 high translate by (-5, 0), putting the view's top-left at
    // (0, 5).
    Rect frame = view.frame();
    cairo_save(m_cr);
    cairo_translate(m_cr, x - frame.x(), (boxHeight - frame.height()) / 2 - frame.y());
    drawView(view, false);
    cairo_restore(m_cr);
}

// Each border style sets the text's insets; a rounded field paints white only when it has no
// background colour of its own. Shown accessory views then widen the insets to their widths, and a
// shown right view takes the place of the clear button.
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
        // A field that fills its own box keeps its text off the box's edges.
        if (field.backgroundColor() && !field.backgroundColor()->isClear()) {
            left = 8;
            right -= 8;
        }
        break;
    }
    if (field.leftView && accessoryShows(field.leftViewMode, field.isEditing())) {
        drawAccessory(*field.leftView, 0, size.height);
        // The left view is drawn at the field's left edge, so its width is the least inset the
        // text needs.
        left = std::max(left, field.leftView->width());
    }
    if (field.rightView && accessoryShows(field.rightViewMode, field.isEditing())) {
        drawAccessory(*field.rightView, size.width - field.rightView->width(), size.height);
        right = std::min(right, size.width - field.rightView->width());
    } else if (field.showsClearButton()) {
        // The clear button is a radius-7 circle whose centre sits 9 inside the right inset, and
        // the text box gives up 20 for it.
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
    // With no displayed text the placeholder shows, in its own colour or a light grey.
    if (shown.empty()) {
        shown = field.placeholder();
        color = field.placeholderColor.value_or(Color::rgba(0.78, 0.78, 0.80));
    }
    // Nothing is drawn once the insets leave no width; the text is clipped to its box and kept to
    // a single line.
    if (shown.empty() || box.isEmpty())
        return;
    cairo_save(m_cr);
    cairo_rectangle(m_cr, box.x(), box.y(), box.width(), box.height());
    cairo_clip(m_cr);
    auto lines = ui::TextMetrics::lines(shown, field.font, { box.width(), 0 }, ui::LineBreakMode::Clip, 1);
    showLines(m_cr, lines, field.font, color, field.textAlignment, box);
    cairo_restore(m_cr);
}

}
