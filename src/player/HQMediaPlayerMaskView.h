#pragma once

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/View.h"

#include <memory>

// The controls over the picture of the video view: a top bar, a bottom bar with the play button,
// the play position and length, the buffer bar and the seek slider over it, and a spinner in the
// middle. It only builds and places them; the video view connects and drives them.
class HQMediaPlayerMaskView : public ui::View {
public:
    explicit HQMediaPlayerMaskView(const ui::Rect& frame);
    const char* className() const override { return "HQMediaPlayerMaskView"; }

    void layoutSubviews() override;
    void initCAGradientLayer();

    std::shared_ptr<ui::Button> startBtn;   // selected while playing
    std::shared_ptr<ui::Label> currentTimeLabel;
    std::shared_ptr<ui::Label> totalTimeLabel;
    std::shared_ptr<ui::ProgressView> progressView;   // share of the video loaded
    std::shared_ptr<ui::Slider> videoSlider;
    std::shared_ptr<ui::Button> lockBtn;   // declared, never made
    std::shared_ptr<ui::ActivityIndicatorView> activity;
    std::shared_ptr<ui::GradientLayer> bottomGradientLayer;
    std::shared_ptr<ui::GradientLayer> topGradientLayer;
    std::shared_ptr<ui::ImageView> bottomImageView;
    std::shared_ptr<ui::ImageView> topImageView;
};
