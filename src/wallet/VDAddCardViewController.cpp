/*
 * Builds a grouped table of four one-row sections, with the cells kept in cellArr by section. The
 * bank row is read-only; tapping it pushes the bank chooser, which writes the index that
 * viewWillAppear turns into a name. Each text change recomputes done, which colours the "完成"
 * button and gates its taps. A user needing a first binding is passed on with the four values.
 * Otherwise the card is bound here, and on success the screen pops to the screen below it.
 */
#include "wallet/VDAddCardViewController.h"

#include "account/AccountQuery.h"
#include "account/AccountText.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/ServerAction.h"
#include "net/ReplyEnvelope.h"
#include "wallet/VDChooseBankViewController.h"
#include "wallet/VDCodeViewController.h"
#include "wallet/WalletRequest.h"
#include "wallet/WalletUser.h"

#include "platform/foundation/RunLoop.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// Seconds from a successful bind to the success message and the way back.
constexpr double bindingMessageDelay = 0.6;

}

void VDAddCardViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("添加银行卡");
    createUI();
}

// Each row is tagged id and id + "TF" for lookup, with this controller as its field delegate and
// no selection highlight.
std::shared_ptr<VDATextFieldTableViewCell> VDAddCardViewController::formRow(const std::string& title, const std::string& id)
{
    auto cell = VDATextFieldTableViewCell::fromNib();
    cell->setAccessibilityIdentifier(id);
    cell->titleLabel->setText(title);
    cell->textField->setAccessibilityIdentifier(id + "TF");
    cell->textField->delegate = std::static_pointer_cast<ui::TextFieldDelegate>(self<VDAddCardViewController>());
    cell->textField->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

void VDAddCardViewController::createUI()
{
    const ui::Size screen = ui::Screen::main().bounds().size;
    // The bank row loses its delegate and is disabled, so its text changes only through the bank
    // chooser.
    bankCell = formRow("选择银行", "bankCell");
    bankCell->textField->delegate.reset();
    bankCell->textField->clearButtonMode = ui::TextFieldViewMode::Never;
    bankCell->textField->setEnabled(false);
    bankCell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    nameCell = formRow("持卡人   ", "nameCell");
    nameCell->textField->setPlaceholder("持卡人姓名");
    openBankCell = formRow("开户行   ", "openBankCell");
    openBankCell->textField->setPlaceholder("请输入此卡开户行名称");
    cardNumCell = formRow("卡号       ", "cardNumCell");
    cardNumCell->textField->keyboardType = ui::KeyboardType::NumberPad;
    cardNumCell->textField->setPlaceholder("请输入正确的银行卡号");
    // Section order: 0 bank, 1 holder, 2 card number, 3 opening branch, which differs from the
    // creation order above.
    cellArr = { bankCell, nameCell, cardNumCell, openBankCell };
    // The callback ignores fields outside cellArr, so only this form's edits change done.
    textObserver = WalletRequest::observeTextFields(self<VDAddCardViewController>(),
                                                    &VDAddCardViewController::textFieldTextDidChangeOneCI);

    // Sits 64 points below the top and fills the rest of the screen height.
    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 64, screen.width, screen.height - 64), ui::TableViewStyle::Grouped);
    tableView->setAccessibilityIdentifier("tableView");
    tableView->rowHeight = 44;
    tableView->setBackgroundColor(colorWithHexString("f0f0f0"));
    tableView->showsVerticalScrollIndicator = false;
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableView->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self<VDAddCardViewController>());
    tableView->delegate = std::static_pointer_cast<ui::TableViewDelegate>(self<VDAddCardViewController>());
    view()->addSubview(tableView);

    // Placed at fixed offsets inside the table, so the hint and the button scroll with the rows.
    auto hint = std::make_shared<ui::Label>(ui::Rect(12, 229, 220, 25));
    hint->setBackgroundColor(ui::Color::clear());
    hint->setText("请绑定持卡人本人的银行卡");
    hint->setFont(ui::Font::system(12));
    hint->setTextColor(colorWithHexString("666666"));
    tableView->addSubview(hint);

    nextStepButton = std::make_shared<ui::Button>(ui::Rect(18, 260, screen.width - 36, 40));
    nextStepButton->setAccessibilityIdentifier("nextStepButton");
    nextStepButton->setClipsToBounds(true);
    nextStepButton->layer()->cornerRadius = 5;
    nextStepButton->setTitle("完成");
    nextStepButton->setTitleColor(ui::Color::white());
    nextStepButton->setTitleColor(ui::Color::white(), ui::ControlState::Selected);
    // Grey while done is false; the button stays enabled, and nextStepButtonClick ignores taps
    // until the form is filled.
    nextStepButton->setBackgroundColor(colorWithHexString("aaaaaa"));
    nextStepButton->addTarget(self<VDAddCardViewController>(), &VDAddCardViewController::nextStepButtonClick,
                              ui::ControlEvent::TouchUpInside);
    tableView->addSubview(nextStepButton);
}

void VDAddCardViewController::viewWillAppear(bool animated)
{
    XXBasicViewController::viewWillAppear(animated);
    // The range check guards an out-of-range index. m_chooseNum starts at 0, so the first
    // appearance already shows bankNameArr[0] before any choice.
    if (m_chooseNum >= 0 && m_chooseNum < static_cast<int>(bankNameArr.size()))
        bankCell->textField->setText(bankNameArr[m_chooseNum]);
}

