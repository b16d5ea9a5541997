#pragma once

#include "common/TOVCurveProgressView.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// The launch picture with its countdown ring and skip button. Three screens show it (the first
// screen over its guide pages, the home screen and the chooser over the whole window); each keeps
// the parts and the timer in fields of its own and calls tick and skip from its own operations.
class LaunchSplash {
public:
    static constexpr double tickInterval = 0.1;
    static constexpr double progressStep = 0.04;
    static constexpr double fadeDuration = 0.5;
    static constexpr double skippedAlpha = 0.1;

    struct Parts {
        std::shared_ptr<ui::ImageView> image;
        std::shared_ptr<TOVCurveProgressView> ring;
        std::shared_ptr<ui::Button> skipButton;
    };

    // Puts the picture, the ring and the skip button on `container`, bottom to top. Their
    // accessibility identifiers are the host's field names: `fieldPrefix` + "animationImg",
    // "progressView", "passButton".
    static Parts build(ui::View& container, const std::string& fieldPrefix = "");

    // Builds the parts on `container` and starts the countdown: every 0.1 s `tick` runs on the
    // host while the host lives; a tap on the skip button runs `skip`. The host's fields receive
    // the parts and the timer.
    template<class Host>
    static void show(ui::View& container, const std::shared_ptr<Host>& host, void (Host::*tick)(),
                     void (Host::*skip)(ui::Control&), const std::string& fieldPrefix,
                     std::shared_ptr<ui::ImageView>& image, std::shared_ptr<TOVCurveProgressView>& ring,
                     std::shared_ptr<ui::Button>& skipButton, std::shared_ptr<fnd::Timer>& timer)
    {
        Parts parts = build(container, fieldPrefix);
        parts.skipButton->addTarget(host, skip, ui::ControlEvent::TouchUpInside);
        image = parts.image;
        ring = parts.ring;
        skipButton = parts.skipButton;
        timer = scheduleTimer(host, tick);
    }

    // A repeating 0.1 s timer in the default mode that calls `tick` on the host; it holds the host
    // weakly and stops itself once the host is gone.
    template<class Host>
    static std::shared_ptr<fnd::Timer> scheduleTimer(const std::shared_ptr<Host>& host, void (Host::*tick)())
    {
        std::weak_ptr<Host> weak = host;
        return fnd::Timer::scheduled(tickInterval, true, [weak, tick](fnd::Timer& timer) {
            if (auto strong = weak.lock())
                ((*strong).*tick)();
            else
                timer.invalidate();
        });
    }

    // One tick: the ring loses a step, or, once it is empty, the splash closes (timer stopped,
    // ring and button gone, the picture fades out over 0.5 s and goes). Returns whether it closed.
    static bool tick(std::shared_ptr<fnd::Timer>& timer, std::shared_ptr<TOVCurveProgressView>& ring,
                     std::shared_ptr<ui::Button>& skipButton, const std::shared_ptr<ui::ImageView>& image);
    // The skip button: timer stopped, ring and button gone, the picture fades to 0.1 over 0.5 s
    // and goes.
    static void skip(std::shared_ptr<fnd::Timer>& timer, std::shared_ptr<TOVCurveProgressView>& ring,
                     std::shared_ptr<ui::Button>& skipButton, const std::shared_ptr<ui::ImageView>& image);

private:
    static void close(std::shared_ptr<fnd::Timer>& timer, std::shared_ptr<TOVCurveProgressView>& ring,
                      std::shared_ptr<ui::Button>& skipButton, const std::shared_ptr<ui::ImageView>& image,
                      double finalAlpha);
};
