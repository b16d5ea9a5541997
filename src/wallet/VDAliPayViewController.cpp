/*
 * Lets the user enter an Alipay account and its check name, which are then either bound at once or
 * passed on. On load, a stored account is requested and filled in, unless the user has typed
 * first. The confirm button is enabled only while both fields are non-empty. A user needing a
 * first binding goes on to the identity screen with both values. Otherwise the account is bound
 * here; on success the weakly held take-money form gets it as its destination, and this screen
 * pops if it is on top.
 */
#include "wallet/VDAliPayViewController.h"

#include "account/AccountQuery.h"
#include "account/AccountText.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/ServerAction.h"
#include "common/StringAddition.h"
#include "net/ReplyEnvelope.h"
#include "wallet/VDCodeViewController.h"
#include "wallet/VDTakeMoneyViewController.h"
#include "wallet/WalletRequest.h"
#include "wallet/WalletUser.h"

#include "platform/outside/ProgressHUD.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void VDAliPayViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("支付宝账户");
    const ui::Size screen = ui::Screen::main().bounds().size;
    // One shared pointer serves as delegate, data source and button target.
    auto me = self<VDAliPayViewController>();

    accountCell = VDATextFieldTableViewCell::fromNib();
    accountCell->setAccessibilityIdentifier("accountCell");
    accountCell->textField->setAccessibilityIdentifier("accountTF");
    accountCell->textField->setPlaceholder("请输入支付宝账号");
    accountCell->titleLabel->setText("账   号");
    accountCell->textField->keyboardType = ui::KeyboardType::ASCIICapable;
    accountCell->textField->delegate = std::static_pointer_cast<ui::TextFieldDelegate>(me);
    accountCell->textField->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    accountCell->selectionStyle = ui::TableViewCellSelectionStyle::None;

    nameCell = VDATextFieldTableViewCell::fromNib();
    nameCell->setAccessibilityIdentifier("nameCell");
    nameCell->textField->setAccessibilityIdentifier("nameTF");
    nameCell->textField->setPlaceholder("请输入支付宝校验名");
    nameCell->titleLabel->setText("校验名");
    nameCell->textField->delegate = std::static_pointer_cast<ui::TextFieldDelegate>(me);
    nameCell->selectionStyle = ui::TableViewCellSelectionStyle::None;

    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 64, screen.width, screen.height - 64), ui::TableViewStyle::Grouped);
    tableView->setAccessibilityIdentifier("tableView");
    tableView->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(me);
    tableView->delegate = std::static_pointer_cast<ui::TableViewDelegate>(me);
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    // The tap closure holds only a weak pointer, so the recognizer never keeps the controller
    // alive; once the controller is gone, the tap does nothing.
    std::weak_ptr<VDAliPayViewController> weak = me;
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->tapTableView();
    });
    // Taps still reach the cells and the button while the keyboard is dismissed.
    tap->cancelsTouchesInView = false;
    tableView->addGestureRecognizer(tap);
    view()->addSubview(tableView);

    auto logo = std::make_shared<ui::ImageView>(ui::Rect(screen.width / 2 - 35, 15, 70, 70));
    logo->setImage(ui::Image::named("zfblogo"));
    logo->setClipsToBounds(true);
    logo->layer()->cornerRadius = 10;
    tableView->addSubview(logo);

    auto hint = std::make_shared<ui::Label>(ui::Rect(18, 205, screen.width - 36, 40));
    hint->setTextColor(colorWithHexString("999999"));
    hint->setFont(ui::Font::system(13));
    hint->setNumberOfLines(0);
    hint->setText("提示：校验名为支付宝的核对姓名，校验名为支付宝实名认证的姓名");
    tableView->addSubview(hint);

    certainButton = std::make_shared<ui::Button>(ui::Rect(20, 255, screen.width - 40, 40));
    certainButton->setAccessibilityIdentifier("certainButton");
    certainButton->setBackgroundColor(colorWithHexString("cccccc"));
    certainButton->setClipsToBounds(true);
    certainButton->layer()->cornerRadius = 5;
    certainButton->setTitle("确定");
    certainButton->setTitleColor(ui::Color::white());
    certainButton->addTarget(me, &VDAliPayViewController::certainButtonClick, ui::ControlEvent::TouchUpInside);
    tableView->addSubview(certainButton);

    // Loading starts before the text observer is attached, and the final state call starts the
    // button grey and disabled while the fields are empty.
    loadAlipayAccountData();
    textObserver = WalletRequest::observeTextFields(me, &VDAliPayViewController::textFieldTextDidChangeOneCI);
    setCertainButtonState();
}

std::shared_ptr<ui::TableViewCell> VDAliPayViewController::cellForRow(ui::TableView&, const ui::IndexPath& indexPath)
{
    // Section 0 is the account; every other section gets the name row.
    return indexPath.section == 0 ? accountCell : nameCell;
}

