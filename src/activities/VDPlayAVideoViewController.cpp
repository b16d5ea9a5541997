#include "activities/VDPlayAVideoViewController.h"

#include "activities/CommentBar.h"
#include "activities/VDCollectVideoDetailViewController.h"
#include "activities/VDVideoCommentTableViewCell.h"
#include "activities/VideoComments.h"
#include "activities/VideoShare.h"
#include "account/AccountQuery.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/KelTools.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"

#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/outside/ImageLoader.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <cstdio>
#include <limits>
#include <random>

namespace {

double screenWidth() { return ui::Screen::main().bounds().width(); }
double screenHeight() { return ui::Screen::main().bounds().height(); }

// Seconds the comment bar takes to follow the keyboard: from the bottom, and from one keyboard
// height to another.
constexpr double barRiseDuration = 0.23;
constexpr double barShiftDuration = 0.05;

std::string text(const XXBasicModel::StringValue& value) { return value.value_or(""); }

// A control's touch-up sends `method` to the screen while it lives.
void connect(const std::shared_ptr<ui::Control>& control, std::weak_ptr<VDPlayAVideoViewController> screen,
             void (VDPlayAVideoViewController::*method)(),
             ui::ControlEvent events = ui::ControlEvent::TouchUpInside)
{
    control->addAction([screen, method](ui::Control&) {
        if (auto strong = screen.lock())
            ((*strong).*method)();
    }, events);
}

}

VDPlayAVideoViewController::~VDPlayAVideoViewController()
{
    if (player)
        player->setPlayer(nullptr);
}

void VDPlayAVideoViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    if (!videoInfo)
        videoInfo = std::make_shared<VDCollectionVideoInfoModel>();
    auto me = self<VDPlayAVideoViewController>();
    std::weak_ptr<VDPlayAVideoViewController> weak = me;
    const double width = screenWidth();
    const double height = screenHeight();

    setTitle("视频详情");
    auto back = ui::BarButtonItem::withImage(ui::Image::named("nav_back"), ui::BarButtonItemStyle::Plain);
    back->setTarget(me, &VDPlayAVideoViewController::bachViewControllButtonClick);
    setNavLeftBar(back);

    commentArr.clear();
    danmakuArr.clear();
    buildInfoCell();

    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 0, width, height - CommentBar::height), ui::TableViewStyle::Grouped);
    tableView->setAccessibilityIdentifier("tableView");
    tableView->dataSource = me;
    tableView->delegate = me;
    tableView->showsVerticalScrollIndicator = false;
    view()->addSubview(tableView);

    player = HQMediaPlayer::create({ 0, 0, width, width });
    player->setAccessibilityIdentifier("player");
    player->setVideoURL(text(videoInfo->videoUrl));
    tableView->setTableHeaderView(player);
    m_videoTap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->tapTableView();
    });
    player->addGestureRecognizer(m_videoTap);

    buildCommentBar(width, height);

    signButton = std::make_shared<ui::Button>(ui::Rect(width - 70, height - 115, 50, 50));
    signButton->setAccessibilityIdentifier("signButton");
    signButton->setBackgroundColor(colorWithHexString("f14b83"));
    signButton->layer()->cornerRadius = 25;
    signButton->setClipsToBounds(true);
    signButton->setTitle("立即\n报名");
    signButton->titleLabel()->setNumberOfLines(2);
    signButton->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    signButton->titleLabel()->setFont(ui::Font::system(15));
    signButton->setTitleColor(ui::Color::white());
    connect(signButton, weak, &VDPlayAVideoViewController::signInButtonClick);
    view()->addSubview(signButton);

    backButton = std::make_shared<ui::Button>(ui::Rect(8, 20, 35, 35));
    backButton->setAccessibilityIdentifier("backButton");
    backButton->setBackgroundColor(ui::Color::clear());
    backButton->setImage(ui::Image::named("nav_back"));
    connect(backButton, weak, &VDPlayAVideoViewController::bachViewControllButtonClick);
    view()->addSubview(backButton);

    monitorKeyboard = std::make_unique<MonitorKeyboard>();
    monitorKeyboard->monitoringKeyboard(me);
    loadCommentData();
}

