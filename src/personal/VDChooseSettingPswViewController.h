/*
 * Declares the settings screen that serves its own table as data source and delegate.
 */
#pragma once

#include "common/XXBasicViewController.h"

#include "platform/ui/TableView.h"

#include <memory>

// Which password to change: the login password, or the cash password once a withdrawal
// account is bound.
class VDChooseSettingPswViewController : public XXBasicViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
public:
    const char* className() const override { return "VDChooseSettingPswViewController"; }

    void viewDidLoad() override;

    // Section 0 is the login row and section 1 the cash row; cellForRow and didSelectRow tell them
    // apart by section alone.
    int numberOfSections(ui::TableView&) override { return 2; }
    int numberOfRows(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    // A 10-point header sets the two rows apart.
    double heightForHeader(ui::TableView&, int) override { return 10; }
    void didSelectRow(ui::TableView&, const ui::IndexPath&) override;

private:
    std::shared_ptr<ui::TableView> tableView;
};
