#include "player/danmaku/DanmakuLabelView.h"

DanmakuLabelView::DanmakuLabelView()
{
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(false);
    setNumberOfLines(1);
    // The frame is the measured width of the text: nothing to truncate.
    setLineBreakMode(ui::LineBreakMode::Clip);
}
