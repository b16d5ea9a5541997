/*
 * Runs the discover tab: a horizontally paging scroll view holds a grid of entered videos in its
 * first pane and a table of activities in its second, built only when that pane is first chosen.
 * The two title buttons, tagged 1 and 2, and the end of a swipe all go through
 * chooseNavButtonClick, which colours the buttons, scrolls to the pane and slides the underline.
 * Each list has a paging store (videos, activities) and its own refresh controls. When a control
 * starts, the store gives a request; the load method sends it or, offline, shows the shared
 * no-network view, and the reply goes back through the store's take, whose outcome decides what
 * the list shows. Rows open the video player or the activity's detail screen.
 */
#include "activities/VDDiscoverViewController.h"

#include "activities/VDCollectVideoDetailViewController.h"
#include "activities/VDCollectVideoTableViewCell.h"
#include "activities/VDPlayAVideoViewController.h"
#include "activities/VDVideoListCollectionViewCell.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/VDNoNetworkView.h"
#include "net/KelHttpRequest.h"

#include "platform/outside/ImageLoader.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

#include <string>

namespace {

constexpr int videoPane = 1;
constexpr int activityPane = 2;
constexpr double titleButtonWidth = 70;

// Example: "activity/ActivityList" and page 2 give "activity/ActivityList?num=2".
std::string pagePath(const char* path, int page)
{
    return std::string(path) + "?num=" + std::to_string(page);
}

ui::Size screenSize()
{
    return ui::Screen::main().bounds().size;
}

// The offline view lies in a list: it goes where the list's rows show now, as it does at rest,
// rather than at the top of a list scrolled far down, out of sight.
void placeInSight(ui::View& offline, const ui::ScrollView& list)
{
    ui::Rect frame = offline.frame();
    // Example: the activity table rests at offset −64 with an inset of 64, giving 64; scrolled to
    // 936 it gives 1064, the same 128 below the visible top as at rest.
    frame.origin.y = list.contentOffset().y + list.contentInset().top + 64;
    offline.setFrame(frame);
}

}

void VDDiscoverViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    const ui::Size screen = screenSize();
    setTitle("发现");
    setNavLeftBar(nullptr);

    // Holds two 70 wide buttons side by side; the button tagged t sits at x = (t − 1) × 70, which
    // chooseNavButtonClick relies on to centre the underline.
    auto titleView = std::make_shared<ui::View>(ui::Rect(0, 20, 2 * titleButtonWidth, 44));
    titleView->setBackgroundColor(std::nullopt);
    auto me = self<VDDiscoverViewController>();
    auto titleButton = [&](const char* title, int tag) {
        auto button = std::make_shared<ui::Button>(ui::Rect((tag - 1) * titleButtonWidth, 0, titleButtonWidth, 44));
        button->setTitle(title);
        button->titleLabel()->setFont(ui::Font::system(17));
        button->setTag(tag);
        button->setAccessibilityIdentifier(tag == videoPane ? "navButt1" : "navButt2");
        button->addTarget(me, &VDDiscoverViewController::chooseNavButtonClick, ui::ControlEvent::TouchUpInside);
        titleView->addSubview(button);
        return button;
    };
    navButt1 = titleButton("动态", videoPane);
    navButt2 = titleButton("活动", activityPane);
    navButt1->setTitleColor(colorWithHexString("f14b83"));
    // The video pane shows first, so its button starts at full colour and the other at half.
    navButt2->setTitleColor(colorWithHexString("f14b83", 0.5));
    navLine = std::make_shared<ui::Label>(ui::Rect(10, 43, 50, 1));
    navLine->setBackgroundColor(colorWithHexString("f14b83"));
    titleView->addSubview(navLine);
    navigationItem()->setTitleView(titleView);

    // Each pane is the screen less 64 at the top and 49 at the bottom; the content is two panes
    // wide, and paging stops it on one or the other.
    const double paneHeight = screen.height - 64 - 49;
    bgScroll = std::make_shared<ui::ScrollView>(ui::Rect(0, 64, screen.width, paneHeight));
    bgScroll->setAccessibilityIdentifier("bgScroll");
    bgScroll->setContentSize({ 2 * screen.width, paneHeight });
    bgScroll->pagingEnabled = true;
    bgScroll->showsHorizontalScrollIndicator = false;
    bgScroll->delegate = me;
    view()->addSubview(bgScroll);

    // Only the grid is built here; the activity table waits until its pane is first chosen.
    creatCollectionView();
}

