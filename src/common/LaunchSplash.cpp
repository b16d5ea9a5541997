#include "common/LaunchSplash.h"

#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

LaunchSplash::Parts LaunchSplash::build(ui::View& container, const std::string& fieldPrefix)
{
    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.width();
    Parts parts;

    parts.image = std::make_shared<ui::ImageView>(ui::Rect(0, 0, width, screen.height()));
    parts.image->setImage(ui::Image::named("launch.jpg"));
    parts.image->setContentMode(ui::ContentMode::ScaleAspectFill);
    // It takes the touches so that nothing under the picture reacts while it shows.
    parts.image->setUserInteractionEnabled(true);
    parts.image->setAccessibilityIdentifier(fieldPrefix + "animationImg");
    container.addSubview(parts.image);

    parts.ring = std::make_shared<TOVCurveProgressView>(ui::Rect(width - 65, 30, 40, 40));
    parts.ring->setProgressColor(ui::Color::white());
    parts.ring->setProgressLineWidth(2);
    parts.ring->setProgress(1.0);
    parts.ring->setAccessibilityIdentifier(fieldPrefix + "progressView");
    container.addSubview(parts.ring);

    parts.skipButton = std::make_shared<ui::Button>(ui::Rect(width - 70, 25, 50, 50), ui::ButtonType::Custom);
    parts.skipButton->setBackgroundColor(ui::Color::clear());
    parts.skipButton->setTitle("跳过");
    parts.skipButton->setTitleColor(ui::Color::white());
    parts.skipButton->titleLabel()->setFont(ui::Font::system(14));
    parts.skipButton->setAccessibilityIdentifier(fieldPrefix + "passButton");
    container.addSubview(parts.skipButton);
    return parts;
}

bool LaunchSplash::tick(std::shared_ptr<fnd::Timer>& timer, std::shared_ptr<TOVCurveProgressView>& ring,
                        std::shared_ptr<ui::Button>& skipButton, const std::shared_ptr<ui::ImageView>& image)
{
    if (ring && ring->progress() > 0) {
        ring->setProgress(ring->progress() - progressStep);
        return false;
    }
    close(timer, ring, skipButton, image, 0);
    return true;
}

void LaunchSplash::skip(std::shared_ptr<fnd::Timer>& timer, std::shared_ptr<TOVCurveProgressView>& ring,
                        std::shared_ptr<ui::Button>& skipButton, const std::shared_ptr<ui::ImageView>& image)
{
    close(timer, ring, skipButton, image, skippedAlpha);
}

void LaunchSplash::close(std::shared_ptr<fnd::Timer>& timer, std::shared_ptr<TOVCurveProgressView>& ring,
                         std::shared_ptr<ui::Button>& skipButton, const std::shared_ptr<ui::ImageView>& image,
                         double finalAlpha)
{
    if (timer) {
        timer->invalidate();
        timer.reset();
    }
    if (ring) {
        ring->setHidden(true);
        ring->removeFromSuperview();
        ring.reset();
    }
    if (skipButton) {
        skipButton->removeFromSuperview();
        skipButton.reset();
    }
    if (!image)
        return;
    std::weak_ptr<ui::ImageView> picture = image;
    ui::View::animate(fadeDuration, [picture, finalAlpha] {
        if (auto view = picture.lock())
            view->setAlpha(finalAlpha);
    }, [picture](bool) {
        if (auto view = picture.lock())
            view->removeFromSuperview();
    });
}
