// The video screen's likes and sharing.

#include "activities/VDPlayAVideoViewController.h"

#include "activities/HostLikes.h"
#include "activities/VideoComments.h"
#include "activities/VideoShare.h"
#include "account/AccountQuery.h"
#include "app/AppDelegate.h"
#include "common/KelTools.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"

#include "platform/ui/Screen.h"

#include <algorithm>
#include <limits>

// ---- likes ----

void VDPlayAVideoViewController::likeVideoButtonClick()
{
    view()->endEditing(true);
    if (AppDelegate::isOffline()) {
        KelTools::showMessageInBottom("暂无可用网络，请检查后重试");
        return;
    }
    videoInfoCell->setIsLike(videoInfoCell->isLike() ? 0 : 1);
    islike = videoInfoCell->isLike() ? 1 : 0;
    if (islike) {
        if (likeCount < std::numeric_limits<int>::max())
            likeCount += 1;
    } else if (likeCount >= 1) {
        likeCount -= 1;
    }
    videoInfoCell->likeNumLabel->setText(std::to_string(likeCount));
    isLikeVideoRequest();
}

void VDPlayAVideoViewController::isLikeVideoRequest()
{
    if (AppDelegate::isOffline())
        return;
    const int sent = islike;
    const HostLikes::Video video = likedVideo();
    const auto press = HostLikes::shared().pressed(video, m_likesScreen);
    std::weak_ptr<VDPlayAVideoViewController> weak = self<VDPlayAVideoViewController>();
    // The answer counts whether or not the screen is still there: another screen of the video
    // may show the likes by now.
    auto answered = [weak, video, press, sent](bool accepted) {
        HostLikes::shared().answered(video, press, sent, accepted);
        // Answers may come back out of turn and some are refused: whatever the user pressed
        // since, the screen goes back to what the server holds after the newest like it accepted.
        if (auto screen = weak.lock())
            screen->showServerLikes();
    };
    KelHttpRequest::get(
        accountQuery("activity/addGood", { { "uId", video.host }, { "vId", video.id }, { "type", std::to_string(sent) } }),
        fnd::Value(),
        [answered](const fnd::Value& reply) { answered(ReplyEnvelope::isOk(reply)); },
        [answered](const http::Error&) { answered(false); });
}

void VDPlayAVideoViewController::likesListed(const FreshRead::Ticket& ticket, const fnd::Value* reply)
{
    --m_likeListsOut;
    const std::string code = reply ? ReplyEnvelope::errorcode(*reply) : "";
    if (code != ErrorCode::Ok && code != ErrorCode::NothingStored)
        return;
    const FreshRead::Verdict verdict = m_listLikesRead.take(ticket);
    // A list asked before a press was accepted holds the count of its moment, and its "isHeart"
    // says whether the press is in it: until a newer one comes, it is the count to go by.
    if (!m_listLikes || ticket.serial > m_listLikes->serial) {
        const VideoComments list = VideoComments::fromReply(*reply);
        m_listLikes = Likes { list.islike, list.likeCount, ticket.sent, ticket.serial };
        showServerLikes();
    }
    if (verdict == FreshRead::Verdict::AskAgain)
        askLikesAgain();
}

void VDPlayAVideoViewController::likedElsewhere()
{
    showServerLikes();
    // The list read before the press may be old in the others' likes too; one asked already
    // is asked again when it comes.
    if (m_listLikes && m_likeListsOut == 0)
        askLikesAgain();
}

void VDPlayAVideoViewController::askLikesAgain()
{
    if (AppDelegate::isOffline())
        return;
    const auto ticket = m_listLikesRead.ask();
    ++m_likeListsOut;
    std::weak_ptr<VDPlayAVideoViewController> weak = self<VDPlayAVideoViewController>();
    KelHttpRequest::get(
        accountQuery("activity/commentList", { { "uId", currentUid() }, { "vId", text(videoInfo->Id) } }), fnd::Value(),
        [weak, ticket](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->likesListed(ticket, &reply);
        },
        [weak, ticket](const http::Error&) {
            if (auto screen = weak.lock())
                screen->likesListed(ticket, nullptr);
        });
}

HostLikes::Video VDPlayAVideoViewController::likedVideo() const
{
    return { currentUid(), text(videoInfo->Id) };
}

void VDPlayAVideoViewController::showServerLikes()
{
    // Without a list the count is the one shown before any: none, and no like of the user's.
    const Likes listed = m_listLikes.value_or(Likes { 0, 0, m_opened, 0 });
    // The list's own "isHeart" says whether its count holds the user's like already.
    islike = HostLikes::shared().likedSince(likedVideo(), listed.asked).value_or(listed.islike);
    const long long count = static_cast<long long>(listed.likeCount) + islike - listed.islike;
    likeCount = static_cast<int>(std::clamp<long long>(count, 0, std::numeric_limits<int>::max()));
    if (!videoInfoCell)
        return;
    videoInfoCell->likeNumLabel->setText(std::to_string(likeCount));
    // The heart beats only when it fills again.
    if (videoInfoCell->isLike() != islike)
        videoInfoCell->setIsLike(islike);
}

// ---- sharing ----

void VDPlayAVideoViewController::shareVideoButtonClick()
{
    view()->endEditing(true);
    if (!shareView) {
        shareView = std::make_shared<CustomShareView>(ui::Rect(0, 0, screenWidth(), screenHeight()));
        auto me = self<VDPlayAVideoViewController>();
        for (int tag = 0; tag < 5; ++tag)
            shareView->targetButton(tag)->addTarget(me, &VDPlayAVideoViewController::chooseAShareLogoButtonClick,
                                                    ui::ControlEvent::TouchUpInside);
        view()->addSubview(shareView);
    }
    shareView->showShareView();
}

void VDPlayAVideoViewController::chooseAShareLogoButtonClick(ui::Control& sender)
{
    std::weak_ptr<VDPlayAVideoViewController> weak = self<VDPlayAVideoViewController>();
    shareView->hideThenPost([weak, tag = sender.tag()] {
        if (auto screen = weak.lock())
            screen->postShare(tag);
    });
}

void VDPlayAVideoViewController::postShare(int tag)
{
    if (const auto service = CustomShareView::shareServiceForTag(tag))
        VideoShare::post(*videoInfo, *service, self<ui::ViewController>());
}
