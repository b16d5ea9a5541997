#pragma once

#include "common/XXBasicViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

#include <memory>

class AppDelegate;
class VDATextFieldTableViewCell;
class VDChooseSexTableViewCell;
class VDHeadImageTableViewCell;

// "编辑信息": the avatar (replaced on its own screen), the nickname and the sex.
class VDEditUserInfoViewController : public XXBasicViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
public:
    const char* className() const override { return "VDEditUserInfoViewController"; }
    ~VDEditUserInfoViewController() override;

    // Seconds between a saved change and going back.
    static constexpr double backDelay = 0.8;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfSections(ui::TableView&) override { return 4; }
    int numberOfRows(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForHeader(ui::TableView&, int) override { return 10; }
    double heightForFooter(ui::TableView&, int) override { return 0.1; }
    void didSelectRow(ui::TableView&, const ui::IndexPath&) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;

private:
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<VDHeadImageTableViewCell> headImageViewCell;
    std::shared_ptr<VDATextFieldTableViewCell> nickNameCell;
    std::shared_ptr<VDATextFieldTableViewCell> phoneCell;
    std::shared_ptr<VDChooseSexTableViewCell> chooseSexCell;
    std::shared_ptr<AppDelegate> app;
    std::shared_ptr<ui::Button> commitButton;
    fnd::NotificationCenter::Token textObserver;
    // The change went to the server; the screen only waits to leave.
    bool saved = false;

    void createCells();
    void commitButtonClick(ui::Control&);
    void chooseSexButtonClick(ui::Control&);
    // Save only when something changed.
    void setDoneButtonState();
    void textFieldTextDidChangeOneCI(const fnd::Notification& note);
    // Off the stack after a save, whatever screen the host has opened above meanwhile.
    void leave();
};
