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
#include <utility>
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
    ++m_likeListsOut;
    m_posted.clear();
    std::weak_ptr<VDPlayAVideoViewController> weak = self<VDPlayAVideoViewController>();
    KelHttpRequest::get(
        accountQuery("activity/commentList", { { "uId", currentUid() }, { "vId", text(videoInfo->Id) } }),
        fnd::Value(),
        [weak, likesTicket](const fnd::Value& reply) {
            if (auto screen = weak.lock()) {
                screen->likesListed(likesTicket, &reply);
                screen->commentListReplied(reply);
            }
        },
        [weak, likesTicket](const http::Error&) {
            if (auto screen = weak.lock()) {
                screen->likesListed(likesTicket, nullptr);
                screen->commentListFailed();
            }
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

void VDPlayAVideoViewController::prepareDanmaku()
{
    if (player)
        player->danmakuView()->prepareDanmakuSources(danmakuArr);
}

void VDPlayAVideoViewController::listComments()
{
    commentArr.clear();
    commentArr.reserve(m_posted.size() + m_list.comments.size());
    for (auto posted = m_posted.rbegin(); posted != m_posted.rend(); ++posted)
        commentArr.push_back(posted->row);
    commentArr.insert(commentArr.end(), m_list.comments.begin(), m_list.comments.end());
    danmakuArr = m_list.danmakus;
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
    // The comments posted since the list was asked for stay on top, newest first, and their
    // bullet comments stay in the overlay, whether or not the server had stored them when it
    // read the list. Where it had, the list's copy goes.
    for (const auto& posted : m_posted)
        list.take(posted);
    // The comment being posted may be in the list already; until its answer tells, the list's
    // copy waits aside.
    m_heldForPost.reset();
    m_listAnsweredDuringPost = m_sending.has_value();
    if (m_sending)
        m_heldForPost = list.take(*m_sending);
    m_list = std::move(list);
    listComments();
    // With nothing stored the overlay is prepared all the same (with no comments), or a comment
    // the user posts would never be drawn.
    prepareDanmaku();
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
    auto user = AppDelegate::shared()->userModel;
    m_sending = PostedComment { user ? text(user->nickname) : "", comment, player->currentPlayTime() };
    m_listAnsweredDuringPost = false;
    m_sendButton->setEnabled(false);
    std::weak_ptr<VDPlayAVideoViewController> weak = self<VDPlayAVideoViewController>();
    action->get(
        accountQuery("activity/addComment", { { "uId", currentUid() },
                                             { "vId", text(videoInfo->Id) },
                                             { "content", comment },
                                             { "videoTime", videoTime } }),
        [weak](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->commentReplied(reply);
        },
        [weak](const http::Error&) {
            if (auto screen = weak.lock())
                screen->commentFailed("评论失败，请稍后再试");
        });
}

void VDPlayAVideoViewController::commentFailed(const std::string& message)
{
    m_sending.reset();
    m_listAnsweredDuringPost = false;
    m_sendButton->setEnabled(true);
    KelTools::showMessageInBottom(message);
    // The list's copy was not the user's own after all: it shows as the list had it.
    if (auto held = std::exchange(m_heldForPost, std::nullopt)) {
        m_list.putBack(std::move(*held));
        listComments();
        prepareDanmaku();
        tableView->reloadData();
    }
}

void VDPlayAVideoViewController::commentReplied(const fnd::Value& reply)
{
    fnd::debugLog("json == %@", reply);
    if (!ReplyEnvelope::isOk(reply)) {
        commentFailed("评论失败，请重试");
        return;
    }
    PostedComment posted = std::move(m_sending).value_or(PostedComment {});
    m_sending.reset();
    m_sendButton->setEnabled(true);
    posted.id = PostedComment::idFromReply(reply);
    KelTools::showMessageInBottom("评论成功");
    if (player) {
        const std::string p = VideoComments::ownCommentAttributes(player->currentPlayTime(), player->totalTime());
        player->danmakuView()->sendDanmakuSource(DanmakuSource::createWithP(p, posted.text));
    }
    posted.row = std::make_shared<VDVideoCommentModel>();
    posted.row->addTime = "刚刚";
    posted.row->comment = posted.text;
    if (auto user = AppDelegate::shared()->userModel)
        posted.row->nickName = user->nickname;
    // A list answered while the post was out may hold it: the list's copy goes, the user's own
    // stays. Known by its id only now, it may also be another than the one held back. A list
    // answered before the post went out cannot hold it: nothing of it goes.
    bool listChanged = false;
    auto held = std::exchange(m_heldForPost, std::nullopt);
    const bool listMayHoldIt = std::exchange(m_listAnsweredDuringPost, false);
    if (held && !posted.isListedAs(*held->comment)) {
        m_list.putBack(std::move(*held));
        listChanged = true;
    }
    if (listMayHoldIt && (!held || listChanged))
        listChanged = m_list.take(posted).has_value() || listChanged;
    const std::string comment = posted.text;
    m_posted.push_back(std::move(posted));
    listComments();
    if (listChanged)
        prepareDanmaku();
    // What the user typed since the post was sent stays.
    if (textView->text() == comment)
        textView->setText(textView->isEditing() ? "" : placeholder);
    if (listChanged)
        tableView->reloadData();
    else
        tableView->reloadSections({ 1 }, ui::TableViewRowAnimation::Top);
}
