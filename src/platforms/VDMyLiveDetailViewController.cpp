/*
 * Shows one platform's live income records a page at a time, one record per table section. Each
 * load starts in loadIncomeAndOutMoneyData with a Records::Request from dataArr, and its reply or
 * failure goes back through dataArr.take with that same request. The outcome of take decides
 * whether the table is built, reloaded, or left alone. lastRequest keeps the latest request so the
 * no-network button can ask for it again.
 */
#include "platforms/VDMyLiveDetailViewController.h"

#include "account/AccountQuery.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/VDNoDataTableViewCell.h"
#include "common/VDNoNetworkView.h"
#include "net/KelHttpRequest.h"
#include "platforms/VDLiveDetailTableViewCell.h"

#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double recordHeight = 100;

}

void VDMyLiveDetailViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("直播记录");
    loadIncomeAndOutMoneyData(dataArr.reload());
}

void VDMyLiveDetailViewController::loadIncomeAndOutMoneyData(Records::Request request)
{
    // Stored before the offline check, so reloadDataButtonClick retries this very page even when
    // it was never sent.
    lastRequest = request;
    if (AppDelegate::isOffline()) {
        // dataArr is told this request was never sent before the no-network view takes over the
        // screen.
        dataArr.notSent(request);
        endRefreshing();
        showNoNetworkView(&VDMyLiveDetailViewController::reloadDataButtonClick);
        return;
    }
    outside::ProgressHUD::dismiss();
    auto user = AppDelegate::shared()->userModel;
    // Without a signed-in user the query goes out with an empty uId.
    const std::string uid = user ? user->uid.value_or("") : "";
    const std::string path = accountQuery("platform/myLiveIncome",
        { { "uId", uid }, { "platId", platId }, { "num", std::to_string(request.page) } });
    // The callbacks hold only a weak reference, so a reply that arrives after the screen is gone
    // does nothing.
    std::weak_ptr<VDMyLiveDetailViewController> weak = self<VDMyLiveDetailViewController>();
    KelHttpRequest::get(
        path, fnd::Value(),
        [weak, request](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->incomeReplied(request, reply);
        },
        [weak, request](const http::Error&) {
            if (auto screen = weak.lock())
                screen->incomeFailed(request);
        });
}

void VDMyLiveDetailViewController::incomeReplied(Records::Request request, const fnd::Value& reply)
{
    auto make = [](const fnd::Value& element) {
        auto record = std::make_shared<VDPlatformIncomeModel>();
        record->setValuesForKeysWithDictionary(element);
        return record;
    };
    // The request travels with the reply so dataArr can tell an answer to an earlier request from
    // the current one; Stale and Outdated answers leave the screen untouched.
    switch (dataArr.take(request, reply, make)) {
    case Records::Outcome::Stale:
    case Records::Outcome::Outdated:
        return;
    case Records::Outcome::Filled:
        // showPage receives creatUI as the way to build the table for this page.
        showPage(self<VDMyLiveDetailViewController>(), dataArr, [this] { creatUI(); });
        return;
    case Records::Outcome::NothingStored:
        // An empty answer builds the table on the first load, so the empty-state cell shows; later
        // empty answers only reload it.
        if (!tableView)
            creatUI();
        else
            endAndReload();
        return;
    case Records::Outcome::Refused:
        recordsRefused();
        return;
    }
}

void VDMyLiveDetailViewController::incomeFailed(Records::Request request)
{
    // A failure also goes through take, with an empty reply and no maker, so a failed stale
    // request is ignored just like a stale reply.
    if (const auto outcome = dataArr.take(request, fnd::Value(), {});
        outcome == Records::Outcome::Stale || outcome == Records::Outcome::Outdated)
        return;
    recordsRefused();
}

void VDMyLiveDetailViewController::recordsRefused()
{
    outside::ProgressHUD::showFailure("获取失败");
    // The records shown stay; an empty list now says that it could not be loaded (until a
    // pull-down loads), not that there is nothing. Before the first answer there is no list.
    endAndReload();
}

void VDMyLiveDetailViewController::reloadDataButtonClick(ui::Control&)
{
    if (AppDelegate::isOffline())
        return;
    // Asks dataArr again for the page last wanted, then removes the shared no-network view.
    loadIncomeAndOutMoneyData(dataArr.again(lastRequest));
    VDNoNetworkView::shareNoNetWorkView()->removeFromSuperview();
}

void VDMyLiveDetailViewController::creatUI()
{
    creatPagedTable(self<VDMyLiveDetailViewController>());
    tableView->setBackgroundColor(ui::Color::clear());
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
}

void VDMyLiveDetailViewController::refreshViewBeginRefreshing(outside::RefreshControl& control)
{
    if (&control == head.get()) {
        loadIncomeAndOutMoneyData(dataArr.reload());
        return;
    }
    // Any other control is the pull-up; when pullUp gives no request, nothing is loaded.
    if (auto next = pullUp(dataArr))
        loadIncomeAndOutMoneyData(*next);
}

int VDMyLiveDetailViewController::numberOfSections(ui::TableView&)
{
    // One section per record; an empty list still needs one section for its empty-state cell.
    return dataArr.empty() ? 1 : static_cast<int>(dataArr.size());
}

int VDMyLiveDetailViewController::numberOfRows(ui::TableView&, int)
{
    return 1;
}

std::shared_ptr<ui::TableViewCell> VDMyLiveDetailViewController::cellForRow(ui::TableView& table,
                                                                             const ui::IndexPath& indexPath)
{
    if (dataArr.empty())
        return emptyListCell(table, dataArr, "亲，此平台暂无数据记录哦~", "noplatform", "获取失败");
    auto cell = std::dynamic_pointer_cast<VDLiveDetailTableViewCell>(table.dequeueReusableCell("livedetailCell"));
    if (!cell) {
        cell = VDLiveDetailTableViewCell::fromNib();
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    }
    const auto section = static_cast<size_t>(indexPath.section);
    // A section past the records leaves the cell as it was dequeued or created.
    if (section < dataArr.size())
        cell->show(*dataArr.items()[section]);
    return cell;
}

double VDMyLiveDetailViewController::heightForHeader(ui::TableView&, int)
{
    // Records are 10 points apart; the lone empty-state section gets a near-zero header.
    return dataArr.empty() ? 0.1 : 10;
}

double VDMyLiveDetailViewController::heightForFooter(ui::TableView&, int)
{
    return 0.1;
}

double VDMyLiveDetailViewController::heightForRow(ui::TableView&, const ui::IndexPath&)
{
    // The empty cell takes the screen height less 64, e.g. 667 − 64 = 603; each record row is
    // recordHeight, 100.
    return dataArr.empty() ? ui::Screen::main().bounds().height() - 64 : recordHeight;
}
