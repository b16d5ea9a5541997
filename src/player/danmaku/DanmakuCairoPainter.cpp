#include "player/danmaku/DanmakuCairoPainter.h"

#include "platform/render/Renderer.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"

#include <cairo.h>

namespace {

void setSource(cairo_t* cr, const ui::Color& color)
{
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
}

}

void DanmakuCairoPainter::setLineWidth(double width)
{
    cairo_set_line_width(m_cr, width);
}

void DanmakuCairoPainter::setRoundLineJoin()
{
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
}

void DanmakuCairoPainter::drawText(const std::string& text, double fontSize, const ui::Color& color, const ui::Rect& rect)
{
    const ui::Font font = ui::Font::system(fontSize);
    // Centred in the rectangle on one line, as a label draws it.
    const double width = ui::TextMetrics::singleLineWidth(text, font);
    const double height = ui::TextMetrics::lineHeight(font);
    const ui::Point topLeft { rect.x() + (rect.width() - width) / 2, rect.y() + (rect.height() - height) / 2 };
    setSource(m_cr, color);
    if (m_mode == TextMode::Stroke) {
        cairo_new_path(m_cr);
        render::showTextLine(m_cr, text, font, topLeft, true);
        cairo_stroke(m_cr);
    } else {
        render::showTextLine(m_cr, text, font, topLeft);
    }
}

void DanmakuCairoPainter::strokeLine(ui::Point from, ui::Point to)
{
    setSource(m_cr, m_strokeColor);
    cairo_new_path(m_cr);
    cairo_move_to(m_cr, from.x, from.y);
    cairo_line_to(m_cr, to.x, to.y);
    cairo_stroke(m_cr);
}
