#include "common/TOVCurveProgressView.h"

#include <algorithm>

namespace {

constexpr double degreesToRadians = 3.141592653589793 / 180;

}

TOVCurveProgressView::TOVCurveProgressView()
{
    commonInit();
}

TOVCurveProgressView::TOVCurveProgressView(const ui::Rect& frame)
    : ui::View(frame)
{
    commonInit();
}

TOVCurveProgressView::~TOVCurveProgressView()
{
    if (m_gradientLayer)
        m_gradientLayer->setMask(nullptr);
}

void TOVCurveProgressView::commonInit()
{
    ui::Rect local { 0, 0, bounds().width(), bounds().height() };

    m_trackLayer = std::make_shared<ui::ShapeLayer>();
    m_trackLayer->frame = local;
    m_trackLayer->fillColor = std::nullopt;
    m_trackLayer->strokeColor = m_curveBgColor;
    m_trackLayer->opacity = 0.25;
    m_trackLayer->lineCap = ui::LineCap::Round;
    layer()->addSublayer(m_trackLayer);

    m_progressLayer = std::make_shared<ui::ShapeLayer>();
    m_progressLayer->frame = local;
    m_progressLayer->fillColor = std::nullopt;
    m_progressLayer->strokeColor = ui::Color::rgba(0, 0, 1);
    m_progressLayer->lineCap = ui::LineCap::Round;
    m_progressLayer->strokeEnd = 0;
    layer()->addSublayer(m_progressLayer);

    setProgressLineWidth(3);
    setEnableGradient(0);
}

void TOVCurveProgressView::layoutSubviews()
{
    ui::View::layoutSubviews();
    ui::Rect local { 0, 0, bounds().width(), bounds().height() };
    m_trackLayer->frame = local;
    m_progressLayer->frame = local;
    setProgressLineWidth(m_progressLineWidth);
}

// The width alone sets the radius, so a wide stroke stays inside the view.
ui::Path TOVCurveProgressView::arcPath() const
{
    double w = bounds().width(), h = bounds().height();
    return ui::Path::arc({ w / 2, h / 2 }, w / 2 - m_progressLineWidth, m_startAngle * degreesToRadians,
                         m_endAngle * degreesToRadians, true);
}

void TOVCurveProgressView::setProgressLineWidth(double width)
{
    if (width < 0.5)
        return;
    m_progressLineWidth = width;
    m_trackLayer->lineWidth = width;
    ui::Path path = arcPath();
    m_trackLayer->path = path;
    m_progressLayer->path = path;
    m_progressLayer->lineWidth = width;
}

void TOVCurveProgressView::setStartAngle(int degrees)
{
    m_startAngle = degrees;
    setProgressLineWidth(m_progressLineWidth);
}

void TOVCurveProgressView::setEndAngle(int degrees)
{
    m_endAngle = degrees;
    setProgressLineWidth(m_progressLineWidth);
}

void TOVCurveProgressView::setCurveBgColor(ui::Color color)
{
    m_curveBgColor = color;
    m_trackLayer->strokeColor = color;
    m_trackLayer->opacity = color.alpha;
}

void TOVCurveProgressView::setProgressColor(std::optional<ui::Color> color)
{
    if (!color)
        return;
    m_progressColor = color;
    m_progressLayer->strokeColor = color;
}

void TOVCurveProgressView::setProgress(double progress)
{
    setProgress(progress, true);
}

void TOVCurveProgressView::setProgress(double progress, bool animated)
{
    (void)animated;
    double clamped = std::clamp(progress, 0.0, 1.0);
    m_lastProgress = m_progress;
    m_progress = clamped;
    m_progressLayer->strokeEnd = clamped;
    if (auto d = delegate.lock())
        d->progressView(*this, m_progress, m_lastProgress);
}

void TOVCurveProgressView::setEnableGradient(double enable)
{
    m_enableGradient = enable;
    if (enable != 0) {
        m_progressLayer->removeFromSuperlayer();
        auto& container = gradientLayer();
        if (container->superlayer() != layer().get())
            layer()->addSublayer(container);
    } else {
        if (m_gradientLayer) {
            m_gradientLayer->removeFromSuperlayer();
            m_gradientLayer->setMask(nullptr);
            m_gradientLayer.reset();
        }
        if (m_progressLayer->superlayer() != layer().get())
            layer()->addSublayer(m_progressLayer);
    }
}

const std::shared_ptr<ui::Layer>& TOVCurveProgressView::gradientLayer()
{
    if (m_gradientLayer)
        return m_gradientLayer;
    double w = bounds().width(), h = bounds().height();
    const ui::Color yellow = ui::Color::rgba(1, 1, 0), cyan = ui::Color::rgba(0, 1, 1), green = ui::Color::rgba(0, 1, 0);
    m_gradientLayer = std::make_shared<ui::Layer>();
    m_gradientLayer->frame = { 0, 0, w, h };

    m_gradientLayer1 = std::make_shared<ui::GradientLayer>();
    m_gradientLayer1->frame = { 0, 0, w / 2, h };
    m_gradientLayer1->colors = { yellow, cyan };
    m_gradientLayer1->startPoint = { 0.5, 0.2 };
    m_gradientLayer1->endPoint = { 0.5, 0.5 };
    m_gradientLayer->addSublayer(m_gradientLayer1);

    m_gradientLayer2 = std::make_shared<ui::GradientLayer>();
    m_gradientLayer2->frame = { w / 2, 0, w / 2, h };
    m_gradientLayer2->colors = { yellow, green };
    m_gradientLayer2->startPoint = { 0.5, 0.2 };
    m_gradientLayer2->endPoint = { 0.5, 0.5 };
    m_gradientLayer->addSublayer(m_gradientLayer2);

    m_gradientLayer->setMask(m_progressLayer);
    return m_gradientLayer;
}

std::vector<ui::Color> TOVCurveProgressView::arrayFromColorArray(const std::vector<ui::Color>& colors)
{
    return colors;
}
