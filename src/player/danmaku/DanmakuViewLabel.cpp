#include "player/danmaku/DanmakuViewLabel.h"

#include "player/danmaku/DanmakuLabelView.h"

DanmakuViewLabel::DanmakuViewLabel()
    : m_view(std::make_shared<DanmakuLabelView>())
{
}

DanmakuViewLabel::~DanmakuViewLabel()
{
    m_view->removeFromSuperview();
}

void DanmakuViewLabel::setText(std::shared_ptr<const std::string> text)
{
    DanmakuLabel::setText(text);
    m_view->text = std::move(text);
    m_view->setNeedsDisplay();
}

void DanmakuViewLabel::setFontSize(double size)
{
    DanmakuLabel::setFontSize(size);
    m_view->fontSize = size;
}

void DanmakuViewLabel::setTextColor(const ui::Color& color)
{
    DanmakuLabel::setTextColor(color);
    m_view->textColor = color;
}

void DanmakuViewLabel::setAlpha(double alpha)
{
    DanmakuLabel::setAlpha(alpha);
    ui::View::performWithoutAnimation([&] { m_view->setAlpha(alpha); });
}

void DanmakuViewLabel::setFrame(const ui::Rect& frame)
{
    DanmakuLabel::setFrame(frame);
    m_view->underLineEnable = underLineEnable;
    ui::View::performWithoutAnimation([&] { m_view->setFrame(frame); });
}

void DanmakuViewLabel::animateFrame(const ui::Rect& to, double duration)
{
    DanmakuLabel::setFrame(to);
    ui::AnimationOptions options;
    options.curve = ui::AnimationCurve::Linear;
    ui::View::animate(duration, 0, options, [&] { m_view->setFrame(to); });
}

ui::Rect DanmakuViewLabel::presentationFrame() const
{
    return m_view->presentation().frame;
}

bool DanmakuViewLabel::isAnimating() const
{
    return m_view->hasAnimations();
}

void DanmakuViewLabel::cancelAnimations()
{
    m_view->removeAllAnimations();
}

void DanmakuViewLabel::removeFromCanvas()
{
    m_view->removeFromSuperview();
}
