#pragma once

#include "common/XXBasicViewController.h"
#include "platforms/VDPlatformModel.h"

#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

// "我的直播": the platforms the host is live on, each with its type; a row opens its records.
class VDMyLiveViewController : public XXBasicViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::AlertViewDelegate {
public:
    const char* className() const override { return "VDMyLiveViewController"; }

    void viewDidLoad() override;

    const std::vector<std::shared_ptr<VDPlatformModel>>& platforms() const { return dataArr; }

    // The platform's type as a row shows it: "手机直播", "电脑直播" or "游戏直播".
    static std::string typeText(const VDPlatformModel::StringValue& type);

    // --- table ---
    int numberOfRows(ui::TableView&, int section) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRow(ui::TableView&, const ui::IndexPath&) override;

    // Removal of a platform, for an alert whose tag is the row: button 1 removes it. No screen
    // asks for it yet.
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;
    void deleteAPlatformRequestWithTag(int row);

private:
    std::vector<std::shared_ptr<VDPlatformModel>> dataArr;
    std::shared_ptr<ui::TableView> tableView;

    void loadMyLiveData();
    void creatTableView();
    void showPlatforms();
    void reloadDataButtonClick(ui::Control& sender);
    void myLiveReplied(const fnd::Value& reply);
    void platformRemoved(const std::string& platformId, const fnd::Value& reply);
};
