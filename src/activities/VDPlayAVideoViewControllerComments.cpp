// The video screen's comments: the comment bar riding on the keyboard, the list asked for once,
// and posting a comment that flies at once over the picture.

#include "activities/VDPlayAVideoViewController.h"

#include "activities/CommentBar.h"
#include "activities/VideoComments.h"
#include "account/AccountQuery.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/KelTools.h"
#include "common/ServerAction.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"

#include "platform/foundation/Logger.h"
#include "platform/ui/Screen.h"

#include <cstdio>
#include <iterator>
#include <random>

namespace {

// Seconds the comment bar takes to follow the keyboard: from the bottom, and from one keyboard
// height to another.
constexpr double barRiseDuration = 0.23;
constexpr double barShiftDuration = 0.05;

}

// ---- comment bar ----

void VDPlayAVideoViewController::textViewDidBeginEditing(ui::TextView& view)
{
    if (player) {
        isVideoShouldPlay = player->maskView()->startBtn->isSelected();
        if (auto media = player->player())
            media->pause();
        player->danmakuView()->pause();
    }
    if (view.text() == placeholder)
        view.setText("");
}

void VDPlayAVideoViewController::textViewDidEndEditing(ui::TextView& view)
{
    if (view.text().empty())
        view.setText(placeholder);
    if (isVideoShouldPlay)
        resumeVideo();
    keyboardH = 0;
    placeBars(barRiseDuration);
}

bool VDPlayAVideoViewController::shouldChangeTextInRange(ui::TextView&, ui::TextRange, const std::string& replacement)
{
    if (replacement == "\n") {
        sendCommentButtonClick();
        return false;
    }
    return true;
}

void VDPlayAVideoViewController::textViewDidChange(ui::TextView& view)
{
    if (ui::utf16::length(view.text()) > VideoComments::maxCommentLength)
        view.setText(VideoComments::cutComment(view.text()));
}

void VDPlayAVideoViewController::setKeyboardH(double height)
{
    const double duration = keyboardH != 0 ? barShiftDuration : barRiseDuration;
    keyboardH = height;
    placeBars(duration);
}

void VDPlayAVideoViewController::placeBars(double duration)
{
    const double width = screenWidth();
    const double height = screenHeight();
    const double lift = keyboardH;
    std::weak_ptr<VDPlayAVideoViewController> weak = self<VDPlayAVideoViewController>();
    ui::View::animate(duration, [weak, width, height, lift] {
        auto screen = weak.lock();
        if (!screen)
            return;
        screen->inputView->setFrame({ 0, height - lift - CommentBar::height, width, CommentBar::height });
        screen->signButton->setFrame({ width - 70, height - lift - 115, 50, 50 });
    });
}

void VDPlayAVideoViewController::sendCommentButtonClick()
{
    if (textView->text().empty())
        return;
    // While a post is out the next one waits: the text stays for the user to send again.
    if (!isSendingComment())
        addACommentRequest();
    view()->endEditing(true);
}

// ---- comments ----

std::string VDPlayAVideoViewController::currentUid()
{
    auto user = AppDelegate::shared()->userModel;
    return user ? text(user->uid) : "";
}

void VDPlayAVideoViewController::loadCommentData()
{
    if (AppDelegate::isOffline()) {
        KelTools::showMessageInBottom("暂无可用网络，请检查后重试");
        prepareDanmakuWithoutList();
        return;
    }
    const auto likesTicket = m_listLikesRead.ask();
    m_postedSinceListAsked.clear();
    std::weak_ptr<VDPlayAVideoViewController> weak = self<VDPlayAVideoViewController>();
    KelHttpRequest::get(
        accountQuery("activity/commentList", { { "uId", currentUid() }, { "vId", text(videoInfo->Id) } }),
        fnd::Value(),
        [weak, likesTicket](const fnd::Value& reply) {
            if (auto screen = weak.lock()) {
                screen->likesListed(likesTicket, reply);
                screen->commentListReplied(reply);
            }
        },
        [weak](const http::Error&) {
            if (auto screen = weak.lock())
                screen->commentListFailed();
        });
}

