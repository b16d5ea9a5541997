/*
 * Lists the user's messages page by page in a table, marks opened ones read and deletes swiped
 * ones. Each load takes a Request from dataArr, a PagedList. Its take method judges the reply
 * against that request and returns an Outcome, which pageReplied turns into table updates, most of
 * them posted to the main run loop. m_opened keeps opened messages read across later pages.
 * m_deleting holds the Hold for each deletion in flight; the server's answer either releases it
 * with letGo or returns the message with putBack.
 */
#include "personal/VDMessageViewController.h"

#include "account/AccountQuery.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/KelTools.h"
#include "common/VDNoDataTableViewCell.h"
#include "common/VDNoNetworkView.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"
#include "personal/VDNewsDetailViewController.h"
#include "personal/VDNewsListTableViewCell.h"

#include "platform/ui/Image.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

namespace {

// This gives an empty string when no user model exists or it has no uid, and the request then goes
// out with an empty uId.
std::string userId()
{
    auto user = AppDelegate::shared()->userModel;
    return user ? user->uid.value_or("") : "";
}

}

void VDMessageViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("消息");
    // The first load, a pull-down and the retry button all start from the request that reload
    // gives.
    loadNewsData(dataArr.reload());
}

void VDMessageViewController::viewWillAppear(bool animated)
{
    XXBasicViewController::viewWillAppear(animated);
    // A message opened in the detail shows as read on return.
    if (tableView)
        tableView->reloadData();
}

void VDMessageViewController::loadNewsData(Request request)
{
    // When offline, the request is reported to dataArr as not sent, any running refresh stops and
    // the no-network view offers a retry.
    if (AppDelegate::isOffline()) {
        dataArr.notSent(request);
        endRefreshing();
        showNoNetworkView(&VDMessageViewController::reloadDataButtonClick);
        return;
    }
    if (!tableView)
        outside::ProgressHUD::hideHUDForView(*view(), false);
    std::string path = accountQuery("user/messageList",
        { { "uId", userId() }, { "num", std::to_string(request.page) } });
    std::weak_ptr<VDMessageViewController> weak = self<VDMessageViewController>();
    // Both success and failure end in pageReplied with the same request; failure passes an empty
    // value with failed set, so one method judges every reply.
    KelHttpRequest::get(
        path, fnd::Value(),
        [weak, request](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->pageReplied(request, reply, false);
        },
        [weak, request](const http::Error&) {
            if (auto screen = weak.lock())
                screen->pageReplied(request, fnd::Value(), true);
        });
}

void VDMessageViewController::pageReplied(Request request, const fnd::Value& reply, bool failed)
{
    using Outcome = PagedList<std::shared_ptr<VDNewsModel>>::Outcome;
    // take matches the reply against the request and builds each element into a model. A message
    // opened on this screen stays read even when this reply still calls it unread.
    const Outcome outcome = dataArr.take(request, reply, [this](const fnd::Value& element) {
        auto news = VDNewsModel::fromReply(element);
        if (news->unread() && m_opened.contains(news->ID.value_or("")))
            news->isRead = "1";
        return news;
    });
    std::weak_ptr<VDMessageViewController> weak = self<VDMessageViewController>();
    // later posts a step to the main run loop and runs it only if the screen still exists by then.
    auto later = [weak](auto step) {
        fnd::RunLoop::main().post([weak, step] {
            if (auto screen = weak.lock())
                step(*screen);
        });
    };
    switch (outcome) {
    // A Stale outcome changes nothing on screen.
    case Outcome::Stale:
        return;
    case Outcome::Outdated:
        // Asked before a deletion was accepted: the message deleted could come back with it.
        loadNewsData(dataArr.reload());
        return;
    case Outcome::Filled:
        later([](VDMessageViewController& screen) {
            outside::ProgressHUD::hideHUDForView(*screen.view(), false);
            // The HUD goes and showPage presents the list; it is given creatTableView for building
            // the table.
            screen.showPage(screen.self<VDMessageViewController>(), screen.dataArr, [&screen] { screen.creatTableView(); });
        });
        return;
    case Outcome::NothingStored:
        // Nothing (more) stored: the messages shown stay, a first load shows the empty row.
        later([](VDMessageViewController& screen) {
            outside::ProgressHUD::hideHUDForView(*screen.view(), false);
            if (!screen.tableView)
                screen.creatTableView();
            else
                screen.endAndReload();
        });
        return;
    case Outcome::Refused:
        break;
    }
    // Only Refused gets this far. A failed transfer keeps the rows shown once the pull-down
    // exists, and otherwise shows the no-network view.
    if (failed) {
        later([](VDMessageViewController& screen) {
            outside::ProgressHUD::hideHUDForView(*screen.view(), false);
            if (!screen.head)
                screen.showNoNetworkView(&VDMessageViewController::reloadDataButtonClick);
            else
                screen.endAndReload();
        });
        return;
    }
    // A reply that the server sent but refused is handled at once, not posted.
    outside::ProgressHUD::hideHUDForView(*view(), false);
    if (!tableView) {
        // A first load that the server refused still leaves a list to pull down again, which
        // says that it failed until then.
        creatTableView();
        KelTools::showMessageInBottom(failureText);
        return;
    }
    endAndReload();
}

