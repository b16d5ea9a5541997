/*
 * Drives HQMediaPlayer end to end inside an app harness. Each test gets a fresh 375 x 667 window
 * whose root VideoScreen builds one 375 x 375 player. It also gets a dev server that serves a
 * sample video and can hold back part of its bytes, and a driver that settles, advances the clock,
 * taps, finds views and takes pictures. The fixture resets the device and application before the
 * harness launches, collects log lines in a vector for the tests to search, and releases any held
 * delivery on teardown. The tests then check layout, playback, seeking by touch, pausing,
 * rotation, buffering, load failures, observer cleanup and the bullet-comment overlay.
 */
#include "devserver/DevServer.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/media/MediaModule.h"
#include "platform/media/VideoCodecs.h"
#include "platform/testing/AppHarness.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "player/HQMediaPlayer.h"
#include "player/danmaku/DanmakuLabel.h"
#include "player/danmaku/DanmakuLabelView.h"
#include "player/danmaku/DanmakuRenderer.h"
#include "player/danmaku/DanmakuSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// This relative path is joined both onto the server URL and onto its data directory, so the file
// the player streams is the same one sampleDuration probes and sampleSize measures.
const char* samplePath = "video/sample.mp4";

// A screen that shows video views the way the video detail screen does: one W x W at the top.
class VideoScreen : public ui::ViewController {
public:
    const char* className() const override { return "VideoScreen"; }
    std::shared_ptr<HQMediaPlayer> player;
    std::shared_ptr<HQMediaPlayer> second;
    // Builds the player when the screen's view loads during launch. Tests reach it through view(),
    // which dereferences it without a check, so it must exist once the window is shown.
    void viewDidLoad() override
    {
        player = HQMediaPlayer::create({ 0, 0, 375, 375 });
        view()->addSubview(player);
    }
};

// These are globals because options() is static and its lambdas capture nothing. They hold the
// window and screen from launch to shutdown of each test.
std::shared_ptr<ui::Window> g_window;
std::shared_ptr<VideoScreen> g_screen;

class HQMediaPlayerTest : public ::testing::Test {
protected:
    // Launch makes the window, sets VideoScreen as root and shows it. Shutdown drops the screen
    // first and then the window.
    static vt::AppHarness::Options options()
    {
        vt::AppHarness::Options options;
        options.launch = [] {
            g_window = std::make_shared<ui::Window>(ui::Rect(0, 0, 375, 667));
            g_screen = std::make_shared<VideoScreen>();
            g_window->setRootViewController(g_screen);
            g_window->makeKeyAndVisible();
        };
        options.shutdown = [] {
            g_screen.reset();
            g_window.reset();
        };
        return options;
    }

    // Runs before the harness launches the app (members are made in order).
    static bool resetDevice()
    {
        ui::Device::current().reset();
        ui::Application::shared().reset();
        // Landscape turns the style to LightContent, so each test starts from Default, which the
        // rotation test expects for portrait.
        ui::Application::shared().statusBarStyle = ui::StatusBarStyle::Default;
        return true;
    }

