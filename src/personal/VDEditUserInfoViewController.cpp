/*
 * Runs the profile editor: a grouped table of four fixed cells (avatar, nickname, sex, phone) made
 * once in createCells and returned by section. Nickname edits and sex taps call
 * setDoneButtonState, which turns the done button on only when either differs from the signed-in
 * user's stored values. A commit sends both through VDProfileRequests::saveProfile. On success the
 * screen marks itself saved and leaves after backDelay.
 */
#include "personal/VDEditUserInfoViewController.h"

#include "account/AccountText.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/StringAddition.h"
#include "common/KelTools.h"
#include "common/VDATextFieldTableViewCell.h"
#include "personal/VDChooseSexTableViewCell.h"
#include "personal/VDHeadImageTableViewCell.h"
#include "personal/VDHeadImageViewController.h"
#include "personal/VDProfileRequests.h"
#include "personal/VDSettingUserBasicInfoViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/outside/ImageLoader.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

#include <any>

namespace {

// Reads one optional string of the signed-in user through a member pointer; no app, no user or an
// unset field each give "".
std::string userField(const std::shared_ptr<AppDelegate>& app, std::optional<std::string> VDUserModel::*member)
{
    if (!app || !app->userModel)
        return "";
    return ((*app->userModel).*member).value_or("");
}

}

VDEditUserInfoViewController::~VDEditUserInfoViewController() = default;

void VDEditUserInfoViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    // Set before createCells, whose fields are filled from it.
    app = AppDelegate::shared();
    setTitle("编辑信息");
    createCells();

    const ui::Rect screen = ui::Screen::main().bounds();
    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 64, screen.width(), screen.height() - 64),
                                                ui::TableViewStyle::Grouped);
    tableView->setAccessibilityIdentifier("tableView");
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableView->showsVerticalScrollIndicator = false;
    tableView->setBackgroundColor(colorWithHexString("f0f0f0"));
    auto me = self<VDEditUserInfoViewController>();
    tableView->dataSource = me;
    tableView->delegate = me;
    view()->addSubview(tableView);

    // Added to the table so it scrolls with the rows. By the heights returned here the sections
    // end at 4 × 10 + 88 + 3 × 44 + 4 × 0.1 = 260.4 points, so y 280 puts it below the phone row.
    commitButton = std::make_shared<ui::Button>(ui::Rect(18, 280, screen.width() - 36, 40), ui::ButtonType::System);
    commitButton->setAccessibilityIdentifier("commitButton");
    commitButton->setClipsToBounds(true);
    commitButton->layer()->cornerRadius = 5;
    commitButton->setTitle("完成");
    commitButton->setTitleColor(ui::Color::white());
    commitButton->setBackgroundColor(colorWithHexString("cccccc"));
    // Starts off and grey; only setDoneButtonState turns it on.
    commitButton->setEnabled(false);
    commitButton->addTarget(me, &VDEditUserInfoViewController::commitButtonClick, ui::ControlEvent::TouchUpInside);
    tableView->addSubview(commitButton);
}

void VDEditUserInfoViewController::createCells()
{
    auto me = self<VDEditUserInfoViewController>();
    headImageViewCell = VDHeadImageTableViewCell::fromNib();
    headImageViewCell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    outside::ImageLoader::shared().setImage(headImageViewCell->headImageView, userField(app, &VDUserModel::headpic),
                                            ui::Image::named("头像"));

    nickNameCell = VDATextFieldTableViewCell::fromNib();
    nickNameCell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    nickNameCell->titleLabel->setText("昵称      ");
    nickNameCell->textField->setAccessibilityIdentifier("nickNameTF");
    nickNameCell->textField->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    nickNameCell->textField->setPlaceholder("请输入昵称");
    nickNameCell->textField->setText(userField(app, &VDUserModel::nickname));
    // The observer holds the screen weakly, so the notification centre does not keep a closed
    // screen alive.
    std::weak_ptr<VDEditUserInfoViewController> weak = me;
    textObserver = fnd::NotificationCenter::defaultCenter().addObserver(ui::TextField::textDidChangeNotification,
        [weak](const fnd::Notification& note) {
            if (auto screen = weak.lock())
                screen->textFieldTextDidChangeOneCI(note);
        });

    chooseSexCell = VDChooseSexTableViewCell::fromNib();
    chooseSexCell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    // The stored code goes in unchanged, so setDoneButtonState compares like with like.
    chooseSexCell->setType(userField(app, &VDUserModel::sex));
    // After the cell's own choice.
    for (auto& choice : { chooseSexCell->leftButton, chooseSexCell->rightButton })
        choice->addTarget(me, &VDEditUserInfoViewController::chooseSexButtonClick, ui::ControlEvent::TouchUpInside);

    phoneCell = VDATextFieldTableViewCell::fromNib();
    phoneCell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    phoneCell->titleLabel->setText("手机号   ");
    phoneCell->textField->setEnabled(false);
    phoneCell->textField->setText(userField(app, &VDUserModel::phone));
}

