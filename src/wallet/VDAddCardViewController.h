#pragma once

#include "common/VDATextFieldTableViewCell.h"
#include "common/XXBasicViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// The add-card form: bank, holder, card number and opening branch. A user without withdrawal
// account goes on to the identity and cash-password steps; otherwise the card is bound at once.
class VDAddCardViewController : public XXBasicViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::TextFieldDelegate {
public:
    const char* className() const override { return "VDAddCardViewController"; }

    // The banks offered, in the order of the choose-bank screen.
    const std::vector<std::string> bankNameArr { "中国工商银行", "中国农业银行" };
    // Index of the chosen bank in bankNameArr; the choose-bank screen writes it.
    int chooseNum() const { return m_chooseNum; }
    void setChooseNum(int index) { m_chooseNum = index; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfSections(ui::TableView&) override { return 4; }
    int numberOfRows(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
    double heightForHeader(ui::TableView&, int) override { return 10; }
    double heightForFooter(ui::TableView&, int) override { return 0.1; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void textFieldDidEndEditing(ui::TextField& field) override;

private:
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<VDATextFieldTableViewCell> bankCell, nameCell, cardNumCell, openBankCell;
    std::array<std::shared_ptr<VDATextFieldTableViewCell>, 4> cellArr;
    std::shared_ptr<ui::Button> nextStepButton;
    bool done = false;
    int m_chooseNum = 0;
    fnd::NotificationCenter::Token textObserver;

    void createUI();
    std::shared_ptr<VDATextFieldTableViewCell> formRow(const std::string& title, const std::string& id);
    void textFieldTextDidChangeOneCI(ui::TextField& field);
    void nextStepButtonClick(ui::Control& sender);
    void requstForAddBankCard();
    void bindReplied(const fnd::Value& reply);
    void bindFailed();
};
