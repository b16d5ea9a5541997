#include "player/danmaku/DanmakuLabelView.h"

DanmakuLabelView::DanmakuLabelView()
{
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(false);
}
