#include "wallet/VDResetTakeMoneyPswViewController.h"

#include "common/ColorAddition.h"
#include "wallet/ReSetTakeMoneyPswAgainViewController.h"
#include "wallet/WalletRequest.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void VDResetTakeMoneyPswViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("充值提现密码");
    const double w = ui::Screen::main().bounds().width();
    auto label = std::make_shared<ui::Label>(ui::Rect(50, 72, w - 100, 30));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::system(14));
    label->setTextColor(colorWithHexString("333333"));
    label->setText("请设置6位数字提现密码");
    view()->addSubview(label);

    pswView = VDInputPswView::create({ 25, label->y() + 40, w - 50, 40 });
    pswView->pswTF->delegate = std::static_pointer_cast<ui::TextFieldDelegate>(self<VDResetTakeMoneyPswViewController>());
    view()->addSubview(pswView);
    textObserver = WalletRequest::observeTextFields(self<VDResetTakeMoneyPswViewController>(),
                                                    &VDResetTakeMoneyPswViewController::textFieldTextDidChangeOneCI);
}

void VDResetTakeMoneyPswViewController::viewWillAppear(bool animated)
{
    XXBasicViewController::viewWillAppear(animated);
    // Coming back from the confirmation starts the entry anew.
    pswView->setNilStr("0");
    pswView->pswTF->becomeFirstResponder();
}

void VDResetTakeMoneyPswViewController::textFieldTextDidChangeOneCI(ui::TextField& field)
{
    if (&field != pswView->pswTF.get() || field.text().size() != VDInputPswView::length)
        return;
    auto next = std::make_shared<ReSetTakeMoneyPswAgainViewController>();
    next->chain() = chain();
    next->passwordStr = field.text();
    pswView->setNilStr("0");
    if (auto navigation = navigationController())
        navigation->pushViewController(next, true);
}
