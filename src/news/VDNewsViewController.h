#pragma once

#include "common/XXBasicViewController.h"
#include "news/VDZhuboNewsModel.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <vector>

// The news tab ("主播圈"): the hosts' news grouped by day, one card per day. The first page
// shows scrolled to its end; dragging to the top loads older days, which go in above while what
// showed keeps its place. A spinner above the first card turns while a page loads, and a badge
// there says once that every day is loaded.
class VDNewsViewController : public XXBasicViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
public:
    const char* className() const override { return "VDNewsViewController"; }

    std::shared_ptr<ui::TableView> tableView;
    // Display order: each later page's days before those loaded earlier, a page in reply order.
    std::vector<VDZhuboNewsModel> dataArr;
    int pageNum = 0;
    // The number of days on the server ("count" of the last ok reply); 1 before the first.
    int totalItems = 1;
    // Gone for good once every day is loaded.
    std::shared_ptr<ui::ActivityIndicatorView> activityView;
    bool isLoading() const { return m_loading; }

    void viewDidLoad() override;

    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

    int numberOfSections(ui::TableView& table) override;
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForHeader(ui::TableView& table, int section) override;
    double heightForFooter(ui::TableView& table, int section) override;
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, int section) override;

private:
    void loadNewsListData();
    void replied(const fnd::Value& reply);
    void failed();
    void reloadDataButtonClick(ui::Control& sender);
    void newsButtonClick(ui::Control& sender);

    // The table's content height just before an ok reply is applied.
    double m_offSet = 0;
    // A page is on its way: another drag to the top waits for it.
    bool m_loading = false;
    // `pageNum` could not be asked for (no network): the next load asks for it.
    bool m_unsentPage = false;
};
