#pragma once

#include "player/danmaku/DanmakuTextPainter.h"

typedef struct _cairo cairo_t;

// Draws a comment label's outlined text on a Cairo context, in the label's coordinates: the
// stroke mode outlines the glyphs with the current line width, the fill mode fills them.
class DanmakuCairoPainter : public DanmakuTextPainter {
public:
    explicit DanmakuCairoPainter(cairo_t* context)
        : m_cr(context)
    {
    }

    void setLineWidth(double width) override;
    void setRoundLineJoin() override;
    void setTextDrawingMode(TextMode mode) override { m_mode = mode; }
    void drawText(const std::string& text, double fontSize, const ui::Color& color, const ui::Rect& rect) override;
    void setStrokeColor(const ui::Color& color) override { m_strokeColor = color; }
    void strokeLine(ui::Point from, ui::Point to) override;

private:
    cairo_t* m_cr;
    TextMode m_mode = TextMode::Fill;
    ui::Color m_strokeColor = ui::Color::black();
};
