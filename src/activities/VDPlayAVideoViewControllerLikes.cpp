// The video screen's likes and sharing.

#include "activities/VDPlayAVideoViewController.h"

#include "activities/VideoShare.h"
#include "account/AccountQuery.h"
#include "app/AppDelegate.h"
#include "common/KelTools.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"

#include "platform/ui/Screen.h"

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
    if (videoInfoCell->isLike()) {
        if (likeCount < std::numeric_limits<int>::max())
            likeCount += 1;
        islike = 1;
    } else {
        if (likeCount >= 1)
            likeCount -= 1;
        islike = 0;
    }
    videoInfoCell->likeNumLabel->setText(std::to_string(likeCount));
    isLikeVideoRequest();
}

void VDPlayAVideoViewController::isLikeVideoRequest()
{
    if (AppDelegate::isOffline())
        return;
    const Likes sent { islike, likeCount };
    const auto ticket = m_serverLikes.ask();
    std::weak_ptr<VDPlayAVideoViewController> weak = self<VDPlayAVideoViewController>();
    KelHttpRequest::get(
        accountQuery("activity/addGood",
                     { { "uId", currentUid() }, { "vId", text(videoInfo->Id) }, { "type", std::to_string(islike) } }),
        fnd::Value(),
        [weak, ticket, sent](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->likeAnswered(ticket, sent, ReplyEnvelope::isOk(reply));
        },
        [weak, ticket, sent](const http::Error&) {
            if (auto screen = weak.lock())
                screen->likeAnswered(ticket, sent, false);
        });
}

void VDPlayAVideoViewController::likeAnswered(AcceptedValue<Likes>::Ticket ticket, const Likes& sent, bool accepted)
{
    // Answers may come back out of turn and some are refused: whatever the user pressed since,
    // the screen goes back to what the server holds after the newest request it accepted.
    if (accepted)
        m_serverLikes.accept(ticket, sent);
    islike = m_serverLikes.value().islike;
    likeCount = m_serverLikes.value().likeCount;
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
