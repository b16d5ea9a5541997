#pragma once

#include "common/FreshRead.h"
#include "common/XXBasicViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>

class AppDelegate;

// The personal-centre tab: the host's header, the unread messages, the balance and the grid of
// entries. It owns its tab's badge, the unread count the server reports.
class VDMyselfViewController : public XXBasicViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
public:
    const char* className() const override { return "VDMyselfViewController"; }
    ~VDMyselfViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Asks the server for the unread count and the balance.
    void getNewsCountAndMoney();

    const std::string& unreadCount() const { return newsCount; }
    // The balance as shown ("0.00" until the first reply).
    std::string balanceText() const;

    // The badge text for the server's unread count: none for "0".
    static std::optional<std::string> badgeForCount(const std::string& count);
    // The balance member of the reply's result with two decimals, cut to whole cents as every
    // amount of the wallet is; none when it is no amount.
    static std::optional<std::string> moneyText(const fnd::Value& wallet);

    int numberOfSections(ui::TableView&) override;
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForHeader(ui::TableView&, int section) override;
    double heightForFooter(ui::TableView&, int section) override;
    void didSelectRow(ui::TableView&, const ui::IndexPath&) override;
    void scrollViewDidScroll(ui::ScrollView&) override;

private:
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::ImageView> headImageView;
    std::shared_ptr<ui::Button> headImgButton;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<AppDelegate> app;
    std::string newsCount = "0";
    std::optional<std::string> money;
    std::shared_ptr<ui::Button> settingButt;
    std::shared_ptr<ui::Label> phoneLabel;
    fnd::NotificationCenter::Token reloadObserver;

    void createHeader(double width);
    void refreshHeader();
    void reloadUnreadMessageCount();
    void memberChangeReplied(const FreshRead::Ticket& ticket, const fnd::Value& reply);
    // The balance and the unread count.
    FreshRead m_memberChangeRead { ServerData::Balance | ServerData::Messages };
    std::shared_ptr<ui::TableViewCell> gridCell(ui::TableView& table, int row);

    void settingButtonClick(ui::Control&);
    void tapHeadView();
    void headButtonClick(ui::Control&);
    void contectWithUsButtonClick(ui::Control&);
    void anchorApplyButtonClick(ui::Control&);
    void myLiveButtonClick(ui::Control&);
    void applyInformationButtonClick(ui::Control&);
    void bankCardsButtonClick(ui::Control&);
    void push(std::shared_ptr<ui::ViewController> screen);
};
