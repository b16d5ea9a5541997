#include "player/danmaku/DanmakuLabel.h"

#include "player/danmaku/DanmakuTextPainter.h"

void DanmakuLabel::animateFrame(const ui::Rect& to, double duration)
{
    (void)duration;
    setFrame(to);
}

void DanmakuLabel::drawTextInRect(const ui::Rect& rect, DanmakuTextPainter& painter) const
{
    static const std::string empty;
    const std::string& text = m_text ? *m_text : empty;
    ui::Color fill = m_textColor;

    painter.setLineWidth(2);
    painter.setRoundLineJoin();
    painter.setTextDrawingMode(DanmakuTextPainter::TextMode::Stroke);
    painter.drawText(text, m_fontSize, ui::Color::rgba(0.2, 0.2, 0.2, 1), rect);

    painter.setTextDrawingMode(DanmakuTextPainter::TextMode::Fill);
    painter.drawText(text, m_fontSize, fill, rect);

    if (underLineEnable) {
        painter.setStrokeColor(ui::Color::rgba(1, 0, 0, 1));
        painter.setLineWidth(2);
        double w = m_frame.width(), h = m_frame.height();
        painter.strokeLine({ 0, h }, { w, h });
    }
}