void VDEditUserInfoViewController::viewWillAppear(bool animated)
{
    XXBasicViewController::viewWillAppear(animated);
    // An avatar replaced on the avatar screen shows on return.
    outside::ImageLoader::shared().setImage(headImageViewCell->headImageView, userField(app, &VDUserModel::headpic),
                                            ui::Image::named("头像"));
    // Only section 0, the avatar row, is reloaded; the guard covers a call before viewDidLoad made
    // the table.
    if (tableView)
        tableView->reloadSections({ 0 }, ui::TableViewRowAnimation::None);
}

std::shared_ptr<ui::TableViewCell> VDEditUserInfoViewController::cellForRow(ui::TableView&,
                                                                           const ui::IndexPath& indexPath)
{
    switch (indexPath.section) {
    case 0: return headImageViewCell;
    case 1: return nickNameCell;
    case 2: return chooseSexCell;
    // Section 3 and any later section get the phone cell.
    default: return phoneCell;
    }
}

double VDEditUserInfoViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath)
{
    return indexPath.section == 0 ? 88 : 44;
}

void VDEditUserInfoViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    // Any row tap closes the keyboard. Only the avatar row leads on; the other rows have no
    // selection style, so they are not deselected.
    view()->endEditing(true);
    if (indexPath.section != 0)
        return;
    table.deselectRowAtIndexPath(indexPath, true);
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<VDHeadImageViewController>(), true);
}

void VDEditUserInfoViewController::scrollViewWillBeginDragging(ui::ScrollView&)
{
    view()->endEditing(true);
}

void VDEditUserInfoViewController::textFieldTextDidChangeOneCI(const fnd::Notification& note)
{
    // The notification comes for any text field. An object of another type gives null, and the
    // address check drops the phone field and fields on other screens.
    auto* const* field = std::any_cast<ui::TextField*>(&note.object);
    if (!field || *field != nickNameCell->textField.get())
        return;
    // Applies the nickname length limit shared with VDSettingUserBasicInfoViewController, then
    // rechecks the button against the result.
    accountCutField(*nickNameCell->textField, VDSettingUserBasicInfoViewController::nicknameLength);
    setDoneButtonState();
}

void VDEditUserInfoViewController::chooseSexButtonClick(ui::Control&)
{
    view()->endEditing(true);
    setDoneButtonState();
}

void VDEditUserInfoViewController::setDoneButtonState()
{
    // Example: with a stored sex of "" and the nickname untouched, tapping the woman stores "1" in
    // the cell. That differs from "", so the button turns on though the pictures look the same.
    const bool unchanged = saved
        || (nickNameCell->textField->text() == userField(app, &VDUserModel::nickname)
            && userField(app, &VDUserModel::sex) == chooseSexCell->type());
    commitButton->setEnabled(!unchanged);
    commitButton->setBackgroundColor(colorWithHexString(unchanged ? "cccccc" : "f14b83"));
}

void VDEditUserInfoViewController::commitButtonClick(ui::Control&)
{
    view()->endEditing(true);
    // Offline: a bottom message, no request, and the button stays on.
    if (AppDelegate::isOffline()) {
        KelTools::showMessageInBottom("无可用网络，请设置后重试");
        return;
    }
    // An empty nickname would erase the host's name.
    if (nickNameCell->textField->text().empty()) {
        showAlert("提示！", "您还没有设置自己的昵称，快去设置吧~");
        return;
    }
    // Off while the request runs, so a second tap cannot send it twice.
    commitButton->setEnabled(false);
    std::weak_ptr<VDEditUserInfoViewController> weak = self<VDEditUserInfoViewController>();
    // What goes is the choice the host sees, whatever the stored code looks like ("" shows the
    // woman, so it goes as 1).
    const std::string sex = chooseSexCell->shownType();
    VDProfileRequests::saveProfile(nickNameCell->textField->text(), sex,
        [weak](VDProfileRequests::Result result) {
            auto screen = weak.lock();
            if (!screen)
                return;
            if (result != VDProfileRequests::Result::Saved) {
                // A failure turns the button back on; its colour is still the enabled one from
                // before the tap.
                screen->commitButton->setEnabled(true);
                outside::ProgressHUD::showFailure("修改失败");
                return;
            }
            // Saved: the button stays off while the screen waits to leave, so the change goes once.
            screen->saved = true;
            outside::ProgressHUD::showSuccess("修改成功");
            std::weak_ptr<VDEditUserInfoViewController> later = screen;
            // The delay lets the success message show first. The screen is held weakly again, so
            // one already closed is neither kept nor removed.
            fnd::RunLoop::main().after(backDelay, [later] {
                if (auto edited = later.lock())
                    edited->leave();
            });
        });
}

void VDEditUserInfoViewController::leave()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // Only when this screen is on top is it popped, with animation.
    if (navigation->topViewController().get() == this) {
        navigation->popViewController(true);
        return;
    }
    // The host went on to another screen meanwhile: that one stays, only this one goes.
    auto screens = navigation->viewControllers();
    std::erase_if(screens, [this](const auto& screen) { return screen.get() == this; });
    // Swapping the stack without animation leaves the screen now on top in place.
    navigation->setViewControllers(screens, false);
}
