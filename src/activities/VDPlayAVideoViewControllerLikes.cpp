// The video screen's likes and sharing.

#include "activities/VDPlayAVideoViewController.h"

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
    const auto ticket = m_likeAnswers.ask();
    std::weak_ptr<VDPlayAVideoViewController> weak = self<VDPlayAVideoViewController>();
    KelHttpRequest::get(
        accountQuery("activity/addGood",
                     { { "uId", currentUid() }, { "vId", text(videoInfo->Id) }, { "type", std::to_string(islike) } }),
        fnd::Value(),
        [weak, ticket, sent](const fnd::Value& reply) {
            const bool accepted = ReplyEnvelope::isOk(reply);
            if (accepted)
                ServerChanges::handled(ServerData::Likes);
            if (auto screen = weak.lock())
                screen->likeAnswered(ticket, sent, accepted);
        },
        [weak, ticket, sent](const http::Error&) {
            if (auto screen = weak.lock())
                screen->likeAnswered(ticket, sent, false);
        });
}

void VDPlayAVideoViewController::likeAnswered(const FreshRead::Ticket& ticket, int sentIsLike, bool accepted)
{
    // Answers may come back out of turn and some are refused: whatever the user pressed since,
    // the screen goes back to what the server holds after the newest like it accepted.
    if (accepted && m_likeAnswers.take(ticket) == FreshRead::Verdict::Take)
        m_acceptedLike = sentIsLike;
    showServerLikes();
}

void VDPlayAVideoViewController::likesListed(const FreshRead::Ticket& ticket, const fnd::Value& reply)
{
    const std::string code = ReplyEnvelope::errorcode(reply);
    if (code != ErrorCode::Ok && code != ErrorCode::NothingStored)
        return;
    switch (m_listLikesRead.take(ticket)) {
    case FreshRead::Verdict::Take: {
        const VideoComments list = VideoComments::fromReply(reply);
        m_listLikes = Likes { list.islike, list.likeCount };
        // Every like accepted before the list was asked for is in its count.
        m_acceptedLike.reset();
        showServerLikes();
        return;
    }
    case FreshRead::Verdict::Drop:
        return;
    case FreshRead::Verdict::AskAgain:
        askLikesAgain();
        return;
    }
}

void VDPlayAVideoViewController::askLikesAgain()
{
    if (AppDelegate::isOffline())
        return;
    const auto ticket = m_listLikesRead.ask();
    std::weak_ptr<VDPlayAVideoViewController> weak = self<VDPlayAVideoViewController>();
    KelHttpRequest::get(
        accountQuery("activity/commentList", { { "uId", currentUid() }, { "vId", text(videoInfo->Id) } }), fnd::Value(),
        [weak, ticket](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->likesListed(ticket, reply);
        },
        [](const http::Error&) {});
}

void VDPlayAVideoViewController::showServerLikes()
{
    // Without a list the count is the one shown before any: none, and no like of the user's.
    const Likes listed = m_listLikes.value_or(Likes {});
    // The list's own "isHeart" says whether its count holds the user's like already.
    islike = m_acceptedLike.value_or(listed.islike);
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
