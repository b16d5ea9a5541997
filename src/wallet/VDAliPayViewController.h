#pragma once

#include "common/FreshRead.h"
#include "common/VDATextFieldTableViewCell.h"
#include "common/XXBasicViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

#include <memory>

class VDTakeMoneyViewController;

// The host's Alipay account and its check name. The first binding goes through the identity and
// cash-password steps; later ones are sent at once, and the withdrawal form that opened the
// screen gets Alipay as its destination once the server has taken the account.
class VDAliPayViewController : public XXBasicViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::TextFieldDelegate {
public:
    const char* className() const override { return "VDAliPayViewController"; }

    // The withdrawal form that opened the screen; empty when the personal centre did.
    std::weak_ptr<VDTakeMoneyViewController> takeMoneyVC;

    void viewDidLoad() override;

    int numberOfSections(ui::TableView&) override { return 2; }
    int numberOfRows(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
    double heightForHeader(ui::TableView&, int section) override { return section == 0 ? 100 : 10; }
    double heightForFooter(ui::TableView&, int) override { return 0.1; }
    void scrollViewDidScroll(ui::ScrollView&) override;

private:
    std::shared_ptr<VDATextFieldTableViewCell> accountCell;
    std::shared_ptr<VDATextFieldTableViewCell> nameCell;
    std::shared_ptr<ui::Button> certainButton;
    std::shared_ptr<ui::TableView> tableView;
    fnd::NotificationCenter::Token textObserver;

    void loadAlipayAccountData();
    void accountReplied(const FreshRead::Ticket& ticket, const fnd::Value& reply);

    FreshRead m_accountRead { ServerData::Alipay };
    // The host has typed in the account or the name: no reply replaces what he typed.
    bool m_typed = false;
    void textFieldTextDidChangeOneCI(ui::TextField& field);
    void setCertainButtonState();
    void certainButtonClick(ui::Control& sender);
    void addAlipayAccount();
    void bindReplied(const fnd::Value& reply);
    void bindFailed();
    void tapTableView();
};
