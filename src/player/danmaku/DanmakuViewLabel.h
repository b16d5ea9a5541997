#pragma once

#include "player/danmaku/DanmakuLabel.h"

#include <memory>

class DanmakuLabelView;
namespace ui {
class View;
}

// The renderer's side of a comment label on a real overlay: every change goes to the label view,
// moves become linear view animations on the run loop's clock.
class DanmakuViewLabel : public DanmakuLabel {
public:
    DanmakuViewLabel();
    ~DanmakuViewLabel() override;

    const std::shared_ptr<DanmakuLabelView>& view() const { return m_view; }

    void setText(std::shared_ptr<const std::string> text) override;
    void setFontSize(double size) override;
    void setTextColor(const ui::Color& color) override;
    void setAlpha(double alpha) override;
    void setFrame(const ui::Rect& frame) override;
    void animateFrame(const ui::Rect& to, double duration) override;
    ui::Rect presentationFrame() const override;
    bool isAnimating() const override;
    void cancelAnimations() override;
    void removeFromCanvas() override;

private:
    std::shared_ptr<DanmakuLabelView> m_view;
};
