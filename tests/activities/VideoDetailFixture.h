#pragma once

// The video screen opened from the activity grid as a user opens it, and what the tests read of
// it: the comments flying over the picture, whether it plays, its likes.

#include "ActivitiesFixture.h"

#include "activities/VDCollectVideoDetailViewController.h"
#include "activities/VDPlayAVideoViewController.h"
#include "common/ColorAddition.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/http/Reachability.h"
#include "platform/outside/ShareClient.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "player/danmaku/DanmakuLabelView.h"
#include "player/danmaku/DanmakuRenderer.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using fnd::Value;

namespace video_detail_test {


inline Value commentListReply(const std::string& code, const std::string& isHeart, const std::string& goodNum)
{
    return { { "errorcode", code }, { "result", Value::array() }, { "total", "0" }, { "isHeart", isHeart },
             { "goodNum", goodNum } };
}

inline devserver::Reply jsonReply(const Value& body)
{
    return { 200, "application/json", body.dump() };
}

// An ok list of `count` comments, one a second from 1 s.
inline Value commentsReply(int count)
{
    Value result = Value::array();
    for (int i = 1; i <= count; ++i)
        result.push_back({ { "Id", std::to_string(200 + i) }, { "addTime", "2016-03-03 10:00" },
                           { "comment", "评论" + std::to_string(i) }, { "nickName", "观众" + std::to_string(i) },
                           { "userHead", "" }, { "color", "ffffff" }, { "showTime", std::to_string(i) } });
    return { { "errorcode", "00000:ok" }, { "result", result }, { "total", std::to_string(count) },
             { "isHeart", "0" }, { "goodNum", "3" } };
}

class VideoDetailTest : public ActivitiesTest {
protected:
    void SetUp() override
    {
        ActivitiesTest::SetUp();
        tapAndSettle("发现");
        server().clearRequests();
        outside::ShareClient::shared().reset();
    }
    void TearDown() override
    {
        ui::Keyboard::reset();
        ActivitiesTest::TearDown();
    }

    // The second video of the grid ("阿杰", id 2, type 1), as a user opens it.
    std::shared_ptr<VDPlayAVideoViewController> openVideo()
    {
        tapAndSettle("阿杰");
        auto screen = std::dynamic_pointer_cast<VDPlayAVideoViewController>(driver.top());
        EXPECT_TRUE(screen);
        return screen;
    }
    std::shared_ptr<VDPlayAVideoViewController> screen()
    {
        return std::dynamic_pointer_cast<VDPlayAVideoViewController>(driver.top());
    }

    // The bullet comments over the picture now: the scrolling ones are on their way across, so
    // where they are is where their animation has brought them.
    std::vector<std::shared_ptr<DanmakuLabelView>> flying()
    {
        std::vector<std::shared_ptr<DanmakuLabelView>> labels;
        auto video = screen();
        if (!video || !video->player)
            return labels;
        auto overlay = video->player->danmakuView();
        for (auto& view : overlay->subviews()) {
            auto label = std::dynamic_pointer_cast<DanmakuLabelView>(view);
            if (label && !label->isHidden() && label->presentation().frame.intersects(overlay->bounds()))
                labels.push_back(label);
        }
        return labels;
    }
    std::shared_ptr<DanmakuLabelView> flyingComment(const std::string& text)
    {
        for (auto& label : flying())
            if (label->text() == text)
                return label;
        return nullptr;
    }
    // Whether `text` flies over the picture within `seconds`, looked at every half second.
    bool fliesWithin(const std::string& text, double seconds)
    {
        for (double waited = 0; waited < seconds; waited += 0.5) {
            driver.advance(0.5);
            if (flyingComment(text))
                return true;
        }
        return false;
    }
    // The labels over the picture, as text and where they stand.
    std::vector<std::pair<std::string, double>> labelsShown()
    {
        std::vector<std::pair<std::string, double>> shown;
        for (auto& label : flying())
            shown.emplace_back(label->text(), label->presentation().frame.x());
        return shown;
    }
    // A video is ready as soon as its head has come: the rest, up to where the development server
    // holds the download, may still be on its way. Waits (the clock standing) until the app has
    // every byte before the hold, so that playing on stops where the hold is, whatever the load.
    bool untilTheDownloadReachesItsHold(HQMediaPlayer& player, int64_t holdAt)
    {
        return fnd::RunLoop::main().runUntil([&] {
            return server().deliveriesHeld() > 0 && player.playerItme()->loadProgress().bytes >= holdAt;
        }, 10);
    }
    // Opens the video from the grid and waits until its comments are prepared and the video is
    // ready to play; the video view, or none when that never came.
    std::shared_ptr<HQMediaPlayer> openReadyVideo()
    {
        driver.tap("阿杰");
        std::shared_ptr<HQMediaPlayer> player;
        const bool ready = fnd::RunLoop::main().runUntil([&] {
            auto video = screen();
            player = video ? video->player : nullptr;
            return player && player->danmakuView()->isPrepared() && player->playerItme()
                && player->playerItme()->status() == media::PlayerItemStatus::ReadyToPlay;
        }, 10);
        EXPECT_TRUE(ready) << "the video opens with its comments";
        return ready ? player : nullptr;
    }
    bool isPlaying(const VDPlayAVideoViewController& screen)
    {
        auto media = screen.player ? screen.player->player() : nullptr;
        return media && media->rate() > 0;
    }
    std::string likes() { return screen()->videoInfoCell->likeNumLabel->text(); }
    // The comment lists asked from now on are answered with `reply`; none: the phone goes offline.
    void nextListsAnswer(const std::optional<devserver::Reply>& reply)
    {
        if (reply)
            server().setReply("activity/commentList", *reply);
        else
            http::Reachability::shared().simulate(http::ReachabilityStatus::NotReachable);
        driver.settle();
    }
    // Back online, with the server's own answers, the user leaves the video.
    void leaveVideo()
    {
        http::Reachability::shared().simulate(http::ReachabilityStatus::ViaWiFi);
        server().clearReplies();
        driver.tap("#backButton");
        settle();
    }
    // Types into the comment bar and lets the bar rise with the keyboard.
    void typeComment(const std::string& text)
    {
        driver.type("#textView", text);
        driver.advance(0.3);
    }
};

}
