/*
 * Lists the platforms the signed-in host streams on and lets the host open or remove one.
 * loadMyLiveData fetches the list, and myLiveReplied replaces dataArr on success or on an empty
 * answer, then builds or reloads the table through showPlatforms. Selecting a row pushes
 * VDMyLiveDetailViewController with that platform's id. Confirming an alert whose tag is a row
 * asks the server to remove that platform, and platformRemoved then drops it from dataArr and the
 * table by its id.
 */
#include "platforms/VDMyLiveViewController.h"

#include "account/AccountQuery.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/VDNoDataTableViewCell.h"
#include "common/VDNoNetworkView.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"
#include "platforms/VDMyLiveDetailViewController.h"
#include "platforms/VDPlatformTableViewCell.h"

#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

// Empty when no user is signed in, so the requests then carry an empty uid.
std::string signedInUid()
{
    auto user = AppDelegate::shared()->userModel;
    return user ? user->uid.value_or("") : "";
}

}

void VDMyLiveViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("我的直播");
    loadMyLiveData();
}

void VDMyLiveViewController::loadMyLiveData()
{
    // While offline no request goes out and the table is not built; the no-network view's button
    // calls loadMyLiveData again.
    if (AppDelegate::isOffline()) {
        showNoNetworkView(&VDMyLiveViewController::reloadDataButtonClick);
        return;
    }
    outside::ProgressHUD::dismiss();
    std::weak_ptr<VDMyLiveViewController> weak = self<VDMyLiveViewController>();
    KelHttpRequest::get(
        accountQuery("platform/MyLive", { { "uId", signedInUid() } }), fnd::Value(),
        [weak](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->myLiveReplied(reply);
        },
        [weak](const http::Error&) {
            // A failed request only shows a message; the table is neither built nor changed.
            if (weak.lock())
                outside::ProgressHUD::showFailure("加载失败");
        });
}

void VDMyLiveViewController::myLiveReplied(const fnd::Value& reply)
{
    // Each record in the reply's result becomes a VDPlatformModel, and together they replace the
    // whole list.
    if (ReplyEnvelope::isOk(reply)) {
        dataArr.clear();
        for (const fnd::Value& element : ReplyEnvelope::records(ReplyEnvelope::result(reply))) {
            auto platform = std::make_shared<VDPlatformModel>();
            platform->setValuesForKeysWithDictionary(element);
            dataArr.push_back(platform);
        }
        outside::ProgressHUD::dismiss();
    } else if (ReplyEnvelope::errorcode(reply) == ErrorCode::NothingStored) {
        // The host streams on no platform yet: the empty state says so, nothing failed.
        dataArr.clear();
        outside::ProgressHUD::dismiss();
    } else {
        // The list stays as it was; the host is told why it did not change.
        outside::ProgressHUD::showFailure("加载失败");
    }
    // Runs on every branch, so even a refused first answer builds the table and shows the
    // empty-state row.
    showPlatforms();
}

void VDMyLiveViewController::showPlatforms()
{
    if (!tableView)
        creatTableView();
    else
        tableView->reloadData();
}

void VDMyLiveViewController::reloadDataButtonClick(ui::Control&)
{
    if (AppDelegate::isOffline())
        return;
    loadMyLiveData();
    VDNoNetworkView::shareNoNetWorkView()->removeFromSuperview();
}

void VDMyLiveViewController::creatTableView()
{
    const ui::Rect screen = ui::Screen::main().bounds();
    // The table starts 64 points down and fills the rest of the screen; the empty-state row later
    // takes its full height.
    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 64, screen.width(), screen.height() - 64));
    tableView->setAccessibilityIdentifier("tableView");
    tableView->setBackgroundColor(colorWithHexString("f0f0f0"));
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableView->showsVerticalScrollIndicator = false;
    auto me = self<VDMyLiveViewController>();
    tableView->dataSource = me;
    tableView->delegate = me;
    view()->addSubview(tableView);
}

std::string VDMyLiveViewController::typeText(const VDPlatformModel::StringValue& type)
{
    // Any type other than "mobile" or "pc" reads as game streaming.
    if (type == "mobile")
        return "手机直播";
    if (type == "pc")
        return "电脑直播";
    return "游戏直播";
}