void VDDiscoverViewController::chooseNavButtonClick(ui::Control& sender)
{
    // Any tag but 2 counts as the video pane, so an unexpected sender falls back to the first
    // pane.
    const int pane = sender.tag() == activityPane ? activityPane : videoPane;
    navButt1->setTitleColor(colorWithHexString("f14b83", pane == videoPane ? 1 : 0.5));
    navButt2->setTitleColor(colorWithHexString("f14b83", pane == activityPane ? 1 : 0.5));
    // The table is built once, on first choice, and building it starts its header control.
    if (pane == activityPane && !tableViewA)
        creatTableView();
    // Pane 1 scrolls to x 0 and pane 2 to one screen width.
    bgScroll->setContentOffset({ screenSize().width * (pane - 1), 0 }, true);
    // The animation holds the underline weakly, so it keeps no view alive.
    std::weak_ptr<ui::Label> line = navLine;
    ui::View::animate(0.2, [line, pane] {
        // Centre x = pane × 70 − 35: 35 under the first button, 105 under the second.
        if (auto bar = line.lock())
            bar->setCenter({ pane * titleButtonWidth - titleButtonWidth / 2, 43.5 });
    });
}

void VDDiscoverViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    // The grid and the table also name this screen as delegate; only the paging scroll view may
    // pick a pane.
    if (&scrollView != bgScroll.get())
        return;
    const double width = screenSize().width;
    // Example: width 375 and offset 375 give page 1, the activity pane; a zero width gives page 0
    // instead of dividing by it.
    const int page = width > 0 ? static_cast<int>(scrollView.contentOffset().x / width) : 0;
    chooseNavButtonClick(page == 1 ? *navButt2 : *navButt1);
}

// --- the video grid ---

void VDDiscoverViewController::creatCollectionView()
{
    const ui::Size screen = screenSize();
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->minimumInteritemSpacing = 1;
    layout->minimumLineSpacing = 10;
    layout->sectionInset = { 5, 10, 10, 10 };
    // Two columns: width 375 gives 175.5 per item, since 24 covers the insets of 10 on each side,
    // the spacing of 1 and a little slack so both fit on a row; each item is 43 taller than wide.
    const double side = (screen.width - 24) / 2;
    layout->itemSize = { side, side + 43 };

    collectionView = std::make_shared<ui::CollectionView>(ui::Rect(0, 0, screen.width, screen.height - 64 - 49), layout);
    collectionView->setAccessibilityIdentifier("collectionView");
    collectionView->setBackgroundColor(ui::Color::clear());
    collectionView->alwaysBounceVertical = true;
    collectionView->showsVerticalScrollIndicator = false;
    auto me = self<VDDiscoverViewController>();
    collectionView->dataSource = me;
    collectionView->delegate = me;
    collectionView->registerCell("videoCollectionCell", [](const std::string&) { return VDVideoListCollectionViewCell::fromNib(); });
    bgScroll->addSubview(collectionView);

    // The grid shows a page as soon as it arrives.
    videoControls.attach(collectionView, me, 0);
    // Starting the header control is what asks for the first page; its start is handled in
    // refreshViewBeginRefreshing.
    headC->beginRefreshing();
}

int VDDiscoverViewController::numberOfItems(ui::CollectionView&, int)
{
    return static_cast<int>(videos.size());
}