    void SetUp() override
    {
        fnd::Settings::shared().debug = true;
        // The sink captures this, which is why TearDown clears it before the fixture is destroyed.
        // Without that, later log lines would call into a dead fixture.
        fnd::Logger::setSinkForTesting([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override
    {
        // This releases whatever delivery a test held back, so no read is left waiting when the
        // fixture goes.
        if (harness.hasServer())
            harness.server().releaseHeld();
        fnd::Logger::setSinkForTesting({});
        fnd::Settings::shared().debug = false;
    }

    std::string sampleUrl() { return harness.server().url() + "/" + samplePath; }
    double sampleDuration()
    {
        // The length is read from the file on disk through the codec probe, apart from the player,
        // so tests can compare the player's totalTime and slider against it.
        media::FileByteSource bytes(harness.server().dataDir() + "/" + samplePath);
        return media::VideoCodecs::shared()->probe(bytes).duration;
    }
    // The size in bytes is used to hold back or cut the delivery at half the file.
    int64_t sampleSize() { return static_cast<int64_t>(fs::file_size(harness.server().dataDir() + "/" + samplePath)); }
    HQMediaPlayer& view() { return *g_screen->player; }
    HQMediaPlayerMaskView& mask() { return *view().maskView(); }
    // The lookup is by id with a leading '#'. The label must exist, since the result is
    // dereferenced.
    std::string label(const std::string& id) { return driver.findAs<ui::Label>("#" + id)->text(); }
    // Runs the main run loop until done holds, with 10 as runUntil's limit. Callers assert the
    // result so that a timeout fails the test.
    bool waitFor(const std::function<bool()>& done) { return fnd::RunLoop::main().runUntil(done, 10); }

    // A finger on the seek slider, moved by `dx` points and lifted (or left down: the point
    // where it rests comes back).
    ui::Point slide(double dx, bool lift = true)
    {
        auto& slider = *mask().videoSlider;
        // The drag starts at the slider's centre converted to root coordinates, because the window
        // takes touches in its own space.
        const ui::Point from = slider.convertToRoot({ slider.width() / 2, slider.height() / 2 });
        g_window->touchDown(from);
        // Eight moves split dx evenly: dx 80 gives offsets 10, 20, ..., 80. The last move lands
        // exactly on from.x + dx.
        const int steps = 8;
        for (int i = 1; i <= steps; ++i)
            g_window->touchMove({ from.x + dx * i / steps, from.y });
        // With lift false the finger stays down, and the caller must later send touchUp at this
        // point to end the drag.
        const ui::Point to { from.x + dx, from.y };
        if (lift)
            g_window->touchUp(to);
        return to;
    }
    double sliderWidth() { return mask().videoSlider->width(); }

    // Members initialise in declaration order. deviceReset resets device and app first, then the
    // harness launches with options(), then driver binds to it. Moving deviceReset below harness
    // would launch on a stale device state.
    bool deviceReset = resetDevice();
    vt::AppHarness harness { options() };
    vt::Driver& driver = harness.driver();
    std::vector<std::string> log;
};

bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    // This is an exact match of a whole line, not a substring search.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}

TEST_F(HQMediaPlayerTest, IsBuiltWithItsControlsAndOverlayInOrder)
{
    auto& v = view();
    // bigFrame is the landscape window: 667 wide by 375 tall.
    EXPECT_EQ(v.smallFrame(), ui::Rect(0, 0, 375, 375));
    EXPECT_EQ(v.bigFrame(), ui::Rect(0, 0, 667, 375));
    ASSERT_GE(v.subviews().size(), 3u);
    EXPECT_EQ(v.subviews().back(), v.danmakuView()) << "the comments lie over the controls";
    EXPECT_FALSE(v.danmakuView()->isUserInteractionEnabled());
    EXPECT_EQ(v.danmakuView()->frame(), ui::Rect(0, 30, 375, 300));
    const auto& configuration = *v.danmakuView()->configuration();
    EXPECT_GE(configuration.duration, 4.5);
    EXPECT_LT(configuration.duration, 6.5);
    EXPECT_EQ(configuration.paintHeight, 25);
    EXPECT_EQ(configuration.maxShowCount, 45);
    EXPECT_EQ(configuration.maxLRShowCount, 30);
    EXPECT_EQ(v.layer()->sublayers().front(), v.playerLayer()) << "the picture is the lowest layer";
    EXPECT_EQ(v.playerLayer()->videoGravity, media::VideoGravity::ResizeAspectFill);
    ASSERT_TRUE(v.volumeViewSlider());
    // The volume slider exists but sits far outside the view at -1000, -1000.
    EXPECT_EQ(v.volumeViewSlider()->frame(), ui::Rect(-1000, -1000, 100, 100));

    // settle lets the mask lay out before its frames are read.
    driver.settle();
    auto& m = mask();
    EXPECT_EQ(m.bottomImageView->frame(), ui::Rect(0, 325, 375, 50));
    EXPECT_EQ(m.topImageView->frame(), ui::Rect(0, 0, 375, 50));
    // The progress bar runs from 110 to 265, and totalTimeLabel starts where it ends (110 + 155 =
    // 265). At 60 wide, the label ends 50 short of the 375 edge.
    EXPECT_EQ(m.progressView->frame(), ui::Rect(110, 15, 155, 20));
    EXPECT_EQ(m.videoSlider->frame(), m.progressView->frame());
    EXPECT_EQ(m.totalTimeLabel->frame(), ui::Rect(265, 10, 60, 30));
    EXPECT_EQ(m.activity->center(), ui::Point(187.5, 187.5));
    EXPECT_EQ(label("currentTimeLabel"), "00:00");
    EXPECT_EQ(label("totalTimeLabel"), "00:00");
    EXPECT_FALSE(m.startBtn->isSelected());
    EXPECT_EQ(m.lockBtn, nullptr);
}

TEST_F(HQMediaPlayerTest, PlaysTheSampleVideoToItsEnd)
{
    const double duration = sampleDuration();
    ASSERT_GT(duration, 1);
    view().setVideoURL(sampleUrl());
    // setVideoURL sets the selected button and the playing state at once, before anything has
    // loaded. The turning spinner marks that it is not yet ready.
    EXPECT_TRUE(mask().startBtn->isSelected());
    EXPECT_EQ(view().playState(), HQMediaPlayer::playing);
    EXPECT_TRUE(mask().activity->isAnimating()) << "the spinner turns until the video is ready";
    driver.settle();
    EXPECT_FALSE(mask().activity->isAnimating());
    EXPECT_EQ(view().playState(), HQMediaPlayer::playing);
    // The progress view shows the loaded fraction, and with normal delivery the whole file arrives
    // during settle.
    EXPECT_DOUBLE_EQ(mask().progressView->progress(), 1.0) << "all of it is loaded";

    driver.advance(1);
    EXPECT_FLOAT_EQ(view().currentPlayTime(), 1.0f);
    EXPECT_FLOAT_EQ(view().totalTime(), static_cast<float>(duration));
    EXPECT_EQ(label("currentTimeLabel"), "00:01");
    EXPECT_EQ(label("totalTimeLabel"), HQMediaPlayer::timeText(duration));
    // The slider value is play time over total: 1 s of a 10 s video gives 0.1.
    EXPECT_NEAR(mask().videoSlider->value(), 1.0 / duration, 1e-6);

    // Advancing a full duration after the first second passes the end. The view logs the end line,
    // marks itself ended, clears the button and slider, and rewinds both the label and the player
    // to 0.
    driver.advance(duration);
    EXPECT_TRUE(contains(log, "播放完了"));
    EXPECT_EQ(view().playState(), HQMediaPlayer::ended);
    EXPECT_FALSE(mask().startBtn->isSelected());
    EXPECT_EQ(mask().videoSlider->value(), 0);
    EXPECT_EQ(label("currentTimeLabel"), "00:00");
    EXPECT_EQ(view().player()->currentTime(), 0);
    // Stopped at the start: the clock stands.
    driver.advance(3);
    EXPECT_EQ(view().player()->currentTime(), 0);
}

TEST_F(HQMediaPlayerTest, TimeLabelsCountMinutesPastAnHour)
{
    // timeText truncates to whole seconds and writes minutes with no hour field. 3725 s is 62 min
    // 5 s, and 59.9 s is 00:59. Negative, NaN and infinite inputs all give 00:00.
    struct Case {
        double seconds;
        const char* text;
    } cases[] = { { 0, "00:00" }, { 59.9, "00:59" }, { 61, "01:01" }, { 3725, "62:05" }, { -3, "00:00" },
                  { NAN, "00:00" }, { INFINITY, "00:00" } };
    for (const auto& c : cases)
        EXPECT_EQ(HQMediaPlayer::timeText(c.seconds), c.text) << c.seconds;
}

TEST_F(HQMediaPlayerTest, SeeksWithTheSlider)
{
    const double duration = sampleDuration();
    view().setVideoURL(sampleUrl());
    driver.settle();
    driver.advance(1);
    const float before = view().currentPlayTime();

    // While the finger is down progress updates change nothing.
    const ui::Point resting = slide(sliderWidth() * (0.5 - mask().videoSlider->value()), false);
    EXPECT_TRUE(view().isDragSlider());
    EXPECT_NEAR(mask().videoSlider->value(), 0.5, 1e-3);
    // During a drag the label shows duration times slider value truncated, not the player's own
    // time.
    EXPECT_EQ(label("currentTimeLabel"), HQMediaPlayer::timeText(std::trunc(duration * mask().videoSlider->value())));
    const std::string shown = label("currentTimeLabel");
    driver.advance(1);
    EXPECT_NEAR(mask().videoSlider->value(), 0.5, 1e-3);
    EXPECT_EQ(label("currentTimeLabel"), shown);
    // No seek happens before release, so the player's time is untouched.
    EXPECT_EQ(view().currentPlayTime(), before);

    g_window->touchUp(resting);
    // Release seeks to the floor of the float duration times the value. A 10.4 s video at 0.5
    // gives 5.2, floored to 5.
    const double target = std::floor(static_cast<float>(duration) * mask().videoSlider->value());
    driver.settle();
    EXPECT_FALSE(view().isDragSlider());
    EXPECT_NEAR(view().player()->currentTime(), target, 1e-9);
    EXPECT_GT(view().player()->rate(), 0) << "plays on from there";
}

TEST_F(HQMediaPlayerTest, ReleasingAtTheFarRightEndsFirstThenSeeksToTheLastWholeSecond)
{
    const double duration = sampleDuration();
    view().setVideoURL(sampleUrl());
    driver.settle();
    // A dx of twice the width overshoots, and the value clamps at 1.
    slide(sliderWidth() * 2);
    EXPECT_EQ(mask().videoSlider->value(), 1.0f);
    // Reaching value 1 ends play right away, before the seek issued on release has run.
    EXPECT_TRUE(contains(log, "播放完了"));
    EXPECT_FALSE(mask().startBtn->isSelected());
    EXPECT_EQ(view().playState(), HQMediaPlayer::ended);
    driver.settle();
    // The seek to the last whole second won and play ran on from there to the end once more
    // (at once when the length is a whole number of seconds), back to the start.
    const double last = std::floor(static_cast<float>(duration));
    if (last < duration) {
        EXPECT_GE(view().player()->currentTime(), last - 1e-9);
    }
    driver.advance(duration);
    driver.settle();
    EXPECT_EQ(view().playState(), HQMediaPlayer::ended);
    EXPECT_EQ(view().player()->currentTime(), 0);
    // Exactly two end lines: one from reaching 1 on the slider, one from playing on after the
    // seek.
    EXPECT_EQ(std::count(log.begin(), log.end(), "播放完了"), 2);
}

TEST_F(HQMediaPlayerTest, PausesAndPlaysByTheButtonAndWithTheApp)
{
    view().setVideoURL(sampleUrl());
    driver.settle();
    // The tap pauses and sets isPauseByUser. That flag is what keeps the app-state changes below
    // from resuming.
    driver.tap("#startBtn");
    EXPECT_FALSE(mask().startBtn->isSelected());
    EXPECT_TRUE(view().isPauseByUser());
    EXPECT_EQ(view().playState(), HQMediaPlayer::pausedByUser);
    // Pausing also stops the comment overlay.
    EXPECT_FALSE(view().danmakuView()->isPlaying());
    const double paused = view().player()->currentTime();
    driver.advance(2);
    EXPECT_EQ(view().player()->currentTime(), paused);

    // The app going inactive and back does not resume what the user paused.
    auto& app = ui::Application::shared();
    app.setApplicationState(ui::ApplicationState::Inactive);
    app.setApplicationState(ui::ApplicationState::Active);
    driver.advance(1);
    EXPECT_EQ(view().player()->currentTime(), paused);

    driver.tap("#startBtn");
    EXPECT_TRUE(mask().startBtn->isSelected());
    EXPECT_FALSE(view().isPauseByUser());
    EXPECT_EQ(view().playState(), HQMediaPlayer::playing);
    driver.advance(0.5);
    // Play resumes from exactly where it paused: 0.5 s of driver time adds 0.5 s.
    EXPECT_NEAR(view().player()->currentTime(), paused + 0.5, 1e-9);

    // Playing, the app going inactive pauses until it is active again.
    app.setApplicationState(ui::ApplicationState::Background);
    const double left = view().player()->currentTime();
    driver.advance(1);
    EXPECT_EQ(view().player()->currentTime(), left);
    // Back to active, play resumes, because this pause was not the user's.
    app.setApplicationState(ui::ApplicationState::Active);
    driver.advance(0.25);
    EXPECT_NEAR(view().player()->currentTime(), left + 0.25, 1e-9);
}

TEST_F(HQMediaPlayerTest, TurnsToTheFullScreenFrameInLandscapeAndBack)
{
    auto& device = ui::Device::current();
    auto& app = ui::Application::shared();
    // Steps run in order, each after the one before. FaceUp comes right after LandscapeLeft and
    // keeps the 667-wide frame and light style.
    struct Step {
        ui::DeviceOrientation orientation;
        ui::Rect frame;
        ui::StatusBarStyle style;
    } steps[] = {
        { ui::DeviceOrientation::LandscapeLeft, { 0, 0, 667, 375 }, ui::StatusBarStyle::LightContent },
        { ui::DeviceOrientation::FaceUp, { 0, 0, 667, 375 }, ui::StatusBarStyle::LightContent },
        { ui::DeviceOrientation::LandscapeRight, { 0, 0, 667, 375 }, ui::StatusBarStyle::LightContent },
        { ui::DeviceOrientation::Portrait, { 0, 0, 375, 375 }, ui::StatusBarStyle::Default },
        { ui::DeviceOrientation::PortraitUpsideDown, { 0, 0, 375, 375 }, ui::StatusBarStyle::Default },
    };
    for (const auto& step : steps) {
        device.setOrientation(step.orientation);
        driver.settle();
        EXPECT_EQ(view().frame(), step.frame) << static_cast<int>(step.orientation);
        EXPECT_EQ(app.statusBarStyle, step.style) << static_cast<int>(step.orientation);
        // The mask and the picture layer track the view's bounds at every step, while the comment
        // overlay keeps its fixed frame.
        EXPECT_EQ(mask().frame(), view().bounds());
        EXPECT_EQ(view().playerLayer()->frame, view().bounds());
        EXPECT_EQ(view().danmakuView()->frame(), ui::Rect(0, 30, 375, 300)) << "the comments keep their frame";
    }
    device.setOrientation(ui::DeviceOrientation::LandscapeLeft);
    driver.settle();
    EXPECT_EQ(mask().bottomImageView->frame(), ui::Rect(0, 325, 667, 50));
    // In landscape the progress width is the width less 220, as in portrait: 375 - 220 = 155.
    EXPECT_EQ(mask().progressView->frame().width(), 667 - 220);
}

TEST_F(HQMediaPlayerTest, ASlowDeliveryEmptiesTheBufferAndEveryWaitingViewResumes)
{
    auto& server = harness.server();
    const int64_t half = sampleSize() / 2;
    // With this delivery the loaded end stays short of the full length until releaseHeld, as the
    // checks below require.
    server.setDelivery(samplePath, { 0, half, -1 });
    // A second player below the first loads the same URL, so two views run out of data together.
    auto second = HQMediaPlayer::create({ 0, 380, 375, 280 });
    g_screen->view()->addSubview(second);
    view().setVideoURL(sampleUrl());
    second->setVideoURL(sampleUrl());
    ASSERT_TRUE(waitFor([&] {
        return view().playerItme()->loadedEnd() > 0 && second->playerItme()->loadedEnd() > 0;
    }));
    const double loaded = view().playerItme()->loadedEnd();
    ASSERT_LT(loaded, sampleDuration());

    // Advancing just past the loaded end runs play out of data. Each view then buffers, spins,
    // holds rate 0 and keeps a wait pending.
    driver.advance(loaded + 0.1);
    for (HQMediaPlayer* v : { &view(), second.get() }) {
        EXPECT_EQ(v->playState(), HQMediaPlayer::buffering);
        EXPECT_TRUE(v->maskView()->activity->isAnimating());
        EXPECT_TRUE(v->isWaitPending()) << "each view waits on its own";
        EXPECT_EQ(v->player()->rate(), 0);
    }
    // Still nothing after a check: the wait starts again.
    driver.advance(2.5);
    EXPECT_EQ(view().playState(), HQMediaPlayer::buffering);
    // While buffering, the time stays at the loaded end.
    EXPECT_EQ(view().player()->currentTime(), loaded);

    server.releaseHeld();
    driver.settle();
    // settle lets the rest of the file arrive. The extra 2.1 s lets each view's pending wait come
    // round to its check and resume.
    driver.advance(2.1);
    for (HQMediaPlayer* v : { &view(), second.get() }) {
        EXPECT_EQ(v->playState(), HQMediaPlayer::playing);
        EXPECT_FALSE(v->maskView()->activity->isAnimating());
        EXPECT_GT(v->player()->currentTime(), loaded);
    }
}

TEST_F(HQMediaPlayerTest, ADownloadStoppedHalfWayShowsTheFailure)
{
    // Here delivery is cut partway rather than held, so the item ends in failure instead of
    // buffering forever.
    harness.server().setDelivery(samplePath, { 0, -1, sampleSize() / 2 });
    view().setVideoURL(sampleUrl());
    driver.settle();
    driver.advance(10);
    EXPECT_TRUE(view().hasFailed());
    EXPECT_TRUE(driver.sees("视频加载失败"));
    EXPECT_FALSE(mask().activity->isAnimating());
    EXPECT_FALSE(mask().startBtn->isSelected());
    EXPECT_FALSE(view().isWaitPending()) << "no endless buffering wait";
}

TEST_F(HQMediaPlayerTest, AnAddressThatIsNotAVideoShowsTheFailure)
{
    // An HTML page, a missing file and an empty string are tried in turn on the same view. Each
    // must reach the failure state from whatever the one before left.
    for (const std::string& url : { harness.server().url() + "/h5/agreement.html", harness.server().url() + "/nothing.mp4", std::string("") }) {
        view().setVideoURL(url);
        driver.settle();
        driver.advance(3);
        EXPECT_TRUE(view().hasFailed()) << url;
        EXPECT_TRUE(driver.sees("视频加载失败")) << url;
        EXPECT_FALSE(mask().activity->isAnimating()) << url;
        // A zero or unknown length never divides: slider and labels stay at 0.
        EXPECT_EQ(mask().videoSlider->value(), 0) << url;
        EXPECT_EQ(label("totalTimeLabel"), "00:00") << url;
        EXPECT_EQ(mask().progressView->progress(), 0) << url;
    }
    // A good address afterwards plays.
    view().setVideoURL(sampleUrl());
    driver.settle();
    EXPECT_FALSE(view().hasFailed());
    EXPECT_FALSE(driver.sees("视频加载失败"));
}

TEST_F(HQMediaPlayerTest, BulletCommentsFollowThePlayTimeAndHoldWhileBuffering)
{
    auto& server = harness.server();
    server.setDelivery(samplePath, { 0, sampleSize() / 2, -1 });
    auto overlay = view().danmakuView();
    // Each overlay background job runs right away on the calling thread, and so does the callable
    // it returns, so comment preparation finishes inside the test.
    overlay->setBackgroundForTesting([](DanmakuView::Job job) { job()(); });
    // The first field of p is the time in milliseconds: 200 ms, 1.7 s and 30 s.
    overlay->prepareDanmakuSources({
        DanmakuSource::createWithP("200,1,0,ffffff,1", "early"),
        DanmakuSource::createWithP("1700,1,0,ffffff,2", "second"),
        DanmakuSource::createWithP("30000,0,0,ffffff,3", "late"),
    });
    view().setVideoURL(sampleUrl());
    ASSERT_TRUE(waitFor([&] { return view().playerItme()->loadedEnd() > 0; }));
    // At 0.6 s the 200 ms comment is due and the 1.7 s one is not.
    driver.advance(0.6);
    EXPECT_TRUE(driver.sees("early")) << "a comment due before the first progress update shows";
    EXPECT_FALSE(driver.sees("second"));

    const double loaded = view().playerItme()->loadedEnd();
    // Advancing by the loaded length on top of 0.6 s passes the loaded end, which forces
    // buffering.
    driver.advance(loaded);
    ASSERT_EQ(view().playState(), HQMediaPlayer::buffering);
    EXPECT_TRUE(view().danmakuViewIsBuffering(*overlay));
    // Buffering, the overlay admits nothing new, whatever the clock says.
    const auto drawnBefore = overlay->renderer().drawArray().size();
    driver.advance(1);
    EXPECT_LE(overlay->renderer().drawArray().size(), drawnBefore);
    EXPECT_FALSE(driver.sees("late"));
}

TEST_F(HQMediaPlayerTest, CommentsThatArriveAfterPlayHasBegunStartFlyingAtOnce)
{
    auto overlay = view().danmakuView();
    overlay->setBackgroundForTesting([](DanmakuView::Job job) { job()(); });
    view().setVideoURL(sampleUrl());
    driver.settle();
    // The item is ready, but with no comments the overlay has nothing to play.
    driver.advance(0.5);
    ASSERT_EQ(view().playerItme()->status(), media::PlayerItemStatus::ReadyToPlay);
    ASSERT_FALSE(overlay->isPlaying()) << "nothing to fly yet";

    // A list given after the item is ready starts the overlay immediately.
    overlay->prepareDanmakuSources({ DanmakuSource::createWithP("1200,1,0,ffffff,1", "late list") });
    EXPECT_TRUE(overlay->isPlaying());
    driver.advance(1);
    EXPECT_TRUE(driver.sees("late list"));

    // A video the user has paused stays still, comments and all.
    driver.tap("#startBtn");
    overlay->prepareDanmakuSources({ DanmakuSource::createWithP("3000,1,0,ffffff,2", "while paused") });
    EXPECT_FALSE(overlay->isPlaying());
}

TEST_F(HQMediaPlayerTest, ObserversEndWhenThePlayerIsSetToNoneOrTheViewGoes)
{
    view().setVideoURL(sampleUrl());
    driver.settle();
    auto player = view().player();
    auto item = view().playerItme();
    // The view adds one time observer to its player, and setPlayer(nullptr) removes it.
    EXPECT_EQ(player->timeObserverCount(), 1u);
    view().setPlayer(nullptr);
    EXPECT_EQ(player->timeObserverCount(), 0u);
    EXPECT_EQ(view().player(), nullptr);
    // Nothing the view did with its player reaches it any more.
    player->play();
    driver.advance(5);
    driver.settle();
    EXPECT_EQ(view().playState(), HQMediaPlayer::playing);
    EXPECT_EQ(label("currentTimeLabel"), "00:00");

    auto other = HQMediaPlayer::create({ 0, 0, 375, 375 });
    other->setVideoURL(sampleUrl());
    driver.settle();
    auto otherPlayer = other->player();
    // The weak_ptr shows the player's observer does not keep the view alive. Playing the orphaned
    // player afterwards must not reach the freed view.
    std::weak_ptr<HQMediaPlayer> gone = other;
    other.reset();
    EXPECT_TRUE(gone.expired()) << "nothing keeps the view alive";
    EXPECT_EQ(otherPlayer->timeObserverCount(), 0u);
    otherPlayer->play();
    driver.advance(10);
}

TEST_F(HQMediaPlayerTest, ALaunchThatPlaysNoVideoLoadsNoMediaLibrary)
{
    // The module stays loaded for the process, so only a run where nothing has loaded it yet can
    // check this.
    if (media::MediaModule::isLoaded())
        GTEST_SKIP() << "another test of this process loaded it";
    driver.settle();
    driver.advance(3);
    EXPECT_FALSE(media::MediaModule::isLoaded());
    view().setVideoURL(sampleUrl());
    driver.settle();
    EXPECT_TRUE(media::MediaModule::isLoaded());
}

TEST_F(HQMediaPlayerTest, APictureOfAPlayingVideoShowsItsFrameControlsAndOutlinedComments)
{
    auto overlay = view().danmakuView();
    overlay->configuration()->isShowLineWhenSelf = true;   // so the picture shows the own comment's line
    overlay->setBackgroundForTesting([](DanmakuView::Job job) { job()(); });
    overlay->prepareDanmakuSources({
        DanmakuSource::createWithP("300,0,0,ffffff,1", "主播好厉害"),
        DanmakuSource::createWithP("600,0,0,ffff00,2", "666666"),
        DanmakuSource::createWithP("900,1,0,00ff00,3", "前方高能"),
        DanmakuSource::createWithP("1200,2,0,ff8800,4", "这是什么神仙操作"),
    });
    view().setVideoURL(sampleUrl());
    driver.settle();
    // The own comment is type 1 at 1.1 s, sent once the video is set.
    overlay->sendDanmakuSource(DanmakuSource::createWithP("1100,1,1,fe4b83,0111", "我的评论"));
    driver.settle();
    driver.advance(1.5);
    ASSERT_TRUE(driver.sees("我的评论"));

    const fs::path shots = fs::path(VARDLY_SOURCE_DIR) / "build" / "shots" / "player";
    fs::create_directories(shots);
    const std::string file = (shots / "playing.png").string();
    ASSERT_TRUE(driver.screenshot(file));
    auto picture = ui::Image::fromFile(file);
    ASSERT_TRUE(picture);
    // The video covers the view: its middle is not the screen's white.
    const int scale = picture->pixelWidth() / 375;
    const uint8_t* middle = &picture->rgba()[(static_cast<size_t>(187 * scale) * picture->pixelWidth() + 187 * scale) * 4];
    // Fails only when all three channels are above 240, that is, near white.
    EXPECT_FALSE(middle[0] > 240 && middle[1] > 240 && middle[2] > 240);

    // Comments are drawn by their own labels: outline, fill and, for the own one, the line.
    auto labels = driver.findAll("DanmakuLabel");
    ASSERT_FALSE(labels.empty());
    bool underlined = false;
    // Every DanmakuLabel found must be a DanmakuLabelView with an owner model. The own comment's
    // owner must have underLineEnable set.
    for (const auto& view : labels) {
        auto label = std::dynamic_pointer_cast<DanmakuLabelView>(view);
        ASSERT_TRUE(label && label->owner);
        underlined = underlined || (label->text() == "我的评论" && label->owner->underLineEnable);
    }
    EXPECT_TRUE(underlined);
}
