#pragma once

#include "common/FreshRead.h"
#include "common/XXBasicViewController.h"
#include "platforms/VDPlatformModel.h"

#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// "选择平台": the mobile, PC and game platforms with the host's application state, as three
// side-by-side lists under three tabs. Reloaded whenever it comes on screen, so an application
// made from here shows its new state on the way back.
class VDChoosePlatformViewController : public XXBasicViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
public:
    const char* className() const override { return "VDChoosePlatformViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    using PlatformList = std::vector<std::shared_ptr<VDPlatformModel>>;
    // 0 mobile, 1 PC, 2 game platforms.
    const std::array<PlatformList, 3>& platforms() const { return platformDataArr; }
    const std::string& lastPerfected() const { return perfected; }
    // The tab selected now.
    int selectedTab() const { return pastSelectedButton ? pastSelectedButton->tag() : 0; }

    // --- tables and the paging holder ---
    int numberOfRows(ui::TableView&, int section) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRow(ui::TableView&, const ui::IndexPath&) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

private:
    std::shared_ptr<ui::Button> pastSelectedButton;
    std::shared_ptr<ui::Label> redLineLabel;
    std::shared_ptr<ui::ScrollView> scroll;
    std::vector<std::shared_ptr<ui::Button>> buttonArr;
    std::vector<std::shared_ptr<ui::TableView>> tableViewArr;
    std::array<PlatformList, 3> platformDataArr;
    std::string perfected;

    void loadPlatformData();
    void createUI();
    void choosePlatformButtonClick(ui::Control& sender);
    void selectTab(const std::shared_ptr<ui::Button>& button);
    void reloadDataButtonClick(ui::Control& sender);
    void platformsReplied(const FreshRead::Ticket& ticket, const fnd::Value& reply);
    FreshRead m_platformsRead { ServerData::Platforms };
    // The list a table shows (by its tag), or nullptr for a table that is none of the three.
    const PlatformList* listFor(const ui::TableView& table) const;
};