std::shared_ptr<ui::CollectionViewCell> VDDiscoverViewController::cellForItem(ui::CollectionView& grid, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<VDVideoListCollectionViewCell>(grid.dequeueReusableCell("videoCollectionCell", indexPath));
    auto video = videos.at(indexPath.item());
    // If no video comes back for the index, the dequeued cell is returned as it is.
    if (!cell || !video)
        return cell;
    // The style cycles through 6 by position; didSelectItem gives the player the same item % 6, so
    // the player matches the cell tapped.
    cell->setType(indexPath.item() % 6);
    // The tag carries the item's index to whatever handles the like button.
    cell->likeButton->setTag(indexPath.item());
    auto& loader = outside::ImageLoader::shared();
    loader.setImage(cell->videoImageView, video->imageUrl.value_or(""), ui::Image::named("newVideoListImage"));
    loader.setImage(cell->headImageView, video->userHead.value_or(""), ui::Image::named("activity默认头像"));
    cell->nameLabel->setText(video->nickName.value_or(""));
    cell->titleLabel->setText(video->title.value_or(""));
    return cell;
}

// These delegate methods return the same sizes and spacings as the layout built in
// creatCollectionView; they must be changed together.
ui::Size VDDiscoverViewController::sizeForItem(ui::CollectionView&, const ui::IndexPath&)
{
    const double side = (screenSize().width - 24) / 2;
    return { side, side + 43 };
}

ui::EdgeInsets VDDiscoverViewController::insetForSection(ui::CollectionView&, int)
{
    return { 5, 10, 10, 10 };
}

double VDDiscoverViewController::minimumLineSpacingForSection(ui::CollectionView&, int)
{
    return 10;
}

double VDDiscoverViewController::minimumInteritemSpacingForSection(ui::CollectionView&, int)
{
    return 1;
}

void VDDiscoverViewController::didSelectItem(ui::CollectionView&, const ui::IndexPath& indexPath)
{
    auto video = videos.at(indexPath.item());
    auto navigation = navigationController();
    if (!video || !navigation)
        return;
    auto player = std::make_shared<VDPlayAVideoViewController>();
    player->type = indexPath.item() % 6;
    player->videoInfo = video;
    navigation->pushViewController(player, true);
}

void VDDiscoverViewController::loadVideoListData(const VideoPaging::Request& request)
{
    if (AppDelegate::isOffline()) {
        // Offline: the store is told the request never went out, the refresh stops, and the shared
        // offline view goes over the grid, carrying the pane tag that tells reloadDataButtonClick
        // which list to load.
        videos.notSent(request);
        videoControls.endRefreshing();
        auto offline = VDNoNetworkView::shareNoNetWorkView();
        offline->showIn(collectionView, self<VDDiscoverViewController>(), &VDDiscoverViewController::reloadDataButtonClick,
            videoPane);
        placeInSight(*offline, *collectionView);
        return;
    }
    // Replies hold the screen weakly, so once it is gone they are dropped. A failure is passed on
    // as an empty reply with failed set.
    std::weak_ptr<VDDiscoverViewController> weak = self<VDDiscoverViewController>();
    KelHttpRequest::get(
        pagePath("activity/allvideoList", request.page), fnd::Value(),
        [weak, request](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->videoListReplied(request, reply, false);
        },
        [weak, request](const http::Error&) {
            if (auto screen = weak.lock())
                screen->videoListReplied(request, fnd::Value(), true);
        });
}

void VDDiscoverViewController::videoListReplied(const VideoPaging::Request& request, const fnd::Value& reply, bool failed)
{
    // take files the reply into the store, building one model per element, and says how the reply
    // ended.
    const auto outcome = videos.take(request, reply, [](const fnd::Value& element) {
        auto video = std::make_shared<VDCollectionVideoInfoModel>();
        video->setValuesForKeysWithDictionary(element);
        return video;
    });
    switch (outcome) {
    // take did not apply this reply, so nothing on screen changes.
    case VideoPaging::Outcome::Stale:
    case VideoPaging::Outcome::Outdated:
        return;
    case VideoPaging::Outcome::Filled:
        // A filled page goes through showPage alone; endAndReload below is only for the other
        // outcomes.
        videoControls.showPage(self<VDDiscoverViewController>(), videos);
        return;
    case VideoPaging::Outcome::NothingStored:
        outside::ProgressHUD::showInfo("暂无数据");
        break;
    case VideoPaging::Outcome::Refused:
        // A transport failure shows 未知错误; an answer the store refused shows 加载失败.
        outside::ProgressHUD::showFailure(failed ? "未知错误" : "加载失败");
        break;
    }
    videoControls.endAndReload();
}