int VDMyLiveViewController::numberOfRows(ui::TableView&, int)
{
    // An empty list still has one row, the empty-state cell.
    return dataArr.empty() ? 1 : static_cast<int>(dataArr.size());
}

double VDMyLiveViewController::heightForRow(ui::TableView& table, const ui::IndexPath&)
{
    return dataArr.empty() ? table.frame().height() : VDPlatformTableViewCell::rowHeight;
}

std::shared_ptr<ui::TableViewCell> VDMyLiveViewController::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    const auto row = static_cast<size_t>(indexPath.row);
    // A row past the end of the list also gets the empty-state cell, so the list is never indexed
    // out of range.
    if (dataArr.empty() || row >= dataArr.size()) {
        auto cell = VDNoDataTableViewCell::fromNib();
        cell->contentLabel->setText("亲，您还没有已开播的平台哦~");
        cell->topImageView->setImage(ui::Image::named("noplatform"));
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<VDPlatformTableViewCell>(table.dequeueReusableCell("platformCell"));
    if (!cell)
        cell = VDPlatformTableViewCell::fromNib();
    const VDPlatformModel& platform = *dataArr[row];
    cell->setPlatform(platform);
    // Here the row tells how the host streams on the platform, not the application's state.
    cell->typeLabel->setText(typeText(platform.type));
    return cell;
}

void VDMyLiveViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    const auto row = static_cast<size_t>(indexPath.row);
    // Tapping the empty-state row, which lies past the list, does nothing.
    if (row >= dataArr.size())
        return;
    auto records = std::make_shared<VDMyLiveDetailViewController>();
    // A platform without an id opens its records with an empty platId.
    records->platId = dataArr[row]->platformId.value_or("");
    if (auto navigation = navigationController())
        navigation->pushViewController(records, true);
}

void VDMyLiveViewController::clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex)
{
    // Only button 1 confirms; the alert's tag holds the row to remove.
    if (buttonIndex == 1)
        deleteAPlatformRequestWithTag(alertView.tag());
}

void VDMyLiveViewController::deleteAPlatformRequestWithTag(int row)
{
    if (AppDelegate::isOffline()) {
        showAlertViewWithTitle("温馨提示！", "无可用网络，请检查后重试~", {}, "好的", std::nullopt, 0);
        return;
    }
    // A tag outside the list sends nothing.
    if (row < 0 || static_cast<size_t>(row) >= dataArr.size())
        return;
    // The reply may come after the list was reloaded: it removes the platform asked about, found
    // by its id, never whatever then stands in that row.
    const std::string platformId = dataArr[static_cast<size_t>(row)]->platformId.value_or("");
    std::weak_ptr<VDMyLiveViewController> weak = self<VDMyLiveViewController>();
    KelHttpRequest::get(
        accountQuery("platform/removePlatform", { { "uid", signedInUid() }, { "platid", platformId } }), fnd::Value(),
        [weak, platformId](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->platformRemoved(platformId, reply);
        },
        {});
}

void VDMyLiveViewController::platformRemoved(const std::string& platformId, const fnd::Value& reply)
{
    // A refused removal leaves the list and the table as they are.
    if (!ReplyEnvelope::isOk(reply))
        return;
    auto it = std::find_if(dataArr.begin(), dataArr.end(),
                           [&](const auto& platform) { return platform->platformId == platformId; });
    // The platform may already be gone, e.g. after a reload that no longer lists it; nothing then
    // changes.
    if (it == dataArr.end())
        return;
    // The row is read before erase, because the iterator is invalid afterwards; e.g. removing id
    // "b" from [a, b, c] deletes row 1.
    const int row = static_cast<int>(it - dataArr.begin());
    dataArr.erase(it);
    if (!tableView)
        return;
    // The last platform gone: the empty-state row stays, so the table is reloaded instead.
    if (dataArr.empty())
        tableView->reloadData();
    else
        tableView->deleteRows({ ui::IndexPath::forRow(row, 0) }, ui::TableViewRowAnimation::Top);
}
