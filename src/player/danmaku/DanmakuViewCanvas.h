#pragma once

#include "player/danmaku/DanmakuCanvas.h"

namespace ui {
class View;
}

// The overlay view as the renderer's canvas: labels become its subviews.
class DanmakuViewCanvas : public DanmakuCanvas {
public:
    explicit DanmakuViewCanvas(ui::View& view)
        : m_view(view)
    {
    }

    ui::Size canvasSize() const override;
    std::unique_ptr<DanmakuLabel> makeLabel() override;
    void insertLabel(DanmakuLabel& label, std::size_t index) override;

private:
    ui::View& m_view;
};
