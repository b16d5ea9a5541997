#pragma once

#include "activities/VDCollectionVideoInfoModel.h"
#include "activities/ListPaging.h"
#include "common/XXBasicViewController.h"

#include "platform/foundation/Timer.h"
#include "platform/outside/RefreshFooter.h"
#include "platform/outside/RefreshHeader.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>

// The videos entered in one activity ("已报名"), one card each, paged with a pull-down and a
// pull-up; a card's play control opens the video.
class VDShowAllVideosViewController : public XXBasicViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public outside::RefreshDelegate {
public:
    const char* className() const override { return "VDShowAllVideosViewController"; }
    ~VDShowAllVideosViewController() override;

    // Set by the screen that opens this one.
    std::string activityID;
    std::string activityTitle;

    std::shared_ptr<ui::TableView> tableView;
    using Paging = ListPaging<VDCollectionVideoInfoModel>;
    Paging entries;
    std::shared_ptr<outside::RefreshHeader> head;
    std::shared_ptr<outside::RefreshFooter> foot;

    void viewDidLoad() override;

    int numberOfSections(ui::TableView& table) override;
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForHeader(ui::TableView& table, int section) override;
    double heightForFooter(ui::TableView& table, int section) override;

    void refreshViewBeginRefreshing(outside::RefreshControl& control) override;

private:
    void loadActivityListData();
    void replied(const Paging::Request& request, const fnd::Value& reply);
    void failed();
    void endRefreshing();
    void reloadDataButtonClick(ui::Control& sender);
    void playVideoButtonClick(ui::Control& sender);

    // The ok reply's controls stop half a second after the rows show.
    std::shared_ptr<fnd::Timer> m_endRefreshTimer;
};
