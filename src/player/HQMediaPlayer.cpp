/*
 * A video view that owns a player and its layer, a control mask, a comment (danmaku) overlay and a
 * failure label, all built by create() through build(). Item events (status, loaded ranges, empty
 * buffer, keep-up, end) move m_playState between playing, buffering, pausedByUser and ended. The
 * start button's selected flag records whether the user wants play. Stalls go through waitForData
 * and bufferingSomeSecond, which pause and check again every two seconds. The comment view reads
 * time and buffering back through the delegate methods at the end.
 */
#include "player/HQMediaPlayer.h"

#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/media/VolumeView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "player/danmaku/DanmakuConfiguration.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

// Seconds between a stall and the check whether play can go on.
constexpr double bufferingWait = 2.0;

}

std::shared_ptr<HQMediaPlayer> HQMediaPlayer::create(const ui::Rect& frame)
{
    // build() calls shared_from_this, which needs an owning shared_ptr, so it runs here after
    // construction, never from the constructor.
    std::shared_ptr<HQMediaPlayer> view(new HQMediaPlayer(frame));
    view->build();
    return view;
}

HQMediaPlayer::HQMediaPlayer(const ui::Rect& frame)
    : ui::View(frame)
{
}

HQMediaPlayer::~HQMediaPlayer()
{
    // Stops a pending buffering check.
    if (m_waitTimer)
        m_waitTimer->invalidate();
    m_danmakuView->stop();
    // Ends the device's orientation notifications only if listeningRotating began them, keeping
    // the two calls balanced.
    if (m_generatingOrientation)
        ui::Device::current().endGeneratingDeviceOrientationNotifications();
}

std::string HQMediaPlayer::timeText(double seconds)
{
    // Non-finite and negative times show "00:00"; 125.7 gives 125 and "02:05". Minutes do not wrap
    // into hours, so 3725 gives "62:05".
    const long long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(std::trunc(seconds)) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
    return text;
}

void HQMediaPlayer::build()
{
    auto self = std::static_pointer_cast<HQMediaPlayer>(shared_from_this());
    const ui::Rect frame = this->frame();
    const ui::Rect screen = ui::Screen::main().bounds();
    m_smallFrame = frame;
    // The full-screen frame swaps the screen's sides for landscape: a 375 × 667 screen gives 667 ×
    // 375.
    m_bigFrame = { 0, 0, screen.height(), screen.width() };
    // Black behind the picture, as a player is: the white times and the failure message stay
    // readable while no picture shows, whatever the view lies on.
    setBackgroundColor(ui::Color::black());

    // The player starts with an empty URL; setVideoURL gives it the real item.
    m_player = media::Player::withURL("");
    m_playerLayer = media::PlayerLayer::withPlayer(m_player);
    m_playerLayer->videoGravity = media::VideoGravity::ResizeAspectFill;
    // Index 0 keeps the picture below every subview, the mask and labels included.
    layer()->insertSublayer(m_playerLayer, 0);

    m_maskView = std::make_shared<HQMediaPlayerMaskView>(ui::Rect { 0, 0, frame.width(), frame.height() });
    m_maskView->setAccessibilityIdentifier("maskView");
    addSubview(m_maskView);
    m_maskView->startBtn->addTarget(self, &HQMediaPlayer::startAction, ui::ControlEvent::TouchUpInside);
    auto& slider = *m_maskView->videoSlider;
    slider.addTarget(self, &HQMediaPlayer::progressSliderTouchBegan, ui::ControlEvent::TouchDown);
    slider.addTarget(self, &HQMediaPlayer::progressSliderValueChanged, ui::ControlEvent::ValueChanged);
    // Up inside, up outside and cancel all end the drag, so m_isDragSlider is always cleared
    // again.
    slider.addTarget(self, &HQMediaPlayer::progressSliderTouchEnded,
                     ui::ControlEvent::TouchUpInside | ui::ControlEvent::TouchUpOutside | ui::ControlEvent::TouchCancel);

    std::weak_ptr<HQMediaPlayer> weak = self;
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Resigning active pauses; becoming active resumes only if the start button still asks for
    // play.
    m_appObservers.push_back(center.addObserver(ui::Application::willResignActiveNotification, [weak](const fnd::Notification&) {
        if (auto view = weak.lock())
            view->appDidEnterBackground();
    }));
    m_appObservers.push_back(center.addObserver(ui::Application::didBecomeActiveNotification, [weak](const fnd::Notification&) {
        if (auto view = weak.lock())
            view->appDidEnterPlayGround();
    }));

    listeningRotating();
    // Needs m_player, created above.
    setTheProgressOfPlayTime();
    getVolumeVolue();

    const uint32_t r = std::random_device()();
    // r % 40 runs from 0 to 39, so the value passed to overVideo lies between 4.5 and 6.45 in
    // steps of 0.05.
    auto configuration = std::make_shared<DanmakuConfiguration>(DanmakuConfiguration::overVideo(4.5 + static_cast<double>(r % 40) / 20));

    // Starts 30 points down, as wide as the screen and screen width − 75 high: 300 on a 375-wide
    // screen.
    m_danmakuView = std::make_shared<DanmakuView>(ui::Rect { 0, 30, screen.width(), screen.width() - 75 }, configuration);
    m_danmakuView->setAccessibilityIdentifier("danmakuView");
    // A weak reference, so the comment view does not keep this view alive.
    m_danmakuView->setDelegate(std::weak_ptr<DanmakuDelegate>(self));

    // A failed video says so where the spinner would turn.
    m_failedLabel = std::make_shared<ui::Label>();
    m_failedLabel->setText("视频加载失败");
    m_failedLabel->setTextColor(ui::Color::rgba(1, 1, 1, 1));
    m_failedLabel->setFont(ui::Font::system(15));
    m_failedLabel->setTextAlignment(ui::TextAlignment::Center);
    m_failedLabel->setHidden(true);
    m_failedLabel->setUserInteractionEnabled(false);
    m_failedLabel->setAccessibilityIdentifier("failedLabel");
    addSubview(m_failedLabel);

    // Added last, so it lies above the mask and the failure label.
    addSubview(m_danmakuView);
}

