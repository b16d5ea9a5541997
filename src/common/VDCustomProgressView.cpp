#include "common/VDCustomProgressView.h"

#include "common/ColorAddition.h"
#include "common/ViewSimpleFrame.h"
#include "platform/ui/Image.h"

#include <cmath>
#include <cstdio>

VDCustomProgressView::VDCustomProgressView(const ui::Rect& frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::white());
    m_colorArray = { colorWithHexString("f14b83"), colorWithHexString("fe6181"), colorWithHexString("fe6181"),
                     colorWithHexString("fd6d95"), colorWithHexString("fa7aad") };
    m_colorLocationArray = { 0.1, 0.3, 0.5, 0.7, 1 };
    m_width = SimpleFrame::width(*this);
    m_height = SimpleFrame::height(*this);

    auto& mark = numberMark();
    mark->setFrame({ 0, 5, 0, 0 });
    addSubview(mark);
    setNUmberMarkLayer();
    getGradientLayer();
    m_numberPercent = 0;
}

VDCustomProgressView::~VDCustomProgressView()
{
    // The timer's callback points back here.
    stopCounting();
}

const std::shared_ptr<ui::Button>& VDCustomProgressView::numberMark()
{
    if (m_numberMark)
        return m_numberMark;
    m_numberMark = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    m_numberMark->setAccessibilityIdentifier("numberMark");
    m_numberMark->setTitle("0分");
    m_numberMark->setTitleColor(colorWithHexString("f14b83"));
    m_numberMark->titleLabel()->setFont(ui::Font::system(13));
    m_numberMark->setBackgroundImage(ui::Image::named("user_score_bubble"));
    m_numberMark->setEnabled(false);
    return m_numberMark;
}

// The bubble's text and picture are painted in the gradient: the bubble's own layer masks it.
void VDCustomProgressView::setNUmberMarkLayer()
{
    auto layer = std::make_shared<ui::GradientLayer>();
    layer->frame = { 0, 5, m_width, 0 };
    layer->colors = m_colorArray;
    layer->locations = m_colorLocationArray;
    layer->startPoint = { 0, 0 };
    layer->endPoint = { 1, 0 };
    this->layer()->addSublayer(layer);
    layer->setMask(numberMark()->layer());
    numberMark()->setFrame({ 0, 0, layer->frame.width(), layer->frame.height() });
}

void VDCustomProgressView::getGradientLayer()
{
    auto track = std::make_shared<ui::Layer>();
    track->frame = { 0, m_height - 15, m_width, 10 };
    track->backgroundColor = colorWithHexString("dddddd");
    track->cornerRadius = 5;
    track->masksToBounds = true;
    layer()->addSublayer(track);

    // A border of half the view's height covers the whole mask, so all of it lets the fill through.
    m_maskLayer = std::make_shared<ui::Layer>();
    m_maskLayer->frame = fillFrame();
    m_maskLayer->borderWidth = m_height / 2;

    m_gradientLayer = std::make_shared<ui::GradientLayer>();
    m_gradientLayer->frame = { 0, m_height - 15, m_width, 10 };
    m_gradientLayer->cornerRadius = 5;
    m_gradientLayer->masksToBounds = true;
    m_gradientLayer->colors = m_colorArray;
    m_gradientLayer->locations = m_colorLocationArray;
    m_gradientLayer->startPoint = { 0, 0 };
    m_gradientLayer->endPoint = { 1, 0 };
    m_gradientLayer->setMask(m_maskLayer);
    layer()->addSublayer(m_gradientLayer);
}

ui::Rect VDCustomProgressView::fillFrame() const
{
    return { 0, 0, m_width * m_percent / 100, 10 };
}

void VDCustomProgressView::setPercent(double percent)
{
    setPercent(percent, false);
}

void VDCustomProgressView::setPercent(double percent, bool animated)
{
    (void)animated;
    m_percent = percent;
    m_maskLayer->frame = fillFrame();
    // A count still running for an earlier score would tick twice as fast and fight this one.
    stopCounting();
    // About a second from the number shown to the score, whatever the distance.
    m_countStep = std::max(1.0, std::fabs(m_percent - m_numberPercent) / 10);
    m_numberChangeTimer = fnd::Timer::scheduled(countInterval, true, [this](fnd::Timer&) { changeNumber(); });
}

void VDCustomProgressView::circleAnimation()
{
    m_maskLayer->frame = fillFrame();
}

void VDCustomProgressView::changeNumber()
{
    if (m_percent == 0)
        stopCounting();
    m_numberPercent += m_countStep;
    if (m_numberPercent > m_percent) {
        stopCounting();
        m_numberPercent = m_percent;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", m_numberPercent);
    numberMark()->setTitle(std::string(text));
}

void VDCustomProgressView::stopCounting()
{
    if (m_numberChangeTimer) {
        m_numberChangeTimer->invalidate();
        m_numberChangeTimer.reset();
    }
}