void VDMessageViewController::creatTableView()
{
    creatPagedTable(self<VDMessageViewController>());
}

void VDMessageViewController::reloadDataButtonClick(ui::Control&)
{
    if (AppDelegate::isOffline())
        return;
    loadNewsData(dataArr.reload());
    VDNoNetworkView::shareNoNetWorkView()->removeFromSuperview();
}

void VDMessageViewController::refreshViewBeginRefreshing(outside::RefreshControl& control)
{
    if (&control == head.get()) {
        loadNewsData(dataArr.reload());
        return;
    }
    if (auto next = pullUp(dataArr))
        loadNewsData(*next);
}

// --- table ---

int VDMessageViewController::numberOfSections(ui::TableView&)
{
    return 1;
}

int VDMessageViewController::numberOfRows(ui::TableView&, int)
{
    // An empty list still has one row, the empty-state cell.
    return dataArr.empty() ? 1 : static_cast<int>(dataArr.size());
}

double VDMessageViewController::heightForRow(ui::TableView&, const ui::IndexPath&)
{
    // The empty row fills the screen's height less 64; on a 667-high screen it is 603 high.
    return dataArr.empty() ? ui::Screen::main().bounds().height() - 64 : 60;
}

double VDMessageViewController::heightForHeader(ui::TableView&, int)
{
    return dataArr.empty() ? 0.1 : 10;
}

std::shared_ptr<ui::TableViewCell> VDMessageViewController::cellForRow(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath)
{
    // The empty row shows emptyText or failureText according to dataArr's state.
    if (dataArr.empty())
        return emptyListCell(table, dataArr, emptyText, "nonews", failureText);
    // A cell is reused when the table has one under this identifier and is built with fromNib
    // otherwise. Every field is set each time, so a reused cell shows none of an earlier message.
    auto cell = std::dynamic_pointer_cast<VDNewsListTableViewCell>(table.dequeueReusableCell("newsListCell"));
    if (!cell)
        cell = VDNewsListTableViewCell::fromNib();
    const auto& news = *dataArr.items().at(static_cast<size_t>(indexPath.row));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->titleLab->setText(news.title.value_or(""));
    cell->dateLabel->setText(news.addTime.value_or(""));
    // The unread marker follows the model, so after markRead a reload hides it.
    cell->noReadLabel->setHidden(!news.unread());
    return cell;
}

void VDMessageViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    // The lone empty-state row is row 0 with no message behind it, so a tap there does nothing.
    if (indexPath.row >= static_cast<int>(dataArr.size()))
        return;
    auto news = dataArr.items().at(static_cast<size_t>(indexPath.row));
    if (news->unread())
        markRead(news);
    auto detail = std::make_shared<VDNewsDetailViewController>();
    detail->newsModel = news;
    if (auto navigation = navigationController())
        navigation->pushViewController(detail, true);
}