void HQMediaPlayer::setPlayState(int64_t state)
{
    m_playState = state;
    // The spinner stops for every state but buffering; bufferingSomeSecond and the other callers
    // start it themselves.
    if (state != buffering)
        m_maskView->activity->stopAnimating();
}

double HQMediaPlayer::itemDuration() const
{
    if (!m_playerItme)
        return 0;
    const double d = m_playerItme->duration();
    // A missing, indefinite or non-positive duration counts as 0, and every caller divides by it
    // only when it is above 0.
    return std::isfinite(d) && d > 0 ? d : 0;
}

void HQMediaPlayer::stopObservingItem()
{
    // Called before an item is replaced; observeValueForKeyPath also drops events from any item
    // other than m_playerItme.
    m_itemObservers.clear();
    m_endObserver.remove();
}

void HQMediaPlayer::observeItem()
{
    std::weak_ptr<HQMediaPlayer> weak = std::static_pointer_cast<HQMediaPlayer>(shared_from_this());
    for (const char* keyPath : { "status", "loadedTimeRanges", "playbackBufferEmpty", "playbackLikelyToKeepUp" }) {
        m_itemObservers.push_back(m_playerItme->addObserver(keyPath, [weak](media::PlayerItem& item, const std::string& key) {
            if (auto view = weak.lock())
                view->observeValueForKeyPath(key, item);
        }));
    }
    // The end notification is matched against the item current when observing began, so other
    // players' endings and a later item's endings are ignored.
    std::weak_ptr<media::PlayerItem> item = m_player->currentItem();
    m_endObserver = fnd::NotificationCenter::defaultCenter().addObserver(
        media::PlayerItem::didPlayToEndTimeNotification, [weak, item](const fnd::Notification& note) {
            auto view = weak.lock();
            // The pointer form of any_cast gives null when the notification's object is not a
            // player item.
            auto ended = std::any_cast<std::shared_ptr<media::PlayerItem>>(&note.object);
            if (view && ended && *ended == item.lock())
                view->moviePlayDidEnd();
        });
}

void HQMediaPlayer::setVideoURL(const std::string& url)
{
    stopObservingItem();
    m_playerItme.reset();
    if (!m_player)
        return;
    // A new item starts without the old one's failure or progress.
    m_failed = false;
    m_failedLabel->setHidden(true);
    m_hadProgress = false;
    m_playerItme = media::PlayerItem::withURL(url);
    m_player->replaceCurrentItem(m_playerItme);
    observeItem();
    m_player->play();
    m_maskView->startBtn->setSelected(true);
    setPlayState(playing);
    // Started after setPlayState(playing), which stops the spinner; in the other order it would
    // stay stopped until the item is ready.
    m_maskView->activity->startAnimating();
}

