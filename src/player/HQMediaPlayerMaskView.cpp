/*
 * Builds the video view's control overlay and lays it out. The constructor makes the top and
 * bottom bars, fills the bottom bar with the play button, two time labels, the buffer bar and the
 * seek slider, adds the centered spinner, and activates the shared audio session. layoutSubviews
 * then sizes everything from the view's current width and height, so the overlay follows the view
 * when its frame changes.
 */
#include "player/HQMediaPlayerMaskView.h"

#include "platform/media/AudioSession.h"
#include "platform/ui/Image.h"

namespace {

const ui::Color white = ui::Color::rgba(1, 1, 1, 1);

// Makes a centered, white, 15-point label that starts at "00:00" and carries the given
// accessibility identifier.
std::shared_ptr<ui::Label> timeLabel(const ui::Rect& frame, const char* id)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setText("00:00");
    label->setTextColor(white);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::system(15));
    label->setAccessibilityIdentifier(id);
    return label;
}

}

HQMediaPlayerMaskView::HQMediaPlayerMaskView(const ui::Rect& frame)
    : ui::View(frame)
{
    topImageView = std::make_shared<ui::ImageView>();
    topImageView->setAccessibilityIdentifier("topImageView");
    bottomImageView = std::make_shared<ui::ImageView>();
    // The button and slider are subviews of this bar, so the bar must accept interaction for them
    // to get touches.
    bottomImageView->setUserInteractionEnabled(true);
    bottomImageView->setAccessibilityIdentifier("bottomImageView");

    startBtn = std::make_shared<ui::Button>(ui::Rect { 0, 0, 50, 50 }, ui::ButtonType::Custom);
    startBtn->setImage(ui::Image::named("kr-video-player-play"), ui::ControlState::Normal);
    // The Selected image is the pause icon; the video view selects the button while playing.
    startBtn->setImage(ui::Image::named("kr-video-player-pause"), ui::ControlState::Selected);
    startBtn->setAccessibilityIdentifier("startBtn");

    currentTimeLabel = timeLabel({ 50, 10, 60, 30 }, "currentTimeLabel");
    // Starts with an empty frame; layoutSubviews places it against the right edge.
    totalTimeLabel = timeLabel({}, "totalTimeLabel");

    progressView = std::make_shared<ui::ProgressView>();
    progressView->progressTintColor = white.withAlpha(0.3);
    // With a clear track, only the loaded share shows, as 30% white.
    progressView->trackTintColor = ui::Color::clear();
    progressView->setAccessibilityIdentifier("progressView");

    videoSlider = std::make_shared<ui::Slider>();
    videoSlider->setThumbImage(ui::Image::named("slider"), ui::ControlState::Normal);
    videoSlider->minimumTrackTintColor = white;
    videoSlider->maximumTrackTintColor = ui::Color::rgba(0.3, 0.3, 0.3, 0.3);
    videoSlider->setAccessibilityIdentifier("videoSlider");

    addSubview(topImageView);
    addSubview(bottomImageView);
    // Must come after both image views exist, since it adds the gradient layers to their layers.
    initCAGradientLayer();

    activity = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    activity->setAccessibilityIdentifier("activity");

    bottomImageView->addSubview(startBtn);
    bottomImageView->addSubview(currentTimeLabel);
    bottomImageView->addSubview(totalTimeLabel);
    bottomImageView->addSubview(progressView);
    bottomImageView->addSubview(videoSlider);
    addSubview(activity);

    media::AudioSession::shared().setActive(true);
}

void HQMediaPlayerMaskView::initCAGradientLayer()
{
    bottomGradientLayer = std::make_shared<ui::GradientLayer>();
    bottomImageView->layer()->addSublayer(bottomGradientLayer);
    bottomGradientLayer->startPoint = { 0, 0 };
    bottomGradientLayer->endPoint = { 0, 1 };
    bottomGradientLayer->colors = { ui::Color::clear(), ui::Color::clear() };
    bottomGradientLayer->locations = { 0, 1 };

    topGradientLayer = std::make_shared<ui::GradientLayer>();
    topImageView->layer()->addSublayer(topGradientLayer);
    topGradientLayer->startPoint = { 1, 0 };
    topGradientLayer->endPoint = { 1, 1 };
    topGradientLayer->colors = { ui::Color::clear(), ui::Color::clear() };
    topGradientLayer->locations = { 0, 1 };
}

void HQMediaPlayerMaskView::layoutSubviews()
{
    const double w = width(), h = height();
    topImageView->setFrame({ 0, 0, w, 50 });
    bottomImageView->setFrame({ 0, h - 50, w, 50 });
    // The gradient layers are resized here on each layout to match their bars.
    bottomGradientLayer->frame = bottomImageView->bounds();
    topGradientLayer->frame = topImageView->bounds();
    // The bar lies between the play button with the current time and the total time.
    const double barWidth = w - 2 * (startBtn->width() + currentTimeLabel->width());
    progressView->setFrame({ w / 2 - barWidth / 2, 25 - 10, barWidth, 20 });
    // Mirrors the current-time label: it ends 50 points from the right edge, as that label starts
    // 50 from the left.
    totalTimeLabel->setFrame({ w - 110, 10, 60, 30 });
    // The slider lies exactly over the buffer bar.
    videoSlider->setFrame(progressView->frame());
    activity->setCenter({ w / 2, h / 2 });
}
