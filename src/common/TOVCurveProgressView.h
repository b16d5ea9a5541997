#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <vector>

class TOVCurveProgressView;

class TOVCurveProgressViewDelegate {
public:
    virtual ~TOVCurveProgressViewDelegate() = default;
    // Every change of progress, with the value before it.
    virtual void progressView(TOVCurveProgressView& view, double progress, double lastProgress)
    {
        (void)view;
        (void)progress;
        (void)lastProgress;
    }
};

// Progress drawn as an arc: a faint track over the whole arc and a stroke over the first
// `progress` of it, in a plain colour or through two vertical gradients.
class TOVCurveProgressView : public ui::View {
public:
    TOVCurveProgressView();
    explicit TOVCurveProgressView(const ui::Rect& frame);
    ~TOVCurveProgressView() override;
    const char* className() const override { return "TOVCurveProgressView"; }

    // Degrees; the arc runs clockwise from start to end (-90 and 270: a full circle from twelve
    // o'clock).
    int startAngle() const { return m_startAngle; }
    void setStartAngle(int degrees);
    int endAngle() const { return m_endAngle; }
    void setEndAngle(int degrees);

    ui::Color curveBgColor() const { return m_curveBgColor; }
    void setCurveBgColor(ui::Color color);
    // 0 = the plain stroke; any other value = the stroke through the gradients.
    double enableGradient() const { return m_enableGradient; }
    void setEnableGradient(double enable);
    const std::shared_ptr<ui::GradientLayer>& gradientLayer1() const { return m_gradientLayer1; }
    const std::shared_ptr<ui::GradientLayer>& gradientLayer2() const { return m_gradientLayer2; }
    const std::optional<ui::Color>& progressColor() const { return m_progressColor; }
    // No colour changes nothing.
    void setProgressColor(std::optional<ui::Color> color);
    double progressLineWidth() const { return m_progressLineWidth; }
    // Below 0.5 is ignored; otherwise rebuilds the arc for the new width.
    void setProgressLineWidth(double width);

    double progress() const { return m_progress; }
    void setProgress(double progress);
    // Clamped to 0...1. The stroke follows at once either way.
    void setProgress(double progress, bool animated);
    double lastProgress() const { return m_lastProgress; }

    std::weak_ptr<TOVCurveProgressViewDelegate> delegate;

    const std::shared_ptr<ui::ShapeLayer>& trackLayer() const { return m_trackLayer; }
    const std::shared_ptr<ui::ShapeLayer>& progressLayer() const { return m_progressLayer; }
    // The container of the two gradients, masked by the stroke; made on first use.
    const std::shared_ptr<ui::Layer>& gradientLayer();

    static std::vector<ui::Color> arrayFromColorArray(const std::vector<ui::Color>& colors);

    void layoutSubviews() override;

private:
    void commonInit();
    ui::Path arcPath() const;

    int m_startAngle = -90;
    int m_endAngle = 270;
    ui::Color m_curveBgColor = ui::Color::rgba(0, 1, 1);
    double m_enableGradient = 0;
    std::shared_ptr<ui::GradientLayer> m_gradientLayer1;
    std::shared_ptr<ui::GradientLayer> m_gradientLayer2;
    std::optional<ui::Color> m_progressColor;
    double m_progressLineWidth = 3;
    double m_progress = 0;
    std::shared_ptr<ui::ShapeLayer> m_trackLayer;
    std::shared_ptr<ui::ShapeLayer> m_progressLayer;
    std::shared_ptr<ui::Layer> m_gradientLayer;
    double m_lastProgress = 0;
};