// --- the activity list ---

void VDDiscoverViewController::creatTableView()
{
    const ui::Size screen = screenSize();
    // Placed one screen width across, in the second pane, and 64 above it, so it reaches the top
    // of the screen; it is 49 short of the screen's bottom.
    tableViewA = std::make_shared<ui::TableView>(ui::Rect(screen.width, -64, screen.width, screen.height - 49), ui::TableViewStyle::Plain);
    tableViewA->setAccessibilityIdentifier("tableViewA");
    tableViewA->setBackgroundColor(colorWithHexString("f0f0f0"));
    tableViewA->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    // Tag 1 is how the data-source methods tell this table apart; for any other table they give no
    // rows and no cells.
    tableViewA->setTag(1);
    // The table starts 64 above the pane; its first row shows under the bar.
    tableViewA->setContentInset({ 64, 0, 0, 0 });
    tableViewA->setContentOffset({ 0, -64 });
    auto me = self<VDDiscoverViewController>();
    tableViewA->dataSource = me;
    tableViewA->delegate = me;
    bgScroll->addSubview(tableViewA);

    activityControls.attach(tableViewA, me, 0.5);
    headA->beginRefreshing();
}

int VDDiscoverViewController::numberOfRows(ui::TableView& table, int)
{
    return table.tag() == 1 ? static_cast<int>(activities.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> VDDiscoverViewController::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    auto activity = activities.at(indexPath.row);
    if (table.tag() != 1 || !activity)
        return nullptr;
    auto cell = std::dynamic_pointer_cast<VDCollectVideoTableViewCell>(table.dequeueReusableCell("collectVideoCell"));
    // Only a new cell gets the target, so a reused one never gets it twice; the tag is set on
    // every pass, so a tap names the row now shown.
    if (!cell) {
        cell = VDCollectVideoTableViewCell::fromNib();
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        cell->lookClickButt->addTarget(self<VDDiscoverViewController>(), &VDDiscoverViewController::lookButtonClick,
            ui::ControlEvent::TouchUpInside);
    }
    cell->lookClickButt->setTag(indexPath.row);
    auto& loader = outside::ImageLoader::shared();
    loader.setImage(cell->headImage, activity->headurl.value_or(""), ui::Image::named("activity默认头像"));
    cell->nameLabel->setText(activity->author.value_or(""));
    cell->titleLabel->setText(activity->title.value_or(""));
    // The price sign goes before the server's text; an empty money field shows the sign alone.
    cell->moneyLabel->setText("¥" + activity->money.value_or(""));
    loader.setImage(cell->bgImageView, activity->showUrl.value_or(""), ui::Image::named("activityListBG"));
    cell->timeLabel->setText(activity->overtime.value_or(""));
    return cell;
}

double VDDiscoverViewController::heightForRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    auto activity = activities.at(indexPath.row);
    if (table.tag() != 1 || !activity)
        return 0;
    // Measured at the screen's width, which is the table's, so the split in the cell's
    // layoutSubviews gives the title back its measured height.
    return VDCollectVideoTableViewCell::heightForTitle(activity->title.value_or(""), screenSize().width);
}

double VDDiscoverViewController::heightForHeader(ui::TableView&, int)
{
    return 0;
}

double VDDiscoverViewController::heightForFooter(ui::TableView& table, int)
{
    return table.tag() == 1 ? 5 : 0;
}

