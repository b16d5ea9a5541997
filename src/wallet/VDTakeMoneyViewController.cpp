/*
 * Runs the withdrawal form. It is a grouped table of four one-row sections: destination, available
 * balance, arrival time and amount. A rule line and the confirm button sit over the table at fixed
 * offsets. Other screens set the destination through the setters, which update the kept card cell.
 * The amount is trimmed on each change by WithdrawalAmount::filtered and checked again by
 * WithdrawalAmount::refusal on the button. The balance is re-read from `wallet` as cents each time
 * it is needed. A passing amount pushes VDInputTakeMoneyPswViewController with the card id and the
 * rewritten amount.
 */
#include "wallet/VDTakeMoneyViewController.h"

#include "common/ColorAddition.h"
#include "wallet/VDAliPayViewController.h"
#include "wallet/VDBankCardsViewController.h"
#include "wallet/VDInputTakeMoneyPswViewController.h"
#include "wallet/WalletMoney.h"
#include "wallet/WalletRequest.h"
#include "wallet/WalletText.h"
#include "wallet/WithdrawalAmount.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void VDTakeMoneyViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("提现");
    // "0" is the card id for no chosen bank card; an Alipay destination sets it too.
    m_cardId = "0";
    const ui::Size screen = ui::Screen::main().bounds().size;

    // Both cells are built once and returned for every reload, so what they show lasts between
    // reloads.
    cardCell = VDChooseBankCardTableViewCell::fromNib();
    cardCell->setAccessibilityIdentifier("cardCell");
    cardCell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    moneyCell = VDATextFieldTableViewCell::fromNib();
    moneyCell->setAccessibilityIdentifier("moneyCell");
    moneyCell->titleLabel->setText("提现金额");
    moneyCell->textField->setAccessibilityIdentifier("moneyTF");
    moneyCell->textField->delegate = std::static_pointer_cast<ui::TextFieldDelegate>(self<VDTakeMoneyViewController>());
    moneyCell->textField->keyboardType = ui::KeyboardType::NumberPad;
    moneyCell->textField->textAlignment = ui::TextAlignment::Right;
    moneyCell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    // The subscription hears every field in the app; textFieldTextDidChangeOneCI keeps only the
    // amount field.
    textObserver = WalletRequest::observeTextFields(self<VDTakeMoneyViewController>(),
                                                    &VDTakeMoneyViewController::textFieldTextDidChangeOneCI);

    // The table starts 64 points down and is 64 shorter, so it ends at the screen's bottom.
    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 64, screen.width, screen.height - 64), ui::TableViewStyle::Grouped);
    tableView->setAccessibilityIdentifier("tableView");
    tableView->showsVerticalScrollIndicator = false;
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableView->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self<VDTakeMoneyViewController>());
    tableView->delegate = std::static_pointer_cast<ui::TableViewDelegate>(self<VDTakeMoneyViewController>());
    view()->addSubview(tableView);

    // The rows end near y 242: four headers of 10 plus 70, plus three rows of 44, plus four
    // footers of 0.1 make 242.4. The label therefore sits at 245, and the button at 275, just
    // below the label's 25 points.
    auto rules = std::make_shared<ui::Label>(ui::Rect(12, 245, screen.width - 24, 25));
    rules->setFont(ui::Font::system(12));
    rules->setTextColor(colorWithHexString("666666"));
    rules->setText("每笔限额10000元，50元起提，每日限提一次");
    tableView->addSubview(rules);

    auto certainButton = std::make_shared<ui::Button>(ui::Rect(18, 275, screen.width - 36, 40));
    certainButton->setAccessibilityIdentifier("certainButton");
    certainButton->setBackgroundColor(colorWithHexString("f14b83"));
    certainButton->setTitle("确定");
    certainButton->setTitleColor(ui::Color::white());
    certainButton->layer()->cornerRadius = 5;
    certainButton->setClipsToBounds(true);
    certainButton->addTarget(self<VDTakeMoneyViewController>(), &VDTakeMoneyViewController::certainButtonClick,
                             ui::ControlEvent::TouchUpInside);
    tableView->addSubview(certainButton);
}

int64_t VDTakeMoneyViewController::walletCents() const
{
    // Text that can not be read, or is beyond the amounts handled, counts as a zero balance. That
    // disables the amount row and makes refusal report too low a balance.
    return WalletMoney::centsFromServerText(wallet).value_or(0);
}

void VDTakeMoneyViewController::setBankName(const std::string& name)
{
    // cardCell only exists after viewDidLoad, and the other screens may call this before the form
    // was ever shown.
    loadViewIfNeeded();
    m_bankName = name;
    cardCell->setType(name);
}

void VDTakeMoneyViewController::setCardId(const std::string& id)
{
    m_cardId = id;
}

void VDTakeMoneyViewController::setCardNum(const std::string& number)
{
    loadViewIfNeeded();
    m_cardNum = number;
    // The last three UTF-16 characters are shown; a number ending in "0123" shows as "尾号123银行卡".
    cardCell->cardNumLabel->setText("尾号" + WalletText::lastCharacters(number, 3) + "银行卡");
    // This relies on setBankName having run first; called in the other order, the previous name
    // decides. For Alipay the full account is shown and the id falls back to "0".
    if (m_bankName == "支付宝") {
        cardCell->cardNumLabel->setText(number);
        m_cardId = "0";
    }
    cardCell->setNeedsLayout();
}