void VDPlayAVideoViewController::commentListFailed()
{
    KelTools::showMessageInBottom("评论数据加载失败");
    prepareDanmakuWithoutList();
}

void VDPlayAVideoViewController::prepareDanmakuWithoutList()
{
    if (player)
        player->danmakuView()->prepareDanmakuSources({});
}

void VDPlayAVideoViewController::commentListReplied(const fnd::Value& reply)
{
    fnd::debugLog("json == %@", reply);
    const std::string code = ReplyEnvelope::errorcode(reply);
    if (code != ErrorCode::Ok && code != ErrorCode::NothingStored) {
        commentListFailed();
        return;
    }
    VideoComments list = VideoComments::fromReply(reply);
    // The list may have been read before the comments posted since it was asked for were
    // stored: they stay on top, newest first. (Their bullet comments stay in the overlay.)
    commentArr.assign(m_postedSinceListAsked.rbegin(), m_postedSinceListAsked.rend());
    commentArr.insert(commentArr.end(), std::make_move_iterator(list.comments.begin()),
                      std::make_move_iterator(list.comments.end()));
    danmakuArr = std::move(list.danmakus);
    // With nothing stored the overlay is prepared all the same (with no comments), or a comment
    // the user posts would never be drawn.
    if (player)
        player->danmakuView()->prepareDanmakuSources(danmakuArr);
    tableView->reloadData();
}

void VDPlayAVideoViewController::addACommentRequest()
{
    const std::string comment = textView->text();
    if (comment == placeholder || isSendingComment())
        return;
    if (AppDelegate::isOffline()) {
        KelTools::showMessageInBottom("暂无可用网络，请检查后重试");
        return;
    }
    if (!player)
        return;
    if (player->currentPlayTime() < 0.2f) {
        // A comment is never timed at the very start.
        const uint32_t r = std::random_device()();
        player->setCurrentPlayTime(0.05f + static_cast<float>(r % 100) / 100.0f);
    }
    char videoTime[64];
    std::snprintf(videoTime, sizeof videoTime, "%f", static_cast<double>(player->currentPlayTime()));
    auto action = ServerAction::begin();
    if (!action)
        return;
    m_sending = comment;
    m_sendButton->setEnabled(false);
    std::weak_ptr<VDPlayAVideoViewController> weak = self<VDPlayAVideoViewController>();
    action->get(
        accountQuery("activity/addComment", { { "uId", currentUid() },
                                             { "vId", text(videoInfo->Id) },
                                             { "content", comment },
                                             { "videoTime", videoTime } }),
        [weak, comment](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->commentReplied(reply, comment);
        },
        [weak](const http::Error&) {
            if (auto screen = weak.lock()) {
                screen->commentSent();
                KelTools::showMessageInBottom("评论失败，请稍后再试");
            }
        });
}

void VDPlayAVideoViewController::commentSent()
{
    m_sending.reset();
    m_sendButton->setEnabled(true);
}

void VDPlayAVideoViewController::commentReplied(const fnd::Value& reply, const std::string& comment)
{
    fnd::debugLog("json == %@", reply);
    commentSent();
    if (!ReplyEnvelope::isOk(reply)) {
        KelTools::showMessageInBottom("评论失败，请重试");
        return;
    }
    KelTools::showMessageInBottom("评论成功");
    if (player) {
        const std::string p = VideoComments::ownCommentAttributes(player->currentPlayTime(), player->totalTime());
        player->danmakuView()->sendDanmakuSource(DanmakuSource::createWithP(p, comment));
    }
    auto posted = std::make_shared<VDVideoCommentModel>();
    posted->addTime = "刚刚";
    posted->comment = comment;
    if (auto user = AppDelegate::shared()->userModel)
        posted->nickName = user->nickname;
    commentArr.insert(commentArr.begin(), posted);
    m_postedSinceListAsked.push_back(posted);
    // What the user typed since the post was sent stays.
    if (textView->text() == comment)
        textView->setText(textView->isEditing() ? "" : placeholder);
    tableView->reloadSections({ 1 }, ui::TableViewRowAnimation::Top);
}
