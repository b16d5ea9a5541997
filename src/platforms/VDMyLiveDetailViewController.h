#pragma once

#include "common/PagedList.h"
#include "common/PagedTable.h"
#include "common/XXBasicViewController.h"
#include "platforms/VDPlatformIncomeModel.h"

#include "platform/foundation/Value.h"
#include "platform/http/HttpClient.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>

// "直播记录": the live records of one platform, a page at a time, one record per section.
class VDMyLiveDetailViewController : public XXBasicViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public outside::RefreshDelegate,
                                     public PagedTable {
public:
    const char* className() const override { return "VDMyLiveDetailViewController"; }

    // The platform whose records show; set by the opener.
    std::string platId;

    void viewDidLoad() override;

    using Records = PagedList<std::shared_ptr<VDPlatformIncomeModel>>;
    const Records& records() const { return dataArr; }

    // --- table ---
    int numberOfSections(ui::TableView&) override;
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForHeader(ui::TableView&, int section) override;
    double heightForFooter(ui::TableView&, int section) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override;

    void refreshViewBeginRefreshing(outside::RefreshControl& control) override;

private:
    Records dataArr;
    // The page the last attempt wanted; the no-network reload asks for it again.
    Records::Request lastRequest;

    void loadIncomeAndOutMoneyData(Records::Request request);
    void creatUI();
    void reloadDataButtonClick(ui::Control& sender);
    void incomeReplied(Records::Request request, const fnd::Value& reply);
    void incomeFailed(Records::Request request);
    void recordsRefused();
};