void HQMediaPlayer::setPlayer(std::shared_ptr<media::Player> player)
{
    // Setting the same player again keeps its observers as they are.
    if (player == m_player)
        return;
    m_timeObserver.remove();
    stopObservingItem();
    m_player = std::move(player);
    m_playerLayer->player = m_player;
    // Without a player the item is dropped and a pending wait cancelled, so no timer pauses or
    // plays a player that is gone.
    if (!m_player) {
        m_playerItme.reset();
        if (m_waitTimer)
            m_waitTimer->invalidate();
        m_waitTimer.reset();
        m_waitPending = false;
        return;
    }
    // Takes over whatever item the new player already holds, and observes its time afresh.
    m_playerItme = m_player->currentItem();
    if (m_playerItme)
        observeItem();
    setTheProgressOfPlayTime();
}

void HQMediaPlayer::showFailure()
{
    // m_failed stops the buffering wait, the comments and the buffering report until setVideoURL
    // clears it.
    m_failed = true;
    m_maskView->activity->stopAnimating();
    m_danmakuView->pause();
    if (m_player)
        m_player->pause();
    m_maskView->startBtn->setSelected(false);
    m_failedLabel->setHidden(false);
    setNeedsLayout();
}

void HQMediaPlayer::observeValueForKeyPath(const std::string& keyPath, media::PlayerItem& item)
{
    // Events from an item already replaced are ignored.
    if (&item != m_playerItme.get())
        return;
    if (keyPath == "status") {
        if (item.status() == media::PlayerItemStatus::ReadyToPlay) {
            canPlay();
        } else if (item.status() == media::PlayerItemStatus::Failed) {
            fnd::debugLog("video failed: " + item.error());
            showFailure();
        }
    } else if (keyPath == "loadedTimeRanges") {
        const double total = itemDuration();
        // Shows loaded time over total: 30 seconds loaded of 120 gives 0.25.
        m_maskView->progressView->setProgress(total > 0 ? availableDuration() / total : 0, false);
    } else if (keyPath == "playbackBufferEmpty") {
        if (!item.isPlaybackBufferEmpty()) {
            // Data has come where the picture stood: it may move on before there is enough to
            // count as keeping up, and the comments move with it.
            startDanmakuIfPlaying();
        } else if (!m_failed) {
            waitForData();
        }
    } else if (keyPath == "playbackLikelyToKeepUp") {
        fnd::debugLog("playbackLikelyToKeepUp:" + std::to_string(item.isPlaybackLikelyToKeepUp() ? 1 : 0));
        if (item.isPlaybackLikelyToKeepUp()) {
            fnd::debugLog("playbackLikelyToKeepUp");
            canPlay();
        }
    }
}

void HQMediaPlayer::canPlay()
{
    // Paused by the user, or stopped at the end: the picture stands still and the comments
    // with it; the state only gives up waiting for data.
    if (!m_maskView->startBtn->isSelected()) {
        // A wait that ends while the button says pause settles as pausedByUser if the user paused,
        // otherwise as ended.
        if (m_playState == buffering)
            setPlayState(m_isPauseByUser ? pausedByUser : ended);
        return;
    }
    setPlayState(playing);
    // The screen pauses the picture while a comment is typed, and a buffering wait pauses it
    // until enough has loaded: whoever plays it again starts the comments.
    startDanmakuIfPlaying();
}

void HQMediaPlayer::startDanmakuIfPlaying()
{
    // A failed or missing item never starts the comments.
    if (m_failed || !m_player || !m_playerItme)
        return;
    switch (m_player->timeControlStatus()) {
    case media::TimeControlStatus::Playing:
        m_danmakuView->start();
        break;
    case media::TimeControlStatus::WaitingToPlayAtSpecifiedRate:
        // Told to play where the data ran out (a stall the user paused and played again): the
        // buffer was empty already and says nothing new, so the wait starts here as its event
        // would have started it. Before anything has loaded (the ready event comes first) the
        // buffer is empty only because nothing is counted yet, and the keep-up event follows.
        if (m_playerItme->status() == media::PlayerItemStatus::ReadyToPlay && m_playerItme->isPlaybackBufferEmpty()
            && !m_playerItme->loadedTimeRanges().empty())
            waitForData();
        break;
    case media::TimeControlStatus::Paused:
        break;
    }
}

