/*
 * Checks the user's ID-card number before a forgotten cash password is reset. A plain table shows
 * two prebuilt cells. The name cell is disabled and masked from the stored user name; the ID
 * cell's text handler cleans the entry, caps it and colours the next button, which lives inside
 * the table. With 18 characters and no check under way, a tap sends bank/forgetCashPwd.
 * checkReplied pushes the reset screen on success, alerts on a wrong number and otherwise only
 * hides the HUD. The checking flag is cleared in both callbacks.
 */
#include "wallet/VDForgetTakeMoneyPswViewController.h"

#include "account/AccountQuery.h"
#include "account/AccountText.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/StringAddition.h"
#include "net/ReplyEnvelope.h"
#include "wallet/VDResetTakeMoneyPswViewController.h"
#include "wallet/WalletRequest.h"
#include "wallet/WalletText.h"

#include "platform/outside/ProgressHUD.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// The ID field is capped at this length and must reach it before the button works.
constexpr size_t idLength = 18;

// Reads one optional string member of the app's user model through a pointer to member. A missing
// user or an empty optional yields an empty string.
std::string userValue(std::optional<std::string> VDUserModel::*member)
{
    auto user = AppDelegate::shared()->userModel;
    return user && ((*user).*member) ? *((*user).*member) : "";
}

}

void VDForgetTakeMoneyPswViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("身份验证");
    const ui::Size screen = ui::Screen::main().bounds().size;

    // Both cells are built once here, and cellForRow returns them instead of dequeuing.
    IDCell = VDATextFieldTableViewCell::fromNib();
    IDCell->titleLabel->setText("证件号   ");
    IDCell->textField->keyboardType = ui::KeyboardType::ASCIICapable;
    IDCell->setAccessibilityIdentifier("IDCell");
    IDCell->textField->setPlaceholder("请输入证件号码");
    IDCell->textField->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    IDCell->unitLabel->setText("18位");
    IDCell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    // Every text field's change reaches the handler, which keeps only the ID field's.
    textObserver = WalletRequest::observeTextFields(self<VDForgetTakeMoneyPswViewController>(),
                                                    &VDForgetTakeMoneyPswViewController::textFieldTextDidChangeOneCI);

    nameCell = VDATextFieldTableViewCell::fromNib();
    nameCell->titleLabel->setText("姓名      ");
    // The name is shown but cannot be edited.
    nameCell->textField->setEnabled(false);
    std::string name = userValue(&VDUserModel::truename);
    // The star is followed by the last character of the name. An empty name asks for 0 characters,
    // leaving the star alone.
    nameCell->textField->setText("*" + WalletText::lastCharacters(name, name.empty() ? 0 : 1));
    nameCell->selectionStyle = ui::TableViewCellSelectionStyle::None;

    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 64, screen.width, screen.height - 64), ui::TableViewStyle::Plain);
    tableView->rowHeight = 44;
    tableView->setBackgroundColor(colorWithHexString("f0f0f0"));
    tableView->showsVerticalScrollIndicator = false;
    tableView->bounces = false;
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableView->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self<VDForgetTakeMoneyPswViewController>());
    tableView->delegate = std::static_pointer_cast<ui::TableViewDelegate>(self<VDForgetTakeMoneyPswViewController>());
    // The gesture's closure holds the screen weakly, so it does not keep the screen alive.
    std::weak_ptr<VDForgetTakeMoneyPswViewController> weak = self<VDForgetTakeMoneyPswViewController>();
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->tapTableView();
    });
    // Touches still reach the cells and the button; the tap only closes the keyboard.
    tap->cancelsTouchesInView = false;
    tableView->addGestureRecognizer(tap);
    view()->addSubview(tableView);

    // The button is added to the table, not the view, so it moves with the rows. y 170 is in table
    // coordinates.
    nextStepButton = std::make_shared<ui::Button>(ui::Rect(18, 170, screen.width - 36, 40));
    nextStepButton->setAccessibilityIdentifier("nextStepButton");
    nextStepButton->setClipsToBounds(true);
    nextStepButton->layer()->cornerRadius = 5;
    nextStepButton->setTitle("下一步");
    nextStepButton->setTitleColor(ui::Color::white());
    nextStepButton->setTitleColor(ui::Color::white(), ui::ControlState::Selected);
    // The button stays grey until the ID reaches 18 characters.
    nextStepButton->setBackgroundColor(colorWithHexString("aaaaaa"));
    nextStepButton->addTarget(self<VDForgetTakeMoneyPswViewController>(),
                              &VDForgetTakeMoneyPswViewController::nextStepButtonClick, ui::ControlEvent::TouchUpInside);
    tableView->addSubview(nextStepButton);
}

