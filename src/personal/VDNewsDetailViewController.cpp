#include "personal/VDNewsDetailViewController.h"

#include "account/AccountQuery.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ServerChanges.h"
#include "common/StringAddition.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"
#include "personal/VDNewsTableViewCell.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

void VDNewsDetailViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("消息详情");
    const ui::Rect screen = ui::Screen::main().bounds();
    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 64, screen.width(), screen.height() - 64),
                                                ui::TableViewStyle::Grouped);
    tableView->setAccessibilityIdentifier("tableView");
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableView->showsVerticalScrollIndicator = false;
    auto me = self<VDNewsDetailViewController>();
    tableView->dataSource = me;
    tableView->delegate = me;
    view()->addSubview(tableView);
}

void VDNewsDetailViewController::viewDidAppear(bool animated)
{
    XXBasicViewController::viewDidAppear(animated);
    makeNewIsRead();
}

std::string VDNewsDetailViewController::indentedContent(const std::string& content)
{
    return "      " + content;
}

void VDNewsDetailViewController::makeNewIsRead()
{
    if (!newsModel)
        return;
    auto user = AppDelegate::shared()->userModel;
    // Whatever the server answers, the message already shows as read here. Its taking the report
    // is a change to the messages and their unread count: a list or a count asked before then
    // may still call the message unread.
    KelHttpRequest::get(accountQuery("user/messageInfo", { { "uId", user ? user->uid.value_or("") : "" },
                                                          { "Id", newsModel->ID.value_or("") } }),
        fnd::Value(),
        [](const fnd::Value& reply) {
            if (ReplyEnvelope::isOk(reply))
                ServerChanges::handled(ServerData::Messages);
        },
        [](const http::Error&) {});
}

std::shared_ptr<ui::TableViewCell> VDNewsDetailViewController::cellForRow(ui::TableView& table, const ui::IndexPath&)
{
    auto cell = std::dynamic_pointer_cast<VDNewsTableViewCell>(table.dequeueReusableCell("newsCell"));
    if (!cell)
        cell = VDNewsTableViewCell::fromNib();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    if (newsModel) {
        cell->titleLabel->setText(newsModel->title.value_or(""));
        cell->dateLabel->setText(newsModel->addTime.value_or(""));
        cell->contentLabel->setText(indentedContent(newsModel->content.value_or("")));
    }
    cell->readedLabel->setHidden(true);
    return cell;
}

double VDNewsDetailViewController::heightForRow(ui::TableView&, const ui::IndexPath&)
{
    const double width = ui::Screen::main().bounds().width() - 2 * VDNewsTableViewCell::textInset;
    const std::string content = newsModel ? indentedContent(newsModel->content.value_or("")) : "";
    return stringSizeHeightWithFontSize(content, 14, width) + VDNewsTableViewCell::textTop
        + VDNewsTableViewCell::textBottom;
}
