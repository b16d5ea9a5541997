/*
 * Shows a two-row settings table for changing the login or the cash password. The controller is
 * its own table's data source and delegate, and a selected row pushes the matching password
 * screen.
 */
#include "personal/VDChooseSettingPswViewController.h"

#include "account/VDChangePswViewController.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "wallet/VDForgetTakeMoneyPswViewController.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

void VDChooseSettingPswViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("设置");
    const ui::Rect screen = ui::Screen::main().bounds();
    // Starts 64 points down and is 64 shorter, so the table ends at the screen's bottom.
    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 64, screen.width(), screen.height() - 64),
                                                ui::TableViewStyle::Plain);
    tableView->setAccessibilityIdentifier("tableView");
    tableView->setBackgroundColor(colorWithHexString("f0f0f0"));
    tableView->showsVerticalScrollIndicator = false;
    tableView->bounces = false;
    tableView->rowHeight = 44;
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    auto me = self<VDChooseSettingPswViewController>();
    tableView->dataSource = me;
    tableView->delegate = me;
    view()->addSubview(tableView);
}

std::shared_ptr<ui::TableViewCell> VDChooseSettingPswViewController::cellForRow(ui::TableView& table,
                                                                                const ui::IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCell("cell");
    if (!cell)
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
    // All rows share one reuse identifier and get their look set again each time; only the text
    // depends on the section.
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setFont(ui::Font::system(16));
    cell->textLabel()->setTextColor(colorWithHexString("333333"));
    cell->textLabel()->setText(indexPath.section == 0 ? "修改登录密码" : "修改提现密码");
    return cell;
}

void VDChooseSettingPswViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    // Deselects first, so the row is not left highlighted behind the alert or on return.
    table.deselectRowAtIndexPath(indexPath, true);
    auto navigation = navigationController();
    if (indexPath.section == 0) {
        if (navigation)
            navigation->pushViewController(std::make_shared<VDChangePswViewController>(), true);
        return;
    }
    auto user = AppDelegate::shared()->userModel;
    // Bound means a signed-in user with a non-empty truename; no user, or an unset or empty
    // truename, counts as unbound.
    const bool bound = user && !user->truename.value_or("").empty();
    if (!bound) {
        showAlertViewWithTitle("温馨提示！", "您还未绑定体现信息\n请先去绑定支付宝或银行卡吧~", {}, "知道了",
                               std::nullopt, 0);
        return;
    }
    if (navigation)
        navigation->pushViewController(std::make_shared<VDForgetTakeMoneyPswViewController>(), true);
}
