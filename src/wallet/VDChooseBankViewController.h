/*
 * Declares the choose-bank screen, which is its own table data source and delegate. Each section
 * holds one row, and titleArr's size sets the section count. addCardVC is weak, so the screen does
 * not keep the add-card form alive.
 */
#pragma once

#include "common/XXBasicViewController.h"

#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

class VDAddCardViewController;

// The two banks a card can be added for; a tap chooses one for the add-card form.
class VDChooseBankViewController : public XXBasicViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    const char* className() const override { return "VDChooseBankViewController"; }

    // imageArr and titleArr are parallel: entry i is the logo for titleArr[i]. cellForRow indexes
    // both by section, so they must stay the same length.
    const std::vector<std::string> imageArr { "工商logo", "农业logo" };
    const std::vector<std::string> titleArr { "中国工商银行", "中国农业银行" };
    // Only the form's chooseNum is read and written through this pointer.
    std::weak_ptr<VDAddCardViewController> addCardVC;

    void viewDidLoad() override;

    int numberOfSections(ui::TableView&) override { return static_cast<int>(titleArr.size()); }
    int numberOfRows(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForHeader(ui::TableView&, int) override { return 10; }
    double heightForFooter(ui::TableView&, int) override { return 0.1; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<ui::TableView> tableView;

    void doneButtonCLick();
};
