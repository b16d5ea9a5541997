#pragma once

#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

// A horizontal score bar: a grey track near the bottom, a pink gradient fill over `percent` of
// the width, and a score bubble whose number counts up to the score. Built once for the frame it
// is made with.
class VDCustomProgressView : public ui::View {
public:
    explicit VDCustomProgressView(const ui::Rect& frame);
    ~VDCustomProgressView() override;
    const char* className() const override { return "VDCustomProgressView"; }

    static constexpr double countInterval = 0.1;

    double percent() const { return m_percent; }
    void setPercent(double percent);
    // `animated` is accepted for the callers' sake; the fill's edge moves the same either way.
    void setPercent(double percent, bool animated);
    // The fill width for the stored score, set again in one transaction.
    void circleAnimation();
    // One tick of the counting bubble.
    void changeNumber();

    // The bubble, made on first use.
    const std::shared_ptr<ui::Button>& numberMark();
    double numberPercent() const { return m_numberPercent; }
    const std::shared_ptr<fnd::Timer>& numberChangeTimer() const { return m_numberChangeTimer; }
    const std::shared_ptr<ui::Layer>& maskLayer() const { return m_maskLayer; }
    const std::shared_ptr<ui::GradientLayer>& gradientLayer() const { return m_gradientLayer; }
    const std::vector<ui::Color>& colorArray() const { return m_colorArray; }
    const std::vector<double>& colorLocationArray() const { return m_colorLocationArray; }

    void setNUmberMarkLayer();
    void getGradientLayer();

private:
    ui::Rect fillFrame() const;
    void stopCounting();

    double m_percent = 0;
    std::shared_ptr<ui::Layer> m_maskLayer;
    std::shared_ptr<ui::GradientLayer> m_gradientLayer;
    std::shared_ptr<ui::Button> m_numberMark;
    std::shared_ptr<fnd::Timer> m_numberChangeTimer;
    double m_numberPercent = 0;
    double m_countStep = 1;
    std::vector<ui::Color> m_colorArray;
    std::vector<double> m_colorLocationArray;
    // The size the layers were built for.
    double m_width = 0;
    double m_height = 0;
};
