#pragma once

#include "common/VDATextFieldTableViewCell.h"
#include "common/XXBasicViewController.h"
#include "wallet/VDChooseBankCardTableViewCell.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The withdrawal form: destination (a bound bank card or Alipay), available balance, arrival
// time and the amount, filtered while it is typed and checked again on "确定".
class VDTakeMoneyViewController : public XXBasicViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::TextFieldDelegate,
                                  public ui::ActionSheetDelegate {
public:
    const char* className() const override { return "VDTakeMoneyViewController"; }

    // The available balance as the server wrote it; set by the screen that opens the form.
    std::string wallet;

    // The destination, handed in by the card list, the Alipay screen and the first Alipay
    // binding: the name first, then the number.
    void setBankName(const std::string& name);
    void setCardId(const std::string& id);
    void setCardNum(const std::string& number);
    // The bank card with this id was unbound: when it is the destination, none is chosen any more.
    void cardUnbound(const std::string& id);
    const std::optional<std::string>& bankName() const { return m_bankName; }
    const std::string& cardId() const { return m_cardId; }
    const std::string& cardNum() const { return m_cardNum; }

    void viewDidLoad() override;

    int numberOfSections(ui::TableView&) override { return 4; }
    int numberOfRows(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
    double heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override { return indexPath.section == 0 ? 70 : 44; }
    double heightForHeader(ui::TableView&, int) override { return 10; }
    double heightForFooter(ui::TableView&, int) override { return 0.1; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;

private:
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<VDChooseBankCardTableViewCell> cardCell;
    std::shared_ptr<VDATextFieldTableViewCell> moneyCell;
    std::string m_cardId = "0";
    std::optional<std::string> m_bankName;
    std::string m_cardNum;
    fnd::NotificationCenter::Token textObserver;

    int64_t walletCents() const;
    void textFieldTextDidChangeOneCI(ui::TextField& field);
    void certainButtonClick(ui::Control& sender);
    void tapTableView();
};