void VDDiscoverViewController::lookButtonClick(ui::Control& sender)
{
    // The tag set in cellForRow gives the row; a row with no activity does nothing.
    auto activity = activities.at(sender.tag());
    if (!activity)
        return;
    auto detail = std::make_shared<VDCollectVideoDetailViewController>();
    // A missing Id sends an empty activityID to the detail screen.
    detail->activityID = activity->Id.value_or("");
    if (auto navigation = navigationController())
        navigation->pushViewController(detail, true);
}

void VDDiscoverViewController::loadActivityListData(const ActivityPaging::Request& request)
{
    if (AppDelegate::isOffline()) {
        activities.notSent(request);
        activityControls.endRefreshing();
        auto offline = VDNoNetworkView::shareNoNetWorkView();
        offline->showIn(tableViewA, self<VDDiscoverViewController>(), &VDDiscoverViewController::reloadDataButtonClick,
            activityPane);
        placeInSight(*offline, *tableViewA);
        return;
    }
    // The spinner shows only while the list has no rows.
    if (activities.empty())
        outside::ProgressHUD::showHUDAddedTo(tableViewA, true);
    std::weak_ptr<VDDiscoverViewController> weak = self<VDDiscoverViewController>();
    KelHttpRequest::get(
        pagePath("activity/ActivityList", request.page), fnd::Value(),
        [weak, request](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->activityListReplied(request, reply, false);
        },
        [weak, request](const http::Error&) {
            if (auto screen = weak.lock())
                screen->activityListReplied(request, fnd::Value(), true);
        });
}

void VDDiscoverViewController::activityListReplied(const ActivityPaging::Request& request, const fnd::Value& reply,
    bool failed)
{
    const auto outcome = activities.take(request, reply, [](const fnd::Value& element) {
        auto activity = std::make_shared<VDCollectVideoActivityModel>();
        activity->setValuesForKeysWithDictionary(element);
        return activity;
    });
    // Replies that take did not apply return before the spinner is hidden, so a spinner for a
    // request still pending stays up.
    if (outcome == ActivityPaging::Outcome::Stale || outcome == ActivityPaging::Outcome::Outdated)
        return;
    outside::ProgressHUD::hideHUDForView(*tableViewA, true);
    switch (outcome) {
    case ActivityPaging::Outcome::Stale:
    case ActivityPaging::Outcome::Outdated:
        return;
    case ActivityPaging::Outcome::Filled:
        // The rows change only as the table reloads: it never reads a list that has changed
        // under it.
        activityControls.showPage(self<VDDiscoverViewController>(), activities);
        return;
    case ActivityPaging::Outcome::NothingStored:
        outside::ProgressHUD::showInfo("暂无数据");
        break;
    case ActivityPaging::Outcome::Refused:
        outside::ProgressHUD::showFailure(failed ? "未知错误" : "加载失败");
        break;
    }
    activityControls.endAndReload();
}

// --- both ---

void VDDiscoverViewController::refreshViewBeginRefreshing(outside::RefreshControl& control)
{
    // A header control reloads from the first page; a footer control asks the store for the next
    // page and sends nothing if pullUp gives none.
    if (&control == headA.get()) {
        loadActivityListData(activities.reload());
    } else if (&control == footA.get()) {
        if (auto next = activityControls.pullUp(activities))
            loadActivityListData(*next);
    } else if (&control == headC.get()) {
        loadVideoListData(videos.reload());
    } else if (&control == footC.get()) {
        if (auto next = videoControls.pullUp(videos))
            loadVideoListData(*next);
    }
}

void VDDiscoverViewController::reloadDataButtonClick(ui::Control& sender)
{
    // Still offline: the button does nothing and the offline view stays.
    if (AppDelegate::isOffline())
        return;
    // The tag is the pane the offline view was shown for: 1 reloads the grid, anything else the
    // activities.
    if (sender.tag() != videoPane)
        loadActivityListData(activities.reload());
    else
        loadVideoListData(videos.reload());
    // The shared offline view comes off only once a load has been sent.
    VDNoNetworkView::shareNoNetWorkView()->removeFromSuperview();
}
