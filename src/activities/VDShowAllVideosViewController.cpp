#include "activities/VDShowAllVideosViewController.h"

#include "account/AccountQuery.h"
#include "activities/VDPlayAVideoViewController.h"
#include "activities/VDShowAVideoTableViewCell.h"
#include "app/AppDelegate.h"
#include "common/KelTools.h"
#include "common/VDNoNetworkView.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"

#include "platform/foundation/RunLoop.h"
#include "platform/outside/ImageLoader.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

VDShowAllVideosViewController::~VDShowAllVideosViewController()
{
    if (m_endRefreshTimer)
        m_endRefreshTimer->invalidate();
    if (head)
        head->free();
    if (foot)
        foot->free();
}

void VDShowAllVideosViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("已报名");
    const ui::Rect screen = ui::Screen::main().bounds();
    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 64, screen.width(), screen.height() - 64), ui::TableViewStyle::Plain);
    tableView->setAccessibilityIdentifier("tableView");
    tableView->rowHeight = 270;
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    auto me = self<VDShowAllVideosViewController>();
    tableView->dataSource = me;
    tableView->delegate = me;
    view()->addSubview(tableView);

    head = outside::RefreshHeader::header();
    foot = outside::RefreshFooter::footer();
    head->setScrollView(tableView);
    head->delegate = me;
    foot->setScrollView(tableView);
    foot->delegate = me;
    head->beginRefreshing();
}

int VDShowAllVideosViewController::numberOfSections(ui::TableView&)
{
    return static_cast<int>(entries.items.size());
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
    auto cell = std::dynamic_pointer_cast<VDShowAVideoTableViewCell>(table.dequeueReusableCell("showAVideoCell"));
    if (!cell) {
        cell = VDShowAVideoTableViewCell::fromNib();
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        cell->controlButton->addTarget(self<VDShowAllVideosViewController>(),
            &VDShowAllVideosViewController::playVideoButtonClick, ui::ControlEvent::TouchUpInside);
    }
    cell->controlButton->setTag(indexPath.section);
    auto& loader = outside::ImageLoader::shared();
    loader.setImage(cell->videoImageView, entry->imageUrl.value_or(""));
    loader.setImage(cell->headImageView, entry->userHead.value_or(""), ui::Image::named("activity默认头像"));
    cell->nameLabel->setText(entry->nickName.value_or(""));
    cell->sourceLabel->setText("#" + activityTitle + "#");
    cell->timeLabel->setText(entry->addTime.value_or(""));
    return cell;
}

double VDShowAllVideosViewController::heightForRow(ui::TableView&, const ui::IndexPath&)
{
    return ui::Screen::main().bounds().width() + 55 + 40;
}

double VDShowAllVideosViewController::heightForHeader(ui::TableView&, int)
{
    return 6;
}

double VDShowAllVideosViewController::heightForFooter(ui::TableView&, int section)
{
    return section + 1 == static_cast<int>(entries.items.size()) ? 5 : 0.1;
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
        entries.restart();
        loadActivityListData();
    } else if (&control == foot.get()) {
        if (entries.advance()) {
            loadActivityListData();
        } else {
            foot->endRefreshing();
            KelTools::showMessageInBottom("已全部加载");
        }
    }
}

void VDShowAllVideosViewController::loadActivityListData()
{
    if (AppDelegate::isOffline()) {
        entries.wentOffline(foot && foot->isRefreshing());
        if (foot)
            endRefreshing();
        VDNoNetworkView::shareNoNetWorkView()->showIn(view(), self<VDShowAllVideosViewController>(),
            &VDShowAllVideosViewController::reloadDataButtonClick);
        return;
    }
    std::weak_ptr<VDShowAllVideosViewController> weak = self<VDShowAllVideosViewController>();
    const auto request = entries.request();
    KelHttpRequest::get(
        accountQuery("activity/VideoList", { { "actId", activityID }, { "num", std::to_string(request.page) } }),
        fnd::Value(),
        [weak, request](const fnd::Value& reply) {
            if (auto screen = weak.lock(); screen && screen->entries.isCurrent(request))
                screen->replied(request, reply);
        },
        [weak, request](const http::Error&) {
            if (auto screen = weak.lock(); screen && screen->entries.isCurrent(request))
                screen->failed();
        });
}

void VDShowAllVideosViewController::replied(const Paging::Request& request, const fnd::Value& reply)
{
    const std::string code = ReplyEnvelope::errorcode(reply);
    if (code == ErrorCode::Ok) {
        entries.applyOkReply(request, reply);
        tableView->reloadData();
        std::weak_ptr<VDShowAllVideosViewController> weak = self<VDShowAllVideosViewController>();
        if (m_endRefreshTimer)
            m_endRefreshTimer->invalidate();
        m_endRefreshTimer = fnd::RunLoop::main().after(0.5, [weak] {
            if (auto screen = weak.lock())
                screen->endRefreshing();
        });
    } else if (code == ErrorCode::NothingStored) {
        endRefreshing();
        tableView->reloadData();
    } else {
        outside::ProgressHUD::showFailure("加载失败");
        if (foot->isRefreshing())
            entries.rollBack();
        endRefreshing();
    }
}

void VDShowAllVideosViewController::failed()
{
    if (foot->isRefreshing())
        entries.rollBack();
    endRefreshing();
    outside::ProgressHUD::showFailure("网络异常");
}

void VDShowAllVideosViewController::endRefreshing()
{
    head->endRefreshing();
    foot->endRefreshing();
}

void VDShowAllVideosViewController::reloadDataButtonClick(ui::Control&)
{
    if (AppDelegate::isOffline())
        return;
    entries.restart();
    loadActivityListData();
    VDNoNetworkView::shareNoNetWorkView()->removeFromSuperview();
}
