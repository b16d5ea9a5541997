/*
 * Collects the new cash password in one entry. On load it places a prompted input view, makes
 * itself the delegate of that view's field and subscribes to text changes. Each appearance clears
 * the entry and focuses the field. When the field holds VDInputPswView::length characters, the
 * text and the chain state go to a ReSetTakeMoneyPswAgainViewController, which is then pushed for
 * the second entry.
 */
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
    pswView = VDInputPswView::addUnderPrompt(*view(), "请设置6位数字提现密码", 40);
    // The field's delegate is this screen, cast to the delegate interface.
    pswView->pswTF->delegate = std::static_pointer_cast<ui::TextFieldDelegate>(self<VDResetTakeMoneyPswViewController>());
    // The subscription fires for every text field in the app and holds this screen weakly, so the
    // handler must check which field changed.
    textObserver = WalletRequest::observeTextFields(self<VDResetTakeMoneyPswViewController>(),
                                                    &VDResetTakeMoneyPswViewController::textFieldTextDidChangeOneCI);
}

void VDResetTakeMoneyPswViewController::viewWillAppear(bool animated)
{
    XXBasicViewController::viewWillAppear(animated);
    // Coming back from the confirmation starts the entry anew.
    pswView->setNilStr("0");
    // Focus is requested on every appearance, so the keyboard is up both the first time and after
    // coming back from the confirmation.
    pswView->pswTF->becomeFirstResponder();
}

void VDResetTakeMoneyPswViewController::textFieldTextDidChangeOneCI(ui::TextField& field)
{
    // Other fields and partial entries are ignored; only the full length goes on.
    if (&field != pswView->pswTF.get() || field.text().size() != VDInputPswView::length)
        return;
    auto next = std::make_shared<ReSetTakeMoneyPswAgainViewController>();
    next->chain() = chain();
    // The text is read before the clear on the next line, which would otherwise empty it.
    next->passwordStr = field.text();
    pswView->setNilStr("0");
    // Without a navigation controller nothing is pushed, but the entry has already been cleared.
    if (auto navigation = navigationController())
        navigation->pushViewController(next, true);
}
