/*
 * Shows the settings table in two grouped sections and acts on its rows. Each row maps to a flat
 * index, section × 3 + row. cellForRow uses it to pick the title from titleArr, and didSelectRow
 * uses it to choose the action. Section 0 holds the password screen, the version (which opens the
 * store page) and the cache size. Section 1 holds feedback, about and the review link. The
 * sign-out button sits inside the table and asks for confirmation first. The answer arrives in
 * clickedButtonAtIndex, and logout then clears the stored and in-memory user and puts the login
 * chooser at the root.
 */
#include "personal/VDSettingViewController.h"

#include "account/VDChooseLoginOrRegisterViewController.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "personal/VDAboutViewController.h"
#include "personal/VDChooseSettingPswViewController.h"
#include "personal/VDOpinionViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TemporaryDirectory.h"
#include "platform/outside/ImageLoader.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <cstdio>

namespace {

// This tag marks the sign-out confirmation, so clickedButtonAtIndex acts only on that alert.
constexpr int logoutAlertTag = 1;

}

void VDSettingViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("设置");
    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.width();
    // The table starts below the 64-point bar and fills the rest of the screen height.
    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 64, width, screen.height() - 64),
                                                ui::TableViewStyle::Grouped);
    tableView->setAccessibilityIdentifier("tableView");
    tableView->showsVerticalScrollIndicator = false;
    tableView->rowHeight = 44;
    auto me = self<VDSettingViewController>();
    tableView->dataSource = me;
    tableView->delegate = me;
    view()->addSubview(tableView);

    exitButton = std::make_shared<ui::Button>(ui::ButtonType::System);
    exitButton->setAccessibilityIdentifier("exitButton");
    // The button is four points wider than the screen, so with its centre at width / 2 it
    // overhangs each edge by two points. It sits at y 320 in the table's content.
    exitButton->setBounds({ 0, 0, width + 4, 44 });
    exitButton->setCenter({ width / 2, 320 });
    exitButton->setBackgroundColor(ui::Color::white());
    exitButton->setTitle("退出登录");
    exitButton->setTitleColor(colorWithHexString("f14b83"));
    exitButton->titleLabel()->setFont(ui::Font::system(15));
    exitButton->addTarget(me, &VDSettingViewController::exitButtonClick, ui::ControlEvent::TouchUpInside);
    tableView->addSubview(exitButton);
}

uint64_t VDSettingViewController::cacheSize()
{
    // The total in bytes is the image loader's disk cache plus everything in the temporary
    // directory.
    return outside::ImageLoader::shared().diskCacheSize() + fnd::folderSize(fnd::temporaryDirectory());
}

std::string VDSettingViewController::cacheSizeText(uint64_t bytes)
{
    char text[64];
    // The size is shown in megabytes of 1024 × 1024 bytes with two decimals, so 5,242,880 bytes
    // reads 5.00M.
    std::snprintf(text, sizeof text, "%.2fM", static_cast<double>(bytes) / 1024 / 1024);
    return text;
}

void VDSettingViewController::clearCache()
{
    auto& loader = outside::ImageLoader::shared();
    loader.clearMemory();
    loader.clearDisk();
    // These are the same two places that cacheSize measures, plus the loader's memory cache.
    fnd::emptyFolder(fnd::temporaryDirectory());
}

std::shared_ptr<ui::TableViewCell> VDSettingViewController::cellForRow(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath)
{
    // A queued cell is reused when one exists. Every label and the accessory are set again below,
    // so a reused cell keeps nothing from its last row.
    auto cell = table.dequeueReusableCell("cell");
    if (!cell)
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "cell");
    // Section 1 continues the titles from index 3, so row 1 of section 1 reads titleArr[4]. at()
    // throws std::out_of_range if the table has more rows than titles.
    const size_t index = static_cast<size_t>(indexPath.row + (indexPath.section == 0 ? 0 : 3));
    cell->textLabel()->setText(titleArr.at(index));
    cell->textLabel()->setFont(ui::Font::system(16));
    cell->textLabel()->setTextColor(colorWithHexString("333333"));
    auto detail = cell->detailTextLabel();
    detail->setFont(ui::Font::system(15));
    detail->setTextColor(colorWithHexString("999999"));
    detail->setText("");
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    if (indexPath.section == 0 && indexPath.row == 1) {
        detail->setText("V" + fnd::Bundle::main().shortVersionString());
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    } else if (indexPath.section == 0 && indexPath.row == 2) {
        // Measured each time the row is built, so it follows what is on disk.
        detail->setText(cacheSizeText(cacheSize()));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    }
    return cell;
}

void VDSettingViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    const auto& settings = fnd::Settings::shared();
    // This uses the same flat index as cellForRow. For example, section 1 row 2 is 1 × 3 + 2 = 5,
    // the review link.
    switch (indexPath.section * 3 + indexPath.row) {
    case 0:
        push(std::make_shared<VDChooseSettingPswViewController>());
        break;
    case 1:
        ui::Application::shared().openURL(settings.app_store_url);
        break;
    case 2:
        clearCache();
        outside::ProgressHUD::showSuccess("清除成功");
        // The visible row's detail is measured again after clearing. If no cell comes back,
        // nothing is updated here, and cellForRow measures when the row is built.
        if (auto cell = table.cellForRowAtIndexPath(indexPath))
            cell->detailTextLabel()->setText(cacheSizeText(cacheSize()));
        break;
    case 3:
        push(std::make_shared<VDOpinionViewController>());
        break;
    case 4:
        push(std::make_shared<VDAboutViewController>());
        break;
    case 5:
        ui::Application::shared().openURL(settings.app_store_review_url);
        break;
    default:
        break;
    }
}

void VDSettingViewController::push(std::shared_ptr<ui::ViewController> screen)
{
    // Without a navigation controller, no screen is pushed.
    if (auto navigation = navigationController())
        navigation->pushViewController(std::move(screen), true);
}

void VDSettingViewController::exitButtonClick(ui::Control&)
{
    showAlertViewWithTitle("提示", "确定要退出当前账号吗？", self<VDSettingViewController>(), "取消", "退出",
                           logoutAlertTag);
}

void VDSettingViewController::clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex)
{
    // Button index 1 is the second title given in exitButtonClick. Index 0 does nothing.
    if (alertView.tag() == logoutAlertTag && buttonIndex == 1)
        logout();
}

void VDSettingViewController::logout()
{
    // The stored sign-out result is kept and reported only after the screen change, so the host
    // lands on the login chooser either way.
    const bool stored = VDUserModel::storeSignOut(true);
    auto app = AppDelegate::shared();
    // Nobody stays signed in in memory either: a screen that reads the user before the next
    // login finds none rather than the host who left.
    app->userModel = nullptr;
    if (app->window) {
        auto chooser = std::make_shared<VDChooseLoginOrRegisterViewController>();
        // The new root replaces the whole navigation stack, settings included.
        app->window->setRootViewController(std::make_shared<ui::NavigationController>(chooser));
    }
    if (!stored)
        outside::ProgressHUD::showFailure(VDUserModel::signOutNotSavedMessage);
}