std::shared_ptr<ui::TableViewCell> VDAddCardViewController::cellForRow(ui::TableView&, const ui::IndexPath& indexPath)
{
    // One row per section, so the section alone picks the cell; numberOfSections returns 4,
    // matching cellArr's size.
    return cellArr[indexPath.section];
}

void VDAddCardViewController::didSelectRow(ui::TableView&, const ui::IndexPath& indexPath)
{
    view()->endEditing(true);
    // Only the bank row opens a screen; the others only dismiss the keyboard.
    if (indexPath.section != 0)
        return;
    auto choose = std::make_shared<VDChooseBankViewController>();
    // The chooser gets this controller so that it can write the choice back.
    choose->addCardVC = self<VDAddCardViewController>();
    if (auto navigation = navigationController())
        navigation->pushViewController(choose, true);
}

void VDAddCardViewController::scrollViewDidScroll(ui::ScrollView&)
{
    view()->endEditing(true);
}

void VDAddCardViewController::textFieldDidEndEditing(ui::TextField&)
{
    const ui::Size screen = ui::Screen::main().bounds().size;
    // On a 320×480 screen only, the view's frame is set back to the full screen at the origin over
    // 0.24 s.
    if (screen.width == 320 && screen.height == 480)
        ui::View::animate(0.24, [this, screen] { view()->setFrame({ 0, 0, screen.width, screen.height }); });
}

void VDAddCardViewController::textFieldTextDidChangeOneCI(ui::TextField& field)
{
    bool ours = false;
    for (const auto& cell : cellArr)
        ours = ours || cell->textField.get() == &field;
    if (!ours)
        return;
    // Minimums counted by accountTextLength: bank 3, holder 2, card 16, branch 1. Example: a
    // 15-digit card number keeps the button grey.
    done = accountTextLength(bankCell->textField->text()) >= 3 && accountTextLength(nameCell->textField->text()) >= 2
        && accountTextLength(cardNumCell->textField->text()) >= 16 && accountTextLength(openBankCell->textField->text()) >= 1;
    nextStepButton->setBackgroundColor(colorWithHexString(done ? "f14b83" : "aaaaaa"));
}

void VDAddCardViewController::nextStepButtonClick(ui::Control&)
{
    if (!done)
        return;
    // A user who already has a withdrawal account binds the card here, without the identity steps.
    if (!WalletUser::needsFirstBinding()) {
        requstForAddBankCard();
        return;
    }
    auto identity = std::make_shared<VDCodeViewController>();
    identity->bankName = bankCell->textField->text();
    identity->cardNum = cardNumCell->textField->text();
    identity->userName = nameCell->textField->text();
    identity->openAddress = openBankCell->textField->text();
    if (auto navigation = navigationController())
        navigation->pushViewController(identity, true);
}

void VDAddCardViewController::requstForAddBankCard()
{
    if (AppDelegate::isOffline()) {
        showAlertViewWithTitle("温馨提示！", "暂无可用网络，请检查后重试", {}, "好的", std::nullopt, 0);
        return;
    }
    auto action = ServerAction::begin(ServerData::Cards | ServerData::User);
    if (!action)
        return;
    // Off until bindFailed or a refusal; a successful bind leaves it off.
    nextStepButton->setEnabled(false);
    // Every typed value is escaped on its own before the path is signed.
    std::string path = accountQuery("bank/bindBankCard", { { "uId", WalletUser::uid() },
                                                          { "bankName", bankCell->textField->text() },
                                                          { "cardName", nameCell->textField->text() },
                                                          { "cardNum", cardNumCell->textField->text() },
                                                          { "openAddress", openBankCell->textField->text() } });
    action->get(path, self<VDAddCardViewController>(), &VDAddCardViewController::bindReplied,
                &VDAddCardViewController::bindFailed);
}

void VDAddCardViewController::bindReplied(const fnd::Value& reply)
{
    if (!ReplyEnvelope::isOk(reply)) {
        nextStepButton->setEnabled(true);
        outside::ProgressHUD::showFailure("绑定失败");
        return;
    }
    // The card is bound and the form leaves shortly: a second tap meanwhile would bind it again.
    auto me = self<VDAddCardViewController>();
    // The success message itself waits for the delay, and the strong capture keeps the controller
    // alive until then.
    fnd::RunLoop::main().after(bindingMessageDelay, [me] {
        outside::ProgressHUD::showSuccess("绑定成功");
        auto navigation = me->navigationController();
        if (!navigation)
            return;
        // Back to the list below the form, even when the host has opened the bank choice meanwhile.
        const auto& stack = navigation->viewControllers();
        // The loop starts at 1, so stack[i - 1] always exists; a controller already gone from the
        // stack leads to no pop.
        for (size_t i = 1; i < stack.size(); ++i) {
            if (stack[i] == me) {
                navigation->popToViewController(stack[i - 1].get(), true);
                return;
            }
        }
    });
}

void VDAddCardViewController::bindFailed()
{
    nextStepButton->setEnabled(true);
    outside::ProgressHUD::showFailure("绑定失败");
}
