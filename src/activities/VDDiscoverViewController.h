#pragma once

#include "activities/VDCollectVideoActivityModel.h"
#include "activities/VDCollectionVideoInfoModel.h"
#include "common/PagedControls.h"
#include "common/PagedList.h"
#include "common/XXBasicViewController.h"

#include "platform/outside/RefreshFooter.h"
#include "platform/outside/RefreshHeader.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <memory>

// The discover tab: under two title buttons, a grid of every entered video ("动态") and the
// list of activities ("活动") side by side in a paging view. Both lists page with a pull-down
// (page 0) and a pull-up (the next page).
class VDDiscoverViewController : public XXBasicViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ui::CollectionViewDataSource,
                                 public ui::CollectionViewDelegate,
                                 public outside::RefreshDelegate {
public:
    const char* className() const override { return "VDDiscoverViewController"; }

    void viewDidLoad() override;

    // The panes: 1 the video grid, 2 the activity list (the title buttons' tags).
    void chooseNavButtonClick(ui::Control& sender);

    std::shared_ptr<ui::ScrollView> bgScroll;
    std::shared_ptr<ui::TableView> tableViewA;   // null until the activity pane is first chosen
    // Both lists keep what they show on "10008", and ask for a page that answered so again.
    using ActivityPaging = PagedList<std::shared_ptr<VDCollectVideoActivityModel>>;
    ActivityPaging activities { { .keepRowsOnNothingStored = true, .askAgainAfterNothingStored = true } };
    PagedControls activityControls;
    std::shared_ptr<outside::RefreshHeader>& headA = activityControls.head;
    std::shared_ptr<outside::RefreshFooter>& footA = activityControls.foot;
    std::shared_ptr<ui::CollectionView> collectionView;
    using VideoPaging = PagedList<std::shared_ptr<VDCollectionVideoInfoModel>>;
    VideoPaging videos { { .keepRowsOnNothingStored = true, .askAgainAfterNothingStored = true } };
    PagedControls videoControls;
    std::shared_ptr<outside::RefreshHeader>& headC = videoControls.head;
    std::shared_ptr<outside::RefreshFooter>& footC = videoControls.foot;
    std::shared_ptr<ui::Button> navButt1;
    std::shared_ptr<ui::Button> navButt2;
    std::shared_ptr<ui::Label> navLine;

    // --- the lists ---
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForFooter(ui::TableView& table, int section) override;
    double heightForHeader(ui::TableView& table, int section) override;

    int numberOfItems(ui::CollectionView& grid, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& grid, const ui::IndexPath& indexPath) override;
    ui::Size sizeForItem(ui::CollectionView& grid, const ui::IndexPath& indexPath) override;
    ui::EdgeInsets insetForSection(ui::CollectionView& grid, int section) override;
    double minimumLineSpacingForSection(ui::CollectionView& grid, int section) override;
    double minimumInteritemSpacingForSection(ui::CollectionView& grid, int section) override;
    void didSelectItem(ui::CollectionView& grid, const ui::IndexPath& indexPath) override;

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void refreshViewBeginRefreshing(outside::RefreshControl& control) override;

private:
    void creatCollectionView();
    void creatTableView();
    void loadVideoListData(const VideoPaging::Request& request);
    void loadActivityListData(const ActivityPaging::Request& request);
    void videoListReplied(const VideoPaging::Request& request, const fnd::Value& reply, bool failed);
    void activityListReplied(const ActivityPaging::Request& request, const fnd::Value& reply, bool failed);
    void reloadDataButtonClick(ui::Control& sender);
    void lookButtonClick(ui::Control& sender);
};