void VDPlayAVideoViewController::buildInfoCell()
{
    std::weak_ptr<VDPlayAVideoViewController> weak = self<VDPlayAVideoViewController>();
    videoInfoCell = VDAVideoInfoTableViewCell::fromNib();
    videoInfoCell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    connect(videoInfoCell->likeButton, weak, &VDPlayAVideoViewController::likeVideoButtonClick);
    connect(videoInfoCell->shareButton, weak, &VDPlayAVideoViewController::shareVideoButtonClick);
    videoInfoCell->setType(type);
    const std::string plays = text(videoInfo->playNum) + "次播放";
    videoInfoCell->lookLabel->setText(plays);
    videoInfoCell->playNumLabel->setText(plays);
    outside::ImageLoader::shared().setImage(videoInfoCell->headImageView, text(videoInfo->userHead),
                                            ui::Image::named("activity默认头像"));
    videoInfoCell->nameLabel->setText(text(videoInfo->nickName));
    videoInfoCell->titleLabel->setText("#" + text(videoInfo->title) + "#");
    connect(videoInfoCell->switchDanmku, weak, &VDPlayAVideoViewController::switchValueChanged,
            ui::ControlEvent::ValueChanged);
}

void VDPlayAVideoViewController::buildCommentBar(double width, double height)
{
    auto bar = std::make_shared<CommentBar>(width, height);
    inputView = bar;
    textView = bar->textView;
    textView->delegate = self<VDPlayAVideoViewController>();
    m_sendButton = bar->sendButton;
    connect(m_sendButton, self<VDPlayAVideoViewController>(), &VDPlayAVideoViewController::sendCommentButtonClick);
    view()->addSubview(inputView);
}

// ---- appearing ----

void VDPlayAVideoViewController::viewWillAppear(bool animated)
{
    XXBasicViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
    if (player && isVideoShouldPlay)
        resumeVideo();
}

void VDPlayAVideoViewController::viewWillDisappear(bool animated)
{
    XXBasicViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, true);
}

void VDPlayAVideoViewController::resumeVideo()
{
    // A pause by the play button since the edit began is the user's last word.
    if (!player || !player->maskView()->startBtn->isSelected())
        return;
    if (auto media = player->player())
        media->play();
    player->danmakuView()->start();
    if (videoInfoCell->switchDanmku->isOn())
        player->danmakuView()->setHidden(true);
}

void VDPlayAVideoViewController::pauseVideoByUser()
{
    if (!player || !player->maskView()->startBtn->isSelected())
        return;
    isVideoShouldPlay = false;
    player->startAction(*player->maskView()->startBtn);
}

void VDPlayAVideoViewController::releaseVideo()
{
    pauseVideoByUser();
    if (!player)
        return;
    player->setPlayer(nullptr);
    // The comments stop with the picture; the view itself goes with the table.
    player->danmakuView()->stop();
    player.reset();
}

// ---- actions ----

void VDPlayAVideoViewController::bachViewControllButtonClick()
{
    releaseVideo();
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void VDPlayAVideoViewController::signInButtonClick()
{
    view()->endEditing(true);
    auto navigation = navigationController();
    if (!navigation)
        return;
    const std::string activity = text(videoInfo->actId);
    for (const auto& screen : navigation->viewControllers()) {
        auto detail = std::dynamic_pointer_cast<VDCollectVideoDetailViewController>(screen);
        if (!detail)
            continue;
        detail->activityID = activity;
        releaseVideo();
        navigation->popToViewController(detail.get(), true);
        // It may have shown another activity: it shows the video's own.
        detail->loadActivityDetailData();
        return;
    }
    pauseVideoByUser();
    auto detail = std::make_shared<VDCollectVideoDetailViewController>();
    detail->activityID = activity;
    navigation->pushViewController(detail, true);
}

void VDPlayAVideoViewController::switchValueChanged()
{
    view()->endEditing(true);
    if (player)
        player->danmakuView()->setHidden(videoInfoCell->switchDanmku->isOn());
}

void VDPlayAVideoViewController::tapTableView()
{
    view()->endEditing(true);
    backButton->setHidden(!backButton->isHidden());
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

// ---- table ----

int VDPlayAVideoViewController::numberOfRows(ui::TableView&, int section)
{
    return section == 0 ? 1 : static_cast<int>(commentArr.size());
}

std::shared_ptr<ui::TableViewCell> VDPlayAVideoViewController::cellForRow(ui::TableView& table,
                                                                         const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        showLikes();
        return videoInfoCell;
    }
    auto cell = std::dynamic_pointer_cast<VDVideoCommentTableViewCell>(table.dequeueReusableCell("videoCommentCell"));
    if (!cell) {
        cell = VDVideoCommentTableViewCell::fromNib();
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    }
    const auto& comment = commentArr.at(static_cast<size_t>(indexPath.row));
    cell->setComment(text(comment->comment));
    outside::ImageLoader::shared().setImage(cell->headImageView, text(comment->userHead),
                                            ui::Image::named("activity默认头像"));
    cell->nameLabel->setText(text(comment->nickName));
    cell->timeLabel->setText(text(comment->addTime));
    return cell;
}

double VDPlayAVideoViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return infoRowHeight;
    const auto& comment = commentArr.at(static_cast<size_t>(indexPath.row));
    return VDVideoCommentTableViewCell::heightForComment(text(comment->comment), screenWidth());
}

