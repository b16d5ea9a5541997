#pragma once

#include "common/FreshRead.h"
#include "common/XXBasicViewController.h"
#include "wallet/VDBankCardModel.h"

#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <vector>

class VDTakeMoneyViewController;

// The host's bound bank cards with an add row; a card is unbound by a swipe. In choosing mode a
// tap on a card makes it the withdrawal form's destination.
class VDBankCardsViewController : public XXBasicViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::AlertViewDelegate {
public:
    const char* className() const override { return "VDBankCardsViewController"; }

    bool isChooseCard = false;
    std::weak_ptr<VDTakeMoneyViewController> takeMoneyVC;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfSections(ui::TableView&) override { return static_cast<int>(dataArr.size()) + 1; }
    int numberOfRows(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
    double heightForHeader(ui::TableView&, int) override { return 10; }
    double heightForFooter(ui::TableView&, int section) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    bool canEditRow(ui::TableView&, const ui::IndexPath& indexPath) override { return isCard(indexPath.section); }
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style, const ui::IndexPath& indexPath) override;
    std::string titleForDeleteConfirmationButton(ui::TableView&, const ui::IndexPath&) override { return "解绑"; }
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

    const std::vector<std::shared_ptr<VDBankCardModel>>& cards() const { return dataArr; }

private:
    std::vector<std::shared_ptr<VDBankCardModel>> dataArr;
    std::shared_ptr<ui::TableView> tableView;
    // The card of the unbinding alert on screen.
    std::shared_ptr<VDBankCardModel> cardToUnbind;

    bool isCard(int section) const { return section >= 0 && section < static_cast<int>(dataArr.size()); }
    void loadBankCardData();
    void cardsReplied(const FreshRead::Ticket& ticket, const fnd::Value& reply);
    void cardsFailed();

    FreshRead m_cardsRead { ServerData::Cards };
    void reloadDataButtonClick(ui::Control& sender);
    void creatTableView();
    void showCards();
    // The card's section now, or -1 when it has left the list.
    int sectionOf(const std::shared_ptr<VDBankCardModel>& card) const;
    // Its row closes (the swipe's button goes).
    void closeRowOf(const std::shared_ptr<VDBankCardModel>& card);
    void removeBind(const std::shared_ptr<VDBankCardModel>& card);
    void removeReplied(const std::shared_ptr<VDBankCardModel>& card, const fnd::Value& reply);
    void removeFailed(const std::shared_ptr<VDBankCardModel>& card);
};
