#pragma once

#include "common/VDATextFieldTableViewCell.h"
#include "common/XXBasicViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

#include <memory>

// The identity check before a new cash password: the server compares the typed ID-card number
// with the user's legal name.
class VDForgetTakeMoneyPswViewController : public XXBasicViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate {
public:
    const char* className() const override { return "VDForgetTakeMoneyPswViewController"; }

    // The change began at "忘记密码？" of the withdrawal.
    bool isFoeget = false;

    void viewDidLoad() override;

    int numberOfSections(ui::TableView&) override { return 2; }
    int numberOfRows(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
    double heightForHeader(ui::TableView&, int section) override { return section == 0 ? 34 : 10; }
    std::shared_ptr<ui::View> viewForHeader(ui::TableView&, int section) override;

private:
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::Button> nextStepButton;
    std::shared_ptr<VDATextFieldTableViewCell> IDCell;
    std::shared_ptr<VDATextFieldTableViewCell> nameCell;
    fnd::NotificationCenter::Token textObserver;
    // The identity check is out: "下一步" waits for its answer.
    bool checking = false;

    void textFieldTextDidChangeOneCI(ui::TextField& field);
    void tapTableView();
    void nextStepButtonClick(ui::Control& sender);
    void lcheckIDCardRequest();
    void checkReplied(const fnd::Value& reply);
    void checkFailed();
};
