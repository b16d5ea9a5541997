#include "player/danmaku/DanmakuViewCanvas.h"

#include "player/danmaku/DanmakuLabelView.h"
#include "player/danmaku/DanmakuViewLabel.h"

#include <algorithm>

ui::Size DanmakuViewCanvas::canvasSize() const
{
    return m_view.frame().size;
}

std::unique_ptr<DanmakuLabel> DanmakuViewCanvas::makeLabel()
{
    return std::make_unique<DanmakuViewLabel>();
}

void DanmakuViewCanvas::insertLabel(DanmakuLabel& label, std::size_t index)
{
    const auto& view = static_cast<DanmakuViewLabel&>(label).view();
    if (view->superview() == &m_view)
        view->removeFromSuperview();
    m_view.insertSubview(view, std::min(index, m_view.subviews().size()));
}
