/*
 * Loads the host's income and expense records from "bank/moneyDetail" page by page and shows them
 * in a table. The PagedList makes each request, which is sent unless the app is offline. Its reply
 * or failure comes back to pageReplied, where the list sorts the answer into an outcome, and the
 * table is built on the first answer. Pull-down starts again from the first page, pull-up asks for
 * the next one, and the no-network view's button retries.
 */
#include "wallet/VDIncomeDetailViewController.h"

#include "account/AccountQuery.h"
#include "app/AppDelegate.h"
#include "common/KelTools.h"
#include "common/VDNoDataTableViewCell.h"
#include "common/VDNoNetworkView.h"
#include "wallet/VDIncomeDetailTableViewCell.h"
#include "wallet/WalletRequest.h"
#include "wallet/WalletUser.h"

#include "platform/foundation/DecimalNumber.h"
#include "platform/outside/ImageLoader.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

void VDIncomeDetailViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("收支详情");
    // Only the first page is asked for here; the table is built once its answer arrives, in
    // pageReplied.
    loadIncomeAndOutMoneyData(pages.reload());
}

void VDIncomeDetailViewController::viewWillDisappear(bool animated)
{
    XXBasicViewController::viewWillDisappear(animated);
}

// Worked: "12.50" leads with 12.5 and becomes "+12.50"; "-3" and "0" are not above zero and are
// returned as they are; "+5" already holds a '+' and stays "+5".
std::string VDIncomeDetailViewController::signedAmount(const std::string& totalMoney)
{
    // An amount the server already signed keeps its one sign. The sign follows the whole value,
    // not its cents: 0.0000001 is income too, and so is an amount too large for the wallet.
    if (!(fnd::DecimalNumber::leading(totalMoney).value() > 0) || totalMoney.find('+') != std::string::npos)
        return totalMoney;
    return "+" + totalMoney;
}

void VDIncomeDetailViewController::loadIncomeAndOutMoneyData(const Request& request)
{
    // While offline the request is handed back to the list as not sent, and any running refresh
    // stops. The no-network view then offers a retry that calls reloadDataButtonClick.
    if (AppDelegate::isOffline()) {
        pages.notSent(request);
        endRefreshing();
        WalletRequest::showNoNetwork(self<VDIncomeDetailViewController>(), &VDIncomeDetailViewController::reloadDataButtonClick);
        return;
    }
    outside::ProgressHUD::hideHUDForView(*view(), false);
    // Both closures copy the request, so each answer is matched with the page that asked for it. A
    // failure passes an empty Value and takes the same path as a reply.
    WalletRequest::getWhileShown(
        accountQuery("bank/moneyDetail", { { "uId", WalletUser::uid() }, { "num", std::to_string(request.page) } }),
        self<VDIncomeDetailViewController>(),
        [request](VDIncomeDetailViewController& screen, const fnd::Value& reply) { screen.pageReplied(request, reply); },
        [request](VDIncomeDetailViewController& screen) { screen.pageReplied(request, fnd::Value()); });
}

void VDIncomeDetailViewController::pageReplied(const Request& request, const fnd::Value& reply)
{
    // Each element of the reply becomes one record, filled by key through VDIncomeAndOutModel's
    // property table.
    auto outcome = pages.take(request, reply, [](const fnd::Value& element) {
        auto record = std::make_shared<VDIncomeAndOutModel>();
        record->setValuesForKeysWithDictionary(element);
        return record;
    });
    switch (outcome) {
    // These answers leave the screen exactly as it is.
    case PagedList<std::shared_ptr<VDIncomeAndOutModel>>::Outcome::Stale:
    case PagedList<std::shared_ptr<VDIncomeAndOutModel>>::Outcome::Outdated:
        return;
    case PagedList<std::shared_ptr<VDIncomeAndOutModel>>::Outcome::Refused:
        // A refusal or a failed request (no reply): the records shown stay, and an empty list
        // says that it could not be loaded until a pull-down loads it.
        if (!tableView) {
            creatUI();
            KelTools::showMessageInBottom("加载失败");
            return;
        }
        outside::ProgressHUD::showFailure("获取失败");
        endAndReload();
        return;
    case PagedList<std::shared_ptr<VDIncomeAndOutModel>>::Outcome::NothingStored:
        if (!tableView)
            creatUI();
        else
            endAndReload();
        return;
    case PagedList<std::shared_ptr<VDIncomeAndOutModel>>::Outcome::Filled:
        // creatUI is handed over for the case where this filled page is the first answer and the
        // table does not exist yet.
        showPage(self<VDIncomeDetailViewController>(), pages, [this] { creatUI(); });
        return;
    }
}

void VDIncomeDetailViewController::reloadDataButtonClick(ui::Control&)
{
    // While still offline the retry does nothing and the no-network view stays up.
    if (AppDelegate::isOffline())
        return;
    loadIncomeAndOutMoneyData(pages.reload());
    VDNoNetworkView::shareNoNetWorkView()->removeFromSuperview();
}

void VDIncomeDetailViewController::creatUI()
{
    creatPagedTable(self<VDIncomeDetailViewController>());
    tableView->showsVerticalScrollIndicator = false;
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
}

void VDIncomeDetailViewController::refreshViewBeginRefreshing(outside::RefreshControl& control)
{
    // The head control is the pull-down and reloads from the first page; any other control is the
    // pull-up, and when pullUp gives no request nothing is sent.
    if (&control == head.get()) {
        loadIncomeAndOutMoneyData(pages.reload());
        return;
    }
    if (auto next = pullUp(pages))
        loadIncomeAndOutMoneyData(*next);
}

double VDIncomeDetailViewController::heightForRow(ui::TableView&, const ui::IndexPath&)
{
    // An empty list has a single filler row as tall as the screen minus 64, for example 667 − 64 =
    // 603; each record row is 80, matching the cell.
    return pages.empty() ? ui::Screen::main().bounds().height() - 64 : 80;
}

std::shared_ptr<ui::TableViewCell> VDIncomeDetailViewController::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    // The filler cell shows the no-records text with the "noincome" image, or "获取失败" for the
    // failed case.
    if (pages.empty())
        return emptyListCell(table, pages, "亲，您还没有已开播的平台哦~", "noincome", "获取失败");
    auto cell = std::dynamic_pointer_cast<VDIncomeDetailTableViewCell>(table.dequeueReusableCell("incomeDetailCell"));
    if (!cell)
        cell = VDIncomeDetailTableViewCell::fromNib();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->setBackgroundColor(ui::Color::clear());
    // When the list is not empty there is one row per record, so the row is the record's index.
    const auto& record = *pages.items()[indexPath.row];
    cell->nameLabel->setText(record.platName.value_or(""));
    cell->numberLabel->setText(signedAmount(record.totalMoney.value_or("")));
    cell->dateLabel->setText(record.addTime.value_or(""));
    // The "收支详情" image stands in until the icon at iconUrl has loaded.
    outside::ImageLoader::shared().setImage(cell->headImageView, record.iconUrl.value_or(""), ui::Image::named("收支详情"));
    return cell;
}
