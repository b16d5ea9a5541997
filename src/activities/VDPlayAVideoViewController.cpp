/*
 * Builds the video screen and runs its playback and table. viewDidLoad makes the info cell, a
 * grouped table whose header is the player, the comment bar, and floating sign-up and back
 * buttons; it then registers for keyboard and shared-like notifications and asks for the comments.
 * Every action and callback holds the screen weakly, so a screen already gone ignores them.
 * Playback state is read from the player's start button: resumeVideo and pauseVideoByUser both
 * return early unless it is selected, and releaseVideo pauses, detaches the media, stops the
 * overlay and drops the player. Section 0 is the single info row; section 1 lists commentArr.
 */
#include "activities/VDPlayAVideoViewController.h"

#include "activities/CommentBar.h"
#include "activities/HostLikes.h"
#include "activities/VDCollectVideoDetailViewController.h"
#include "activities/VDVideoCommentTableViewCell.h"
#include "common/ColorAddition.h"

#include "platform/outside/ImageLoader.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// A control's touch-up sends `method` to the screen while it lives.
void connect(const std::shared_ptr<ui::Control>& control, std::weak_ptr<VDPlayAVideoViewController> screen,
             void (VDPlayAVideoViewController::*method)(),
             ui::ControlEvent events = ui::ControlEvent::TouchUpInside)
{
    // Only a weak pointer is captured, so the control, which lives in the screen's own views,
    // never keeps the screen alive; after the screen is gone a touch does nothing.
    control->addAction([screen, method](ui::Control&) {
        if (auto strong = screen.lock())
            ((*strong).*method)();
    }, events);
}

}

double VDPlayAVideoViewController::screenWidth() { return ui::Screen::main().bounds().width(); }
double VDPlayAVideoViewController::screenHeight() { return ui::Screen::main().bounds().height(); }
// An absent value reads as an empty string, so labels, URLs and query fields built from a model
// never meet a missing value.
std::string VDPlayAVideoViewController::text(const XXBasicModel::StringValue& value) { return value.value_or(""); }

VDPlayAVideoViewController::~VDPlayAVideoViewController()
{
    // A player still held here, as when the screen went without releaseVideo, has its media
    // detached before the screen is destroyed.
    if (player)
        player->setPlayer(nullptr);
}

void VDPlayAVideoViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    // A screen opened without a video still gets an empty model, so every text() read below yields
    // an empty string rather than failing.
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

    // The table ends CommentBar::height above the bottom, so the comment bar never covers its last
    // rows.
    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 0, width, height - CommentBar::height), ui::TableViewStyle::Grouped);
    tableView->setAccessibilityIdentifier("tableView");
    tableView->dataSource = me;
    tableView->delegate = me;
    tableView->showsVerticalScrollIndicator = false;
    view()->addSubview(tableView);

    // The player is a square, width by width, and as the table header it scrolls away with the
    // rows; scrollViewDidScroll uses this same width.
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

    // placeBars later lifts this button and the comment bar by the keyboard height, keeping these
    // offsets from the bottom.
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
    // Without a comment list, like presses accepted since this moment count on what the screen
    // showed.
    m_opened = ServerChanges::now();
    m_likesScreen = HostLikes::shared().newScreen();
    // The watch is tied to this screen's own number from newScreen; likedElsewhere runs when a
    // press on another screen of this video is accepted.
    m_likesWatch = HostLikes::shared().watch(likedVideo(), m_likesScreen, [weak] {
        if (auto screen = weak.lock())
            screen->likedElsewhere();
    });
    // Asked last, because the reply reloads the table and prepares the player's overlay, both of
    // which must exist by then.
    loadCommentData();
}

void VDPlayAVideoViewController::buildInfoCell()
{
    std::weak_ptr<VDPlayAVideoViewController> weak = self<VDPlayAVideoViewController>();
    videoInfoCell = VDAVideoInfoTableViewCell::fromNib();
    videoInfoCell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    connect(videoInfoCell->likeButton, weak, &VDPlayAVideoViewController::likeVideoButtonClick);
    connect(videoInfoCell->shareButton, weak, &VDPlayAVideoViewController::shareVideoButtonClick);
    // type must be set by the opening screen before the view loads, or the cell keeps the default
    // 0.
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
    // Resumes only a video that was playing when editing began or the screen was covered;
    // pauseVideoByUser clears the flag.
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
    // The player view may hold no media, after releaseVideo detached it.
    if (auto media = player->player())
        media->play();
    player->startDanmakuIfPlaying();
    // The switch being on means the overlay is hidden (as in switchValueChanged), so a restarted
    // overlay must be hidden again.
    if (videoInfoCell->switchDanmku->isOn())
        player->danmakuView()->setHidden(true);
}

void VDPlayAVideoViewController::pauseVideoByUser()
{
    if (!player || !player->maskView()->startBtn->isSelected())
        return;
    // Clearing the flag keeps viewWillAppear and the end of editing from restarting a video the
    // user paused.
    isVideoShouldPlay = false;
    // Triggers the start button's own action, so the pause takes the same path as a tap on it.
    player->startAction(*player->maskView()->startBtn);
}

void VDPlayAVideoViewController::releaseVideo()
{
    pauseVideoByUser();
    if (!player)
        return;
    // Pausing first needs the player; only then is the media detached, the overlay stopped and the
    // view dropped.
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
    // The first detail screen found on the stack is reused rather than pushing another; its
    // activity is set before popping back to it.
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
    // This screen stays under the pushed one, so its player is only paused; since the pause clears
    // isVideoShouldPlay, coming back does not restart it.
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
    // A tap on the video flips the back button between shown and hidden.
    backButton->setHidden(!backButton->isHidden());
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
        // The like count and state are redrawn whenever the info row is asked for, so any reload
        // shows the latest likeCount and islike.
        showLikes();
        return videoInfoCell;
    }
    // A reused cell keeps its selection style; only a cell made from the nib needs it set.
    auto cell = std::dynamic_pointer_cast<VDVideoCommentTableViewCell>(table.dequeueReusableCell("videoCommentCell"));
    if (!cell) {
        cell = VDVideoCommentTableViewCell::fromNib();
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    }
    // The row indexes commentArr, the same vector numberOfRows counts for this section.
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
    // The height comes from the comment's text and the screen width, so it follows how the text
    // wraps.
    return VDVideoCommentTableViewCell::heightForComment(text(comment->comment), screenWidth());
}

std::shared_ptr<ui::View> VDPlayAVideoViewController::viewForHeader(ui::TableView&, int section)
{
    // Only the comment section has a header; heightForHeader gives section 0 almost no height.
    if (section != 1)
        return nullptr;
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, screenWidth(), 40));
    auto label = std::make_shared<ui::Label>(ui::Rect(10, 0, 200, 40));
    label->setAccessibilityIdentifier("commentCountLabel");
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(colorWithHexString("111111"));
    label->setFont(ui::Font::system(15));
    // The count includes the user's own posted comments, since commentArr holds them on top of the
    // list's.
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
    // Only a drag or its deceleration counts; offset changes from reloads or code neither end
    // editing nor move the bar.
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
