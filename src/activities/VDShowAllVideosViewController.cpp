/*
 * Shows the entries of one activity, one section of one row each, paged through a PagedList. Loads
 * start from the refresh controls: the header reloads from the first page, and the footer asks
 * pullUp for the next request. loadActivityListData sends the request, or when offline shows the
 * no-network view, whose button starts a fresh reload. Replies come back through replied, where
 * entries.take decides whether the page is shown, dropped or reported as failed. Each card's play
 * button carries its section in its tag, so one handler can find the entry.
 */
#include "activities/VDShowAllVideosViewController.h"

#include "account/AccountQuery.h"
#include "activities/VDPlayAVideoViewController.h"
#include "activities/VDShowAVideoTableViewCell.h"
#include "app/AppDelegate.h"
#include "common/VDNoNetworkView.h"
#include "net/KelHttpRequest.h"

#include "platform/outside/ImageLoader.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void VDShowAllVideosViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("已报名");
    creatPagedTable(self<VDShowAllVideosViewController>(), ui::TableViewStyle::Plain);
    tableView->rowHeight = 270;
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    // The first load goes through the header's refresh, the same path as a pull-down.
    head->beginRefreshing();
}

int VDShowAllVideosViewController::numberOfSections(ui::TableView&)
{
    return static_cast<int>(entries.size());
}

int VDShowAllVideosViewController::numberOfRows(ui::TableView&, int)
{
    return 1;
}

std::shared_ptr<ui::TableViewCell> VDShowAllVideosViewController::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    auto entry = entries.at(indexPath.section);
    if (!entry)
        return nullptr;
    // Targets are added only to newly made cells. Reused ones already call playVideoButtonClick,
    // so only their tag is refreshed below.
    auto cell = std::dynamic_pointer_cast<VDShowAVideoTableViewCell>(table.dequeueReusableCell("showAVideoCell"));
    if (!cell) {
        cell = VDShowAVideoTableViewCell::fromNib();
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        cell->controlButton->addTarget(self<VDShowAllVideosViewController>(),
            &VDShowAllVideosViewController::playVideoButtonClick, ui::ControlEvent::TouchUpInside);
    }
    // The tag is the section, which is the entry index that playVideoButtonClick reads back.
    cell->controlButton->setTag(indexPath.section);
    auto& loader = outside::ImageLoader::shared();
    // Missing fields become empty strings, and the avatar falls back to the placeholder image.
    loader.setImage(cell->videoImageView, entry->imageUrl.value_or(""));
    loader.setImage(cell->headImageView, entry->userHead.value_or(""), ui::Image::named("activity默认头像"));
    cell->nameLabel->setText(entry->nickName.value_or(""));
    cell->sourceLabel->setText("#" + activityTitle + "#");
    cell->timeLabel->setText(entry->addTime.value_or(""));
    return cell;
}

double VDShowAllVideosViewController::heightForRow(ui::TableView&, const ui::IndexPath&)
{
    // Matches the cell's layout: a 55 strip, a square cover as wide as the screen, and a 40 strip.
    // At a width of 375 this gives 470.
    return ui::Screen::main().bounds().width() + 55 + 40;
}

double VDShowAllVideosViewController::heightForHeader(ui::TableView&, int)
{
    return 6;
}

double VDShowAllVideosViewController::heightForFooter(ui::TableView&, int section)
{
    // Only the last section gets a 5-point footer, while 0.1 keeps the others close to zero. With
    // 3 entries, section 2 gets 5.
    return section + 1 == static_cast<int>(entries.size()) ? 5 : 0.1;
}

void VDShowAllVideosViewController::playVideoButtonClick(ui::Control& sender)
{
    auto entry = entries.at(sender.tag());
    auto navigation = navigationController();
    if (!entry || !navigation)
        return;
    auto player = std::make_shared<VDPlayAVideoViewController>();
    player->videoInfo = entry;
    navigation->pushViewController(player, true);
}

void VDShowAllVideosViewController::refreshViewBeginRefreshing(outside::RefreshControl& control)
{
    if (&control == head.get()) {
        loadActivityListData(entries.reload());
        return;
    }
    // Any control other than head is the pull-up. When pullUp gives no further request, nothing is
    // sent.
    if (auto next = pullUp(entries))
        loadActivityListData(*next);
}

void VDShowAllVideosViewController::loadActivityListData(const Paging::Request& request)
{
    if (AppDelegate::isOffline()) {
        // entries is told this request went out unsent before the refresh controls are stopped.
        entries.notSent(request);
        endRefreshing();
        VDNoNetworkView::shareNoNetWorkView()->showIn(view(), self<VDShowAllVideosViewController>(),
            &VDShowAllVideosViewController::reloadDataButtonClick);
        return;
    }
    // Replies that reach a screen already released are dropped through the weak pointer.
    std::weak_ptr<VDShowAllVideosViewController> weak = self<VDShowAllVideosViewController>();
    KelHttpRequest::get(
        accountQuery("activity/VideoList", { { "actId", activityID }, { "num", std::to_string(request.page) } }),
        fnd::Value(),
        [weak, request](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->replied(request, reply, false);
        },
        [weak, request](const http::Error&) {
            // A transport error passes an empty value and failed = true, which only changes the
            // failure message shown.
            if (auto screen = weak.lock())
                screen->replied(request, fnd::Value(), true);
        });
}

void VDShowAllVideosViewController::replied(const Paging::Request& request, const fnd::Value& reply, bool failed)
{
    // Each element of the page becomes a model filled by key-value from that element.
    const auto outcome = entries.take(request, reply, [](const fnd::Value& element) {
        auto entry = std::make_shared<VDCollectionVideoInfoModel>();
        entry->setValuesForKeysWithDictionary(element);
        return entry;
    });
    switch (outcome) {
    // Stale and Outdated replies are ignored entirely, leaving the table and its controls as they
    // are.
    case Paging::Outcome::Stale:
    case Paging::Outcome::Outdated:
        return;
    case Paging::Outcome::Filled:
        showPage(self<VDShowAllVideosViewController>(), entries, [] {});
        return;
    case Paging::Outcome::NothingStored:
        endAndReload();
        return;
    case Paging::Outcome::Refused:
        outside::ProgressHUD::showFailure(failed ? "网络异常" : "加载失败");
        endAndReload();
        return;
    }
}

void VDShowAllVideosViewController::reloadDataButtonClick(ui::Control&)
{
    // When offline the tap does nothing, and the no-network view stays up.
    if (AppDelegate::isOffline())
        return;
    // The no-network view is removed only once a reload has been sent.
    loadActivityListData(entries.reload());
    VDNoNetworkView::shareNoNetWorkView()->removeFromSuperview();
}
