#pragma once

#include "common/XXBasicViewController.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// Settings: password choices, the version and the store page, the cache and clearing it,
// feedback, about, a review in the store, and logout.
class VDSettingViewController : public XXBasicViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::AlertViewDelegate {
public:
    const char* className() const override { return "VDSettingViewController"; }

    void viewDidLoad() override;

    // What the cache row counts: the image loader's disk cache and the app's temporary files.
    static uint64_t cacheSize();
    // "%.2fM" of a size in bytes.
    static std::string cacheSizeText(uint64_t bytes);
    static void clearCache();

    int numberOfSections(ui::TableView&) override { return 2; }
    int numberOfRows(ui::TableView&, int) override { return 3; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForHeader(ui::TableView&, int) override { return 10; }
    double heightForFooter(ui::TableView&, int) override { return 0.1; }
    void didSelectRow(ui::TableView&, const ui::IndexPath&) override;

    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

private:
    std::shared_ptr<ui::TableView> tableView;
    const std::array<std::string, 6> titleArr { "修改密码", "检测更新", "清除缓存", "意见反馈", "关于", "给个好评" };
    std::shared_ptr<ui::Button> exitButton;

    void exitButtonClick(ui::Control&);
    void push(std::shared_ptr<ui::ViewController> screen);
    // Leaves the signed-in state: the stored record, the user in memory and the whole tab bar.
    static void logout();
};
