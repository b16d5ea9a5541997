/*
 * Declares the income and expense screen. It is its table's data source and delegate, receives
 * pull-down and pull-up from its refresh controls, and holds the records in a PagedList that grows
 * by one page per answer.
 */
#pragma once

#include "common/PagedList.h"
#include "common/PagedTable.h"
#include "common/XXBasicViewController.h"
#include "wallet/VDIncomeAndOutModel.h"

#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <vector>

// "收支详情": the host's income and expense records page by page, in the server's order.
class VDIncomeDetailViewController : public XXBasicViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public outside::RefreshDelegate,
                                     public PagedTable {
public:
    const char* className() const override { return "VDIncomeDetailViewController"; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // An empty list still has one row: the filler cell that tells the user there are no records or
    // that loading failed.
    int numberOfRows(ui::TableView&, int) override { return pages.empty() ? 1 : static_cast<int>(pages.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
    double heightForHeader(ui::TableView&, int) override { return 0.1; }
    double heightForFooter(ui::TableView&, int) override { return 0.1; }
    void refreshViewBeginRefreshing(outside::RefreshControl& control) override;

    // A read-only view of the records in the order they are shown.
    const std::vector<std::shared_ptr<VDIncomeAndOutModel>>& records() const { return pages.items(); }

    // "+12.50" for income, "-3" and "0" as they are.
    static std::string signedAmount(const std::string& totalMoney);

private:
    // The records shown, in the server's order, pages appended.
    PagedList<std::shared_ptr<VDIncomeAndOutModel>> pages;

    using Request = PagedList<std::shared_ptr<VDIncomeAndOutModel>>::Request;
    void loadIncomeAndOutMoneyData(const Request& request);
    void pageReplied(const Request& request, const fnd::Value& reply);
    void reloadDataButtonClick(ui::Control& sender);
    void creatUI();
};