void HQMediaPlayer::waitForData()
{
    setPlayState(buffering);
    bufferingSomeSecond();
}

double HQMediaPlayer::availableDuration() const
{
    if (!m_player || !m_player->currentItem())
        return 0;
    const auto& ranges = m_player->currentItem()->loadedTimeRanges();
    // Only the first loaded range counts, and its end is the loaded time.
    return ranges.empty() ? 0 : ranges.front().start + ranges.front().duration;
}

bool HQMediaPlayer::isLoadedAhead() const
{
    if (!m_player || !m_playerItme)
        return false;
    if (m_playerItme->isFullyLoaded() || m_playerItme->isPlaybackLikelyToKeepUp())
        return true;
    // The position is clamped to the length: near the end there may be less than 1 % left to
    // load, and play must still go on.
    const double total = itemDuration();
    if (total <= 0)
        return false;
    const double position = std::clamp(m_player->currentTime(), 0.0, total);
    // With total 200 and position 50, 53 seconds loaded gives 3 / 200 = 0.015 and play goes on; 51
    // gives 0.005 and the wait continues.
    return (availableDuration() - position) / total > 0.01;
}

void HQMediaPlayer::bufferingSomeSecond()
{
    m_maskView->activity->startAnimating();
    // The spinner restarts on every call, but m_waitPending allows only one timer at a time.
    if (m_waitPending || !m_player)
        return;
    m_waitPending = true;
    // Paused for the wait, so the picture does not jerk through a near-empty buffer.
    m_player->pause();
    std::weak_ptr<HQMediaPlayer> weak = std::static_pointer_cast<HQMediaPlayer>(shared_from_this());
    m_waitTimer = fnd::RunLoop::main().after(bufferingWait, [weak] {
        auto view = weak.lock();
        if (!view)
            return;
        view->m_waitTimer.reset();
        view->m_waitPending = false;
        // A user pause, a failure or a lost player ends the loop. Otherwise, not enough loaded
        // starts another two-second wait, until isLoadedAhead holds.
        if (view->m_isPauseByUser || view->m_failed || !view->m_player)
            return;
        if (view->isLoadedAhead()) {
            view->setPlayState(playing);
            view->m_player->play();
            view->startDanmakuIfPlaying();
        } else {
            view->bufferingSomeSecond();
        }
    });
}

void HQMediaPlayer::setTheProgressOfPlayTime()
{
    if (!m_player)
        return;
    std::weak_ptr<HQMediaPlayer> weak = std::static_pointer_cast<HQMediaPlayer>(shared_from_this());
    // Reports the player's time once a second.
    m_timeObserver = m_player->addPeriodicTimeObserver(1.0, [weak](double time) {
        if (auto view = weak.lock())
            view->progressUpdate(time);
    });
}

void HQMediaPlayer::progressUpdate(double time)
{
    // While the slider is dragged, updates are dropped so that they do not move the thumb under
    // the finger.
    if (m_isDragSlider)
        return;
    const float cur = std::isfinite(time) ? static_cast<float>(time) : 0.0f;
    const float total = static_cast<float>(itemDuration());
    // A time of 0 moves neither the slider nor m_hadProgress, but still sets the labels and the
    // comments' clock.
    if (cur != 0) {
        m_hadProgress = true;
        m_maskView->videoSlider->setValue(total > 0 ? cur / total : 0, true);
    }
    m_currentPlayTime = cur;
    m_totalTime = total;
    m_maskView->currentTimeLabel->setText(timeText(cur));
    m_maskView->totalTimeLabel->setText(timeText(total));
}

void HQMediaPlayer::progressSliderTouchBegan(ui::Control&)
{
    m_isDragSlider = true;
}

void HQMediaPlayer::progressSliderValueChanged(ui::Control&)
{
    // Only previews the time in the label; the seek waits for the touch to end.
    const double seconds = itemDuration() * m_maskView->videoSlider->value();
    m_maskView->currentTimeLabel->setText(timeText(seconds));
}

void HQMediaPlayer::progressSliderTouchEnded(ui::Control&)
{
    const float value = m_maskView->videoSlider->value();
    // Rounded down to whole seconds: 0.5 of a 125-second video gives 62.
    const float seconds = std::floor(static_cast<float>(itemDuration()) * value);
    // A slider dragged fully to the end counts as the video ending before the seek below runs.
    if (value == 1.0f)
        moviePlayDidEnd();
    endSlideTheVideo(seconds);
}