std::shared_ptr<ui::View> VDPlayAVideoViewController::viewForHeader(ui::TableView&, int section)
{
    if (section != 1)
        return nullptr;
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, screenWidth(), 40));
    auto label = std::make_shared<ui::Label>(ui::Rect(10, 0, 200, 40));
    label->setAccessibilityIdentifier("commentCountLabel");
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(colorWithHexString("111111"));
    label->setFont(ui::Font::system(15));
    label->setText("评论(" + std::to_string(commentArr.size()) + ")");
    header->addSubview(label);
    return header;
}

void VDPlayAVideoViewController::didSelectRow(ui::TableView&, const ui::IndexPath&)
{
    view()->endEditing(true);
}

void VDPlayAVideoViewController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    if (!scrollView.isDragging() && !scrollView.isDecelerating())
        return;
    view()->endEditing(true);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(scrollView.contentOffset().y <= screenWidth() - 64, true);
}

void VDPlayAVideoViewController::showLikes()
{
    videoInfoCell->likeNumLabel->setText(std::to_string(likeCount));
    videoInfoCell->setIsLike(islike);
}

// ---- likes ----

void VDPlayAVideoViewController::likeVideoButtonClick()
{
    view()->endEditing(true);
    if (AppDelegate::isOffline()) {
        KelTools::showMessageInBottom("暂无可用网络，请检查后重试");
        return;
    }
    m_likeBefore = { islike, likeCount };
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
    const LikeChange change { m_likeBefore.first, m_likeBefore.second, islike, likeCount };
    std::weak_ptr<VDPlayAVideoViewController> weak = self<VDPlayAVideoViewController>();
    KelHttpRequest::get(
        accountQuery("activity/addGood",
                     { { "uId", currentUid() }, { "vId", text(videoInfo->Id) }, { "type", std::to_string(islike) } }),
        fnd::Value(),
        [weak, change](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->likeAnswered(change, ReplyEnvelope::isOk(reply));
        },
        [weak, change](const http::Error&) {
            if (auto screen = weak.lock())
                screen->likeAnswered(change, false);
        });
}

void VDPlayAVideoViewController::likeAnswered(const LikeChange& change, bool accepted)
{
    // A refused like is put back, unless the user has changed it again since: then the later
    // request has the last word.
    if (accepted || islike != change.islikeAfter || likeCount != change.likeCountAfter)
        return;
    islike = change.islikeBefore;
    likeCount = change.likeCountBefore;
    videoInfoCell->setIsLike(islike);
    videoInfoCell->likeNumLabel->setText(std::to_string(likeCount));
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
        return;
    }
    std::weak_ptr<VDPlayAVideoViewController> weak = self<VDPlayAVideoViewController>();
    KelHttpRequest::get(
        accountQuery("activity/commentList", { { "uId", currentUid() }, { "vId", text(videoInfo->Id) } }),
        fnd::Value(),
        [weak](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->commentListReplied(reply);
        },
        [weak](const http::Error&) {
            if (weak.lock())
                KelTools::showMessageInBottom("评论数据加载失败");
        });
}

void VDPlayAVideoViewController::commentListReplied(const fnd::Value& reply)
{
    fnd::debugLog("json == %@", reply);
    const std::string code = ReplyEnvelope::errorcode(reply);
    if (code != ErrorCode::Ok && code != ErrorCode::NothingStored) {
        KelTools::showMessageInBottom("评论数据加载失败");
        return;
    }
    VideoComments list = VideoComments::fromReply(reply);
    islike = list.islike;
    likeCount = list.likeCount;
    commentArr = std::move(list.comments);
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
    m_sending = comment;
    m_sendButton->setEnabled(false);
    std::weak_ptr<VDPlayAVideoViewController> weak = self<VDPlayAVideoViewController>();
    KelHttpRequest::get(
        accountQuery("activity/addComment", { { "uId", currentUid() },
                                             { "vId", text(videoInfo->Id) },
                                             { "content", comment },
                                             { "videoTime", videoTime } }),
        fnd::Value(),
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
    // What the user typed since the post was sent stays.
    if (textView->text() == comment)
        textView->setText(textView->isEditing() ? "" : placeholder);
    tableView->reloadSections({ 1 }, ui::TableViewRowAnimation::Top);
}
