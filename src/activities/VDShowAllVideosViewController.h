#pragma once

#include "activities/VDCollectionVideoInfoModel.h"
#include "common/PagedList.h"
#include "common/PagedTable.h"
#include "common/XXBasicViewController.h"

#include "platform/ui/TableView.h"

#include <memory>
#include <string>

// The videos entered in one activity ("已报名"), one card each, paged with a pull-down and a
// pull-up; a card's play control opens the video.
class VDShowAllVideosViewController : public XXBasicViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public outside::RefreshDelegate,
                                      public PagedTable {
public:
    const char* className() const override { return "VDShowAllVideosViewController"; }

    // Set by the screen that opens this one.
    std::string activityID;
    std::string activityTitle;

    // The entries in reply order. "10008" leaves the cards shown as they are.
    using Paging = PagedList<std::shared_ptr<VDCollectionVideoInfoModel>>;
    Paging entries { { .keepRowsOnNothingStored = true } };

    void viewDidLoad() override;

    int numberOfSections(ui::TableView& table) override;
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForHeader(ui::TableView& table, int section) override;
    double heightForFooter(ui::TableView& table, int section) override;

    void refreshViewBeginRefreshing(outside::RefreshControl& control) override;

private:
    void loadActivityListData(const Paging::Request& request);
    void replied(const Paging::Request& request, const fnd::Value& reply, bool failed);
    void reloadDataButtonClick(ui::Control& sender);
    void playVideoButtonClick(ui::Control& sender);
};