void HQMediaPlayer::endSlideTheVideo(double seconds)
{
    if (!m_player) {
        // With no player there is nothing to seek; only the drag ends.
        m_isDragSlider = false;
        return;
    }
    m_player->pause();
    m_maskView->activity->startAnimating();
    std::weak_ptr<HQMediaPlayer> weak = std::static_pointer_cast<HQMediaPlayer>(shared_from_this());
    m_player->seekTo(seconds, [weak](bool finished) {
        auto view = weak.lock();
        if (!view)
            return;
        view->m_maskView->activity->stopAnimating();
        // A user pause keeps the comments still. Enough data loaded plays again; too little starts
        // a buffering wait, unless the item failed.
        if (view->m_isPauseByUser) {
            view->m_danmakuView->pause();
        } else if (view->isLoadedAhead()) {
            view->m_maskView->activity->stopAnimating();
            if (view->m_player)
                view->m_player->play();
            // The comments may have stood with a picture that waited before the seek.
            view->startDanmakuIfPlaying();
        } else if (!view->m_failed) {
            view->waitForData();
        }
        view->m_isDragSlider = false;
        // The player's own time update came while the slider still counted as dragged and was
        // dropped; a paused video sends no other, and the comments' clock must not stay behind.
        if (finished && view->m_player)
            view->progressUpdate(view->m_player->currentTime());
    });
}

void HQMediaPlayer::moviePlayDidEnd()
{
    fnd::debugLog("播放完了");
    if (m_player) {
        std::weak_ptr<HQMediaPlayer> weak = std::static_pointer_cast<HQMediaPlayer>(shared_from_this());
        // Rewinds, and resets the slider and time label once the seek completes.
        m_player->seekTo(0, [weak](bool) {
            if (auto view = weak.lock()) {
                view->m_maskView->videoSlider->setValue(0, true);
                view->m_maskView->currentTimeLabel->setText("00:00");
            }
        });
    }
    setPlayState(ended);
    m_maskView->startBtn->setSelected(false);
    // The picture stands at the start now: none of the end's comments stays over it or over the
    // start of a replay, which begins as the first play did, from the player's own time.
    m_danmakuView->stop();
    m_hadProgress = false;
}

void HQMediaPlayer::startAction(ui::Control& button)
{
    // Selected means play: the tap toggles it, then acts on the new value.
    button.setSelected(!button.isSelected());
    if (button.isSelected()) {
        m_isPauseByUser = false;
        if (m_player)
            m_player->play();
        setPlayState(playing);
        // After a failure the picture stands still: no comment flies over it.
        startDanmakuIfPlaying();
    } else {
        if (m_player)
            m_player->pause();
        m_isPauseByUser = true;
        setPlayState(pausedByUser);
        m_danmakuView->pause();
    }
}

void HQMediaPlayer::appDidEnterBackground()
{
    if (m_player)
        m_player->pause();
    m_danmakuView->pause();
}

void HQMediaPlayer::appDidEnterPlayGround()
{
    if (!m_maskView->startBtn->isSelected())
        return;
    if (m_player)
        m_player->play();
    startDanmakuIfPlaying();
}

void HQMediaPlayer::listeningRotating()
{
    auto& device = ui::Device::current();
    device.beginGeneratingDeviceOrientationNotifications();
    m_generatingOrientation = true;
    std::weak_ptr<HQMediaPlayer> weak = std::static_pointer_cast<HQMediaPlayer>(shared_from_this());
    m_rotationObserver = fnd::NotificationCenter::defaultCenter().addObserver(
        ui::Device::orientationDidChangeNotification, [weak](const fnd::Notification&) {
            if (auto view = weak.lock())
                view->onDeviceOrientationChange();
        });
}

void HQMediaPlayer::onDeviceOrientationChange()
{
    transformScreenDirection(ui::Device::current().orientation());
}

void HQMediaPlayer::transformScreenDirection(ui::DeviceOrientation orientation)
{
    auto& application = ui::Application::shared();
    // Only LandscapeLeft and Portrait change the frame; every other orientation leaves it as it
    // is.
    if (orientation == ui::DeviceOrientation::LandscapeLeft) {
        setFrame(m_bigFrame);
        application.setStatusBarStyle(ui::StatusBarStyle::LightContent);
    } else if (orientation == ui::DeviceOrientation::Portrait) {
        setFrame(m_smallFrame);
        application.setStatusBarStyle(ui::StatusBarStyle::Default);
    }
}

