#include "player/danmaku/DanmakuViewLabel.h"

#include "player/danmaku/DanmakuLabelView.h"

DanmakuViewLabel::DanmakuViewLabel()
    : m_view(std::make_shared<DanmakuLabelView>())
{
    m_view->owner = this;
}

DanmakuViewLabel::~DanmakuViewLabel()
{
    m_view->owner = nullptr;
    m_view->removeFromSuperview();
}

void DanmakuViewLabel::setText(std::shared_ptr<const std::string> text)
{
    if (text == m_text)
        return;
    DanmakuLabel::setText(text);
    m_view->setText(text ? *text : std::string());
}

void DanmakuViewLabel::setFontSize(double size)
{
    if (size == m_fontSize && m_view->font().size == size)
        return;
    DanmakuLabel::setFontSize(size);
    m_view->setFont(ui::Font::system(size));
}

void DanmakuViewLabel::setTextColor(const ui::Color& color)
{
    DanmakuLabel::setTextColor(color);
    m_view->setTextColor(color);
}

void DanmakuViewLabel::setAlpha(double alpha)
{
    DanmakuLabel::setAlpha(alpha);
    ui::View::performWithoutAnimation([&] { m_view->setAlpha(alpha); });
}

void DanmakuViewLabel::setFrame(const ui::Rect& frame)
{
    DanmakuLabel::setFrame(frame);
    // The renderer sets the flag as a plain field before it places the label.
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
