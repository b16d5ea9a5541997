#include "player/danmaku/DanmakuLabelView.h"

#include "player/danmaku/DanmakuCairoPainter.h"
#include "player/danmaku/DanmakuLabel.h"

DanmakuLabelView::DanmakuLabelView()
{
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(false);
    setNumberOfLines(1);
    // The frame is the measured width of the text: nothing to truncate.
    setLineBreakMode(ui::LineBreakMode::Clip);
}

bool DanmakuLabelView::drawRect(cairo_t* context, const ui::Rect& rect) const
{
    if (!owner)
        return false;
    DanmakuCairoPainter painter(context);
    owner->drawTextInRect(rect, painter);
    return true;
}