void VDAliPayViewController::loadAlipayAccountData()
{
    if (AppDelegate::isOffline())
        return;
    // The reply is handled with its ticket, so m_accountRead can tell a current answer from an
    // outdated one.
    const auto ticket = m_accountRead.ask();
    WalletRequest::getWhileShown(
        accountQuery("bank/getAlipay", { { "uId", WalletUser::uid() } }), self<VDAliPayViewController>(),
        [ticket](VDAliPayViewController& screen, const fnd::Value& reply) { screen.accountReplied(ticket, reply); },
        [](VDAliPayViewController&) {});
}

void VDAliPayViewController::accountReplied(const FreshRead::Ticket& ticket, const fnd::Value& reply)
{
    // The ticket is taken even when the reply is then ignored, so a typed form still settles its
    // read.
    const auto verdict = m_accountRead.take(ticket);
    if (m_typed)
        return;
    // AskAgain starts a new load; any verdict but Take, or a refused reply, leaves the fields as
    // they are.
    if (verdict == FreshRead::Verdict::AskAgain) {
        loadAlipayAccountData();
        return;
    }
    if (verdict != FreshRead::Verdict::Take || !ReplyEnvelope::isOk(reply))
        return;
    const auto& result = ReplyEnvelope::result(reply);
    // null is the server's "none", never the text "<null>".
    if (!result.is_object() || !result.contains("aliPayNum") || result["aliPayNum"].is_null())
        return;
    std::string account = fnd::describe(result["aliPayNum"]);
    // Accounts shorter than 2 by accountTextLength are treated as none.
    if (accountTextLength(account) < 2)
        return;
    accountCell->textField->setText(account);
    const bool noName = !result.contains("aliPayName") || result["aliPayName"].is_null();
    // A missing or null name leaves the name field empty instead of showing "<null>".
    nameCell->textField->setText(noName ? "" : fnd::describeMember(result, "aliPayName"));
    setCertainButtonState();
}

void VDAliPayViewController::textFieldTextDidChangeOneCI(ui::TextField& field)
{
    if (&field != accountCell->textField.get() && &field != nameCell->textField.get())
        return;
    // Set on the first edit in either field; from then on, a stored account never overwrites the
    // typing.
    m_typed = true;
    // Spaces are stripped from the account as it is typed, e.g. "ab c" becomes "abc". The text is
    // set only when it changed.
    std::string account = stringByRemoveSpaces(accountCell->textField->text());
    if (account != accountCell->textField->text())
        accountCell->textField->setText(account);
    setCertainButtonState();
}

void VDAliPayViewController::setCertainButtonState()
{
    // Checks only that the fields are non-empty, so a name of spaces counts as filled.
    bool filled = !accountCell->textField->text().empty() && !nameCell->textField->text().empty();
    certainButton->setBackgroundColor(colorWithHexString(filled ? "f14b83" : "cccccc"));
    certainButton->setEnabled(filled);
}

void VDAliPayViewController::certainButtonClick(ui::Control&)
{
    view()->endEditing(true);
    // The identity screen carries both values into the later binding, which sends them together
    // with the identity.
    if (WalletUser::needsFirstBinding()) {
        auto identity = std::make_shared<VDCodeViewController>();
        identity->alipayNum = accountCell->textField->text();
        identity->alipayName = nameCell->textField->text();
        if (auto navigation = navigationController())
            navigation->pushViewController(identity, true);
        return;
    }
    addAlipayAccount();
}

void VDAliPayViewController::addAlipayAccount()
{
    // The account becomes the destination only once the server has it, so the host is told
    // here rather than after the screen has gone.
    if (AppDelegate::isOffline()) {
        showAlertViewWithTitle("温馨提示！", "暂无可用网络，请检查后重试", {}, "好的", std::nullopt, 0);
        return;
    }
    auto action = ServerAction::begin(ServerData::Alipay);
    if (!action)
        return;
    certainButton->setEnabled(false);
    std::string path = accountQuery("bank/bindAliPay", { { "uId", WalletUser::uid() },
                                                        { "alipayName", nameCell->textField->text() },
                                                        { "alipayNum", accountCell->textField->text() } });
    action->get(path, self<VDAliPayViewController>(), &VDAliPayViewController::bindReplied,
                &VDAliPayViewController::bindFailed);
}

void VDAliPayViewController::bindReplied(const fnd::Value& reply)
{
    // The button comes back according to the fields, whatever the answer.
    setCertainButtonState();
    if (!ReplyEnvelope::isOk(reply)) {
        outside::ProgressHUD::showFailure("绑定失败");
        return;
    }
    outside::ProgressHUD::showSuccess("绑定成功");
    // The form is held weakly; if it has been released, no destination is written.
    if (auto form = takeMoneyVC.lock()) {
        form->setBankName("支付宝");
        form->setCardNum(accountCell->textField->text());
    }
    auto navigation = navigationController();
    // Pops only while this screen is still on top, so the user's own navigation meanwhile is left
    // as it is.
    if (navigation && navigation->topViewController().get() == this)
        navigation->popViewController(true);
}

void VDAliPayViewController::bindFailed()
{
    setCertainButtonState();
    outside::ProgressHUD::showFailure("绑定失败");
}

void VDAliPayViewController::scrollViewDidScroll(ui::ScrollView&)
{
    view()->endEditing(true);
}

void VDAliPayViewController::tapTableView()
{
    view()->endEditing(true);
}