void VDTakeMoneyViewController::cardUnbound(const std::string& id)
{
    // Nothing happens when no destination is set, when it is Alipay, or when another card was
    // unbound.
    if (!m_bankName || m_bankName == "支付宝" || m_cardId != id)
        return;
    loadViewIfNeeded();
    // With no name left, refusal reports that no destination is chosen.
    m_bankName.reset();
    m_cardId = "0";
    m_cardNum.clear();
    cardCell->setType("");
    cardCell->cardNumLabel->setText("");
    cardCell->setNeedsLayout();
}

std::shared_ptr<ui::TableViewCell> VDTakeMoneyViewController::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return cardCell;
    if (indexPath.section == 3) {
        auto& field = moneyCell->textField;
        // Below 100 cents the field is disabled and shows the low-balance text in place of an
        // amount.
        if (walletCents() < WithdrawalAmount::editableFromCents) {
            field->setEnabled(false);
            field->setPlaceholder("");
            field->setText("余额不足，无法提现");
            field->textColor = colorWithHexString("666666");
            moneyCell->unitLabel->setText("");
        } else {
            field->setEnabled(true);
            field->setPlaceholder("请输入提取金额");
            field->textColor = colorWithHexString("333333");
            moneyCell->unitLabel->setText("元");
        }
        return moneyCell;
    }
    // The balance and arrival-time sections share one reusable plain cell style.
    auto cell = table.dequeueReusableCell("cell");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "cell");
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        cell->textLabel()->setFont(ui::Font::system(16));
        cell->textLabel()->setTextColor(colorWithHexString("333333"));
        cell->detailTextLabel()->setFont(ui::Font::system(16));
        cell->detailTextLabel()->setTextColor(colorWithHexString("666666"));
    }
    if (indexPath.section == 1) {
        cell->textLabel()->setText("可用余额");
        cell->detailTextLabel()->setText(WalletMoney::textFromCents(walletCents()) + "元");
    } else {
        cell->textLabel()->setText("到账时间");
        cell->detailTextLabel()->setText("24小时内到账(节假日顺延)");
    }
    return cell;
}

void VDTakeMoneyViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    if (indexPath.section != 0)
        return;
    // The keyboard closes before the sheet appears.
    view()->endEditing(true);
    table.deselectRowAtIndexPath(indexPath, true);
    auto sheet = std::make_shared<ui::ActionSheet>("请选择提现到",
        std::static_pointer_cast<ui::ActionSheetDelegate>(self<VDTakeMoneyViewController>()), "取消", "",
        std::vector<std::string> { "支付宝（推荐）", "银行卡" });
    sheet->showInView(*view());
}

void VDTakeMoneyViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // Index 0 opens Alipay and 1 the bank card list; any other index does nothing.
    if (buttonIndex == 0) {
        auto alipay = std::make_shared<VDAliPayViewController>();
        // The pushed screen gets a reference to this form so it can call the destination setters.
        alipay->takeMoneyVC = self<VDTakeMoneyViewController>();
        navigation->pushViewController(alipay, true);
    } else if (buttonIndex == 1) {
        auto cards = std::make_shared<VDBankCardsViewController>();
        cards->isChooseCard = true;
        cards->takeMoneyVC = self<VDTakeMoneyViewController>();
        navigation->pushViewController(cards, true);
    }
}

void VDTakeMoneyViewController::textFieldTextDidChangeOneCI(ui::TextField& field)
{
    if (&field != moneyCell->textField.get())
        return;
    // The text is only written back when filtering changed it.
    std::string amount = WithdrawalAmount::filtered(field.text(), walletCents());
    if (amount != field.text())
        field.setText(amount);
}

void VDTakeMoneyViewController::textFieldDidBeginEditing(ui::TextField& field)
{
    if (&field != moneyCell->textField.get())
        return;
    const ui::Size screen = ui::Screen::main().bounds().size;
    // Only screens shorter than 606 points are shifted. A 568-point screen moves the view to y
    // -38, lifting the amount row above the keyboard.
    if (screen.height - 306 < 300)
        ui::View::animate(0.24, [this, screen] { view()->setFrame({ 0, screen.height - 606, screen.width, screen.height }); });
}

void VDTakeMoneyViewController::textFieldDidEndEditing(ui::TextField& field)
{
    // The frame is restored only when the view had been lifted, that is, when its y is negative.
    if (&field != moneyCell->textField.get() || view()->y() >= 0)
        return;
    const ui::Size screen = ui::Screen::main().bounds().size;
    ui::View::animate(0.24, [this, screen] { view()->setFrame({ 0, 0, screen.width, screen.height }); });
}

void VDTakeMoneyViewController::scrollViewDidScroll(ui::ScrollView&)
{
    // Scrolling the table ends editing, which closes the keyboard.
    view()->endEditing(true);
}

void VDTakeMoneyViewController::tapTableView()
{
    view()->endEditing(true);
}

void VDTakeMoneyViewController::certainButtonClick(ui::Control&)
{
    // Editing ends first, so any lifted frame is restored before an alert or a push.
    view()->endEditing(true);
    const std::string amount = moneyCell->textField->text();
    // The first failing rule becomes the alert's message, and nothing is pushed.
    if (auto refusal = WithdrawalAmount::refusal(m_bankName.has_value(), walletCents(), amount)) {
        showAlertViewWithTitle("提示", *refusal, {}, "知道了", std::nullopt, 0);
        return;
    }
    auto password = std::make_shared<VDInputTakeMoneyPswViewController>();
    // An Alipay destination sends "0" as the card id.
    password->cardId = m_cardId;
    // The typed amount goes out rewritten, so "50.5" becomes "50.50" and "0050" becomes "50".
    password->moeny = WithdrawalAmount::sentText(amount);
    if (auto navigation = navigationController())
        navigation->pushViewController(password, true);
}
