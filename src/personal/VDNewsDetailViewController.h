#pragma once

#include "common/XXBasicViewController.h"
#include "personal/VDNewsModel.h"

#include "platform/ui/TableView.h"

#include <memory>
#include <string>

// One message in full; tells the server it has been read.
class VDNewsDetailViewController : public XXBasicViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    const char* className() const override { return "VDNewsDetailViewController"; }

    std::shared_ptr<VDNewsModel> newsModel;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The text as the row shows it: indented by six spaces.
    static std::string indentedContent(const std::string& content);

    int numberOfRows(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForHeader(ui::TableView&, int) override { return 0.1; }
    double heightForFooter(ui::TableView&, int) override { return 0.1; }

private:
    std::shared_ptr<ui::TableView> tableView;

    void makeNewIsRead();
};
