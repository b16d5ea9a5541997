#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerLayer.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/View.h"
#include "player/HQMediaPlayerMaskView.h"
#include "player/danmaku/DanmakuDelegate.h"
#include "player/danmaku/DanmakuView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fnd {
class Timer;
}
namespace ui {
class Button;
class Control;
class PanGestureRecognizer;
}

// The video view: plays one video URL under the control overlay (play button, times, buffer bar,
// seek slider), waits out buffering, follows the device into landscape, pauses while the app is
// inactive, and carries the bullet-comment overlay whose clock it drives.
class HQMediaPlayer : public ui::View, public DanmakuDelegate {
public:
    // Play states.
    static constexpr int64_t buffering = 0;
    static constexpr int64_t playing = 1;
    static constexpr int64_t ended = 2;
    static constexpr int64_t pausedByUser = 3;

    static std::shared_ptr<HQMediaPlayer> create(const ui::Rect& frame);
    ~HQMediaPlayer() override;
    const char* className() const override { return "HQMediaPlayer"; }

    // Loads the URL and starts playing.
    void setVideoURL(const std::string& url);
    // The play button: toggles play and pause.
    void startAction(ui::Control& button);
    // Starts the bullet comments, but only while the picture really moves: the item is ready,
    // has not failed, and the player plays with data beyond the play position. Otherwise they
    // stay still; what makes the picture move again (the item's ready or keep-up event, the end
    // of a buffering wait, a seek into loaded data) starts them then.
    void startDanmakuIfPlaying();

    const std::shared_ptr<HQMediaPlayerMaskView>& maskView() const { return m_maskView; }
    const std::shared_ptr<DanmakuView>& danmakuView() const { return m_danmakuView; }
    const std::shared_ptr<media::Player>& player() const { return m_player; }
    // A screen that leaves the video sets none: observers of the player and its item end.
    void setPlayer(std::shared_ptr<media::Player> player);
    const std::shared_ptr<media::PlayerItem>& playerItme() const { return m_playerItme; }
    const std::shared_ptr<media::PlayerLayer>& playerLayer() const { return m_playerLayer; }
    float currentPlayTime() const { return m_currentPlayTime; }
    void setCurrentPlayTime(float time) { m_currentPlayTime = time; }
    float totalTime() const { return m_totalTime; }
    int64_t playState() const { return m_playState; }
    // A non-zero state stops the spinner.
    void setPlayState(int64_t state);
    bool isDragSlider() const { return m_isDragSlider; }
    bool isPauseByUser() const { return m_isPauseByUser; }
    int64_t panDirection() const { return m_panDirection; }
    const std::shared_ptr<ui::Slider>& volumeViewSlider() const { return m_volumeViewSlider; }
    ui::Rect smallFrame() const { return m_smallFrame; }
    ui::Rect bigFrame() const { return m_bigFrame; }
    // The item could not be played: the failure shows instead of a spinner.
    bool hasFailed() const { return m_failed; }
    const std::shared_ptr<ui::Label>& failedLabel() const { return m_failedLabel; }
    // A buffering wait is pending (checks again 2 s after it started).
    bool isWaitPending() const { return m_waitPending; }

    // Handlers.
    void progressSliderTouchBegan(ui::Control& slider);
    void progressSliderValueChanged(ui::Control& slider);
    void progressSliderTouchEnded(ui::Control& slider);
    void endSlideTheVideo(double seconds);
    void setTheProgressOfPlayTime();
    // The progress observer's block: slider, labels and the comments' clock from the play time.
    void progressUpdate(double time);
    void moviePlayDidEnd();
    void appDidEnterBackground();
    void appDidEnterPlayGround();
    void observeValueForKeyPath(const std::string& keyPath, media::PlayerItem& item);
    void bufferingSomeSecond();
    double availableDuration() const;
    void listeningRotating();
    void onDeviceOrientationChange();
    void transformScreenDirection(ui::DeviceOrientation orientation);
    void getVolumeVolue();
    void layoutSubviews() override;
    // Offered, but no control or gesture is connected to them.
    void fullScreenBtnClick(ui::Button& button);
    void interfaceOrientation(ui::DeviceOrientation orientation);
    void panDirection(ui::PanGestureRecognizer& pan);
    void verticalMoved(double value);
    void horizontalMoved(double value);

    float danmakuViewGetPlayTime(DanmakuView& view) override;
    bool danmakuViewIsBuffering(DanmakuView& view) override;
    // A list that arrives while the video already plays starts flying at once: the video's own
    // start (ready, or likely to keep up) may have come first and found nothing to start.
    void danmakuViewPerpareComplete(DanmakuView& view) override;

    // "mm:ss" of whole seconds; minutes go past 59 ("62:05").
    static std::string timeText(double seconds);

private:
    explicit HQMediaPlayer(const ui::Rect& frame);
    void build();
    void observeItem();
    void stopObservingItem();
    void showFailure();
    // The item is ready, or likely to keep up: play state and comments go on if the video is
    // meant to play.
    void canPlay();
    // The player waits for data: buffering state, spinner, and the wait that plays on once enough
    // has come.
    void waitForData();
    // The item's duration when it is a usable length, else 0.
    double itemDuration() const;
    // Enough is loaded beyond the play position to play on.
    bool isLoadedAhead() const;

    bool m_isDragSlider = false;
    bool m_isPauseByUser = false;
    float m_currentPlayTime = 0;
    float m_totalTime = 0;
    std::shared_ptr<HQMediaPlayerMaskView> m_maskView;
    int64_t m_playState = 0;
    std::shared_ptr<DanmakuView> m_danmakuView;
    std::shared_ptr<media::Player> m_player;
    std::shared_ptr<media::PlayerItem> m_playerItme;
    std::shared_ptr<media::PlayerLayer> m_playerLayer;
    int64_t m_panDirection = 0;
    std::shared_ptr<ui::Slider> m_volumeViewSlider;
    ui::Rect m_smallFrame;
    ui::Rect m_bigFrame;

    std::shared_ptr<ui::Label> m_failedLabel;
    bool m_failed = false;
    bool m_waitPending = false;
    bool m_hadProgress = false;
    std::shared_ptr<fnd::Timer> m_waitTimer;
    media::Player::TimeObserver m_timeObserver;
    std::vector<fnd::NotificationCenter::Token> m_itemObservers;
    fnd::NotificationCenter::Token m_endObserver;
    std::vector<fnd::NotificationCenter::Token> m_appObservers;
    fnd::NotificationCenter::Token m_rotationObserver;
    bool m_generatingOrientation = false;
};