void VDMessageViewController::markRead(const std::shared_ptr<VDNewsModel>& news)
{
    news->isRead = "1";
    const std::string identifier = news->ID.value_or("");
    // A message without an identifier is marked only in its own model, because it can not be
    // matched in later pages.
    if (identifier.empty())
        return;
    // m_opened lets take in pageReplied mark later copies of this message read.
    m_opened.insert(identifier);
    // A page that arrived before the opening and waits to be shown holds the message too.
    dataArr.forEachItem([&](const std::shared_ptr<VDNewsModel>& item) {
        if (item->ID.value_or("") == identifier)
            item->isRead = "1";
    });
}

bool VDMessageViewController::canEditRow(ui::TableView&, const ui::IndexPath& indexPath)
{
    // A message without an identifier can not be named to the server, so it can not be deleted.
    const auto row = static_cast<size_t>(indexPath.row);
    return row < dataArr.size() && !dataArr.items()[row]->ID.value_or("").empty();
}

void VDMessageViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                 const ui::IndexPath& indexPath)
{
    // Only a deletion of an existing row is acted on. Other styles, and the empty-state row, are
    // ignored.
    if (style != ui::TableViewCellEditingStyle::Delete || indexPath.row >= static_cast<int>(dataArr.size()))
        return;
    requestForDeleteANewsWithANews(dataArr.items().at(static_cast<size_t>(indexPath.row)));
}

void VDMessageViewController::requestForDeleteANewsWithANews(const std::shared_ptr<VDNewsModel>& news)
{
    if (AppDelegate::isOffline()) {
        showAlertViewWithTitle("温馨提示！", "无可用网络，请检查后重试~", {}, "好的", std::nullopt, 0);
        return;
    }
    // The message is named by its identifier from here on: the list may change before the
    // reply, and only this message may leave it.
    const std::string identifier = news->ID.value_or("");
    // An empty identifier can not be sent, and a message whose deletion is already out is not
    // asked for twice.
    if (identifier.empty() || m_deleting.contains(identifier))
        return;
    // holdOut takes the matching message out of sight in dataArr and returns the Hold that later
    // either puts it back or lets it go.
    m_deleting[identifier] = dataArr.holdOut(
        [identifier](const std::shared_ptr<VDNewsModel>& item) { return item->ID.value_or("") == identifier; });
    if (tableView)
        tableView->reloadData();
    std::weak_ptr<VDMessageViewController> weak = self<VDMessageViewController>();
    KelHttpRequest::get(
        accountQuery("user/removeMessage", { { "uId", userId() }, { "Id", identifier } }), fnd::Value(),
        [weak, identifier](const fnd::Value& reply) {
            // ServerChanges::handled runs for an accepted reply even when the screen has already
            // closed.
            if (ReplyEnvelope::isOk(reply))
                ServerChanges::handled(ServerData::Messages);
            if (auto screen = weak.lock())
                screen->deleteReplied(identifier, reply);
        },
        [weak, identifier](const http::Error&) {
            if (auto screen = weak.lock())
                screen->deleteRefused(identifier);
        });
}

void VDMessageViewController::deleteReplied(const std::string& identifier, const fnd::Value& reply)
{
    fnd::debugLog("json == %@", reply);
    // A reply that is not OK is handled like a failed transfer: the message comes back.
    if (!ReplyEnvelope::isOk(reply)) {
        deleteRefused(identifier);
        return;
    }
    // A page asked before this answer and still to come is asked again (the messages changed).
    if (auto deletion = m_deleting.extract(identifier))
        dataArr.letGo(deletion.mapped());
}

void VDMessageViewController::deleteRefused(const std::string& identifier)
{
    // extract removes the entry and gives an empty node when none exists, so a second answer for
    // the same identifier does nothing.
    auto deletion = m_deleting.extract(identifier);
    if (deletion.empty())
        return;
    // The server keeps the message: it shows where it stands among the rows now. When no page
    // shown holds it any more (a pull-down replaced them), its page brings it back.
    dataArr.putBack(deletion.mapped());
    // The reload shows the returned message again.
    if (tableView)
        tableView->reloadData();
}