void HQMediaPlayer::getVolumeVolue()
{
    auto volumeView = std::make_shared<media::VolumeView>();
    for (const auto& subview : volumeView->subviews()) {
        // Finds the volume slider by class name; with none, vertical pans change nothing.
        if (std::string(subview->className()) == "MPVolumeSlider") {
            m_volumeViewSlider = std::dynamic_pointer_cast<ui::Slider>(subview);
            break;
        }
    }
    if (!m_volumeViewSlider)
        return;
    addSubview(m_volumeViewSlider);
    // Kept as a subview but off screen, so the volume can be set through it without it showing.
    m_volumeViewSlider->setFrame({ -1000, -1000, 100, 100 });
}

void HQMediaPlayer::layoutSubviews()
{
    ui::Application::shared().statusBarHidden = false;
    m_playerLayer->frame = bounds();
    m_maskView->setFrame(bounds());
    // A 30-high label centred vertically across the full width.
    m_failedLabel->setFrame({ 0, height() / 2 - 15, width(), 30 });
}

void HQMediaPlayer::fullScreenBtnClick(ui::Button& button)
{
    button.setSelected(!button.isSelected());
    // Only asks the device to turn; the orientation notification then resizes the view through
    // transformScreenDirection.
    interfaceOrientation(button.isSelected() ? ui::DeviceOrientation::LandscapeLeft : ui::DeviceOrientation::Portrait);
}

void HQMediaPlayer::interfaceOrientation(ui::DeviceOrientation orientation)
{
    ui::Device::current().setOrientation(orientation);
}

void HQMediaPlayer::panDirection(ui::PanGestureRecognizer& pan)
{
    const ui::Point velocity = pan.velocityInView(this);
    switch (pan.state()) {
    case ui::GestureState::Began:
        // The direction is chosen once, when the pan begins: more horizontal seeks (0) and counts
        // as a drag, anything else sets the volume (1).
        if (std::fabs(velocity.x) > std::fabs(velocity.y)) {
            m_panDirection = 0;
            m_isDragSlider = true;
        } else {
            m_panDirection = 1;
        }
        break;
    case ui::GestureState::Changed:
        if (m_panDirection == 1)
            verticalMoved(velocity.y);
        else
            horizontalMoved(velocity.x);
        break;
    case ui::GestureState::Ended:
        // Only a seeking pan ends with a seek; a volume pan leaves nothing to finish.
        if (m_panDirection == 0)
            progressSliderTouchEnded(*m_maskView->videoSlider);
        break;
    default:
        break;
    }
}

void HQMediaPlayer::verticalMoved(double value)
{
    if (m_volumeViewSlider)
        m_volumeViewSlider->setValue(static_cast<float>(m_volumeViewSlider->value() - value / 10000));
}

void HQMediaPlayer::horizontalMoved(double value)
{
    auto& slider = *m_maskView->videoSlider;
    // The same scale for seeking: 1000 points per second moves the slider 0.1 and updates the time
    // label.
    slider.setValue(static_cast<float>(slider.value() + value / 10000));
    progressSliderValueChanged(slider);
}

float HQMediaPlayer::danmakuViewGetPlayTime(DanmakuView&)
{
    // Before the first progress update the clock would stand at 0 for a second and the comments
    // of that second would be past when it moves: while the video plays, the player's own time
    // stands in, never quite 0.
    if (m_currentPlayTime == 0 && !m_hadProgress && m_playState == playing && m_player && m_playerItme
        && m_playerItme->status() == media::PlayerItemStatus::ReadyToPlay)
        return std::max(static_cast<float>(m_player->currentTime()), FLT_TRUE_MIN);
    return m_currentPlayTime;
}

bool HQMediaPlayer::danmakuViewIsBuffering(DanmakuView&)
{
    // An item that failed waits for nothing: its comments stop with the picture.
    return m_playState == buffering && !m_failed;
}

void HQMediaPlayer::danmakuViewPerpareComplete(DanmakuView& view)
{
    // Ignores another view's preparation, and stays still while paused by the user or not playing.
    if (m_isPauseByUser || m_playState != playing || &view != m_danmakuView.get())
        return;
    startDanmakuIfPlaying();
}