std::shared_ptr<ui::TableViewCell> VDForgetTakeMoneyPswViewController::cellForRow(ui::TableView&, const ui::IndexPath& indexPath)
{
    // Section 0 is the name cell, and every other section gets the ID cell.
    return indexPath.section == 0 ? nameCell : IDCell;
}

std::shared_ptr<ui::View> VDForgetTakeMoneyPswViewController::viewForHeader(ui::TableView&, int section)
{
    // The header's height is set by its frame: 34 for section 0, which carries the prompt, and 10
    // otherwise.
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, ui::Screen::main().bounds().width(), section == 0 ? 34 : 10));
    if (section == 0) {
        auto label = std::make_shared<ui::Label>(ui::Rect(12, 0, 280, 33));
        label->setBackgroundColor(ui::Color::clear());
        label->setText("请填写证件号码完成验证");
        label->setFont(ui::Font::system(14));
        label->setTextColor(colorWithHexString("333333"));
        header->addSubview(label);
    }
    return header;
}

void VDForgetTakeMoneyPswViewController::textFieldTextDidChangeOneCI(ui::TextField& field)
{
    // Only the ID cell's field is handled.
    if (&field != IDCell->textField.get())
        return;
    // Spaces and dots are removed. The field is rewritten only when that changed the text.
    std::string id = stringByRemoveDots(stringByRemoveSpaces(field.text()));
    if (id != field.text())
        field.setText(id);
    // The text is cut to 18, and the keyboard closes when the cut reports true.
    if (accountCutField(field, idLength))
        field.endEditing(true);
    // Exactly 18 characters turns the button pink and clears the unit hint. At 17, the button
    // stays grey and the hint returns.
    bool complete = accountTextLength(field.text()) == idLength;
    nextStepButton->setBackgroundColor(colorWithHexString(complete ? "f14b83" : "aaaaaa"));
    IDCell->unitLabel->setText(complete ? "" : "18位");
}

void VDForgetTakeMoneyPswViewController::tapTableView()
{
    view()->endEditing(true);
}

void VDForgetTakeMoneyPswViewController::nextStepButtonClick(ui::Control&)
{
    // Taps while a check is out are dropped by checking.
    if (accountTextLength(IDCell->textField->text()) != idLength || checking)
        return;
    lcheckIDCardRequest();
}

void VDForgetTakeMoneyPswViewController::lcheckIDCardRequest()
{
    if (AppDelegate::isOffline()) {
        // Offline gives an alert, and checking stays false so a later tap can try again.
        showAlertViewWithTitle("温馨提示！", "暂无可用网络，请稍后再试", {}, "知道了", std::nullopt, 0);
        return;
    }
    outside::ProgressHUD::hideHUDForView(*view(), false);
    // The flag is set just before the request and cleared in whichever callback runs.
    checking = true;
    // "cardNum" carries the ID-card number here.
    std::string path = accountQuery("bank/forgetCashPwd", { { "uId", userValue(&VDUserModel::uid) },
                                                           { "name", userValue(&VDUserModel::truename) },
                                                           { "cardNum", IDCell->textField->text() } });
    // WalletRequest::get calls checkReplied or checkFailed on this screen.
    WalletRequest::get(path, self<VDForgetTakeMoneyPswViewController>(), &VDForgetTakeMoneyPswViewController::checkReplied,
                       &VDForgetTakeMoneyPswViewController::checkFailed);
}

void VDForgetTakeMoneyPswViewController::checkReplied(const fnd::Value& reply)
{
    // The flag is cleared first, so every outcome lets the button work again.
    checking = false;
    std::string code = ReplyEnvelope::errorcode(reply);
    // Only the Ok code moves on, and the reset screen gets this screen's isFoeget.
    if (code == ErrorCode::Ok) {
        outside::ProgressHUD::hideHUDForView(*view(), false);
        auto next = std::make_shared<VDResetTakeMoneyPswViewController>();
        next->isFoeget = isFoeget;
        if (auto navigation = navigationController())
            navigation->pushViewController(next, true);
    } else if (code == ErrorCode::Failed) {
        // The Failed code means the number did not match; the user stays to edit it.
        showAlertViewWithTitle("提示！", "您输入的证件号不正确", {}, "知道了", std::nullopt, 0);
    } else {
        // Any other code only hides the HUD, with no message.
        outside::ProgressHUD::hideHUDForView(*view(), false);
    }
}

void VDForgetTakeMoneyPswViewController::checkFailed()
{
    checking = false;
    // A failed request shows a failure HUD, and the entry stays for another try.
    outside::ProgressHUD::showFailure("请求错误");
}
