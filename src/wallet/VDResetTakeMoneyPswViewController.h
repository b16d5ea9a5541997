/*
 * Declares the first-entry screen for a new cash password: a basic view controller, a
 * CashPasswordChain link that passes its chain on, and the text delegate of its own field.
 */
#pragma once

#include "common/XXBasicViewController.h"
#include "wallet/CashPasswordChain.h"
#include "wallet/VDInputPswView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"

#include <memory>

// The new cash password, typed once; the sixth digit opens the confirmation.
class VDResetTakeMoneyPswViewController : public XXBasicViewController,
                                          public CashPasswordChain,
                                          public ui::TextFieldDelegate {
public:
    const char* className() const override { return "VDResetTakeMoneyPswViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<VDInputPswView> pswView;
    // Holding this token keeps the text-change handler registered for as long as the screen lives.
    fnd::NotificationCenter::Token textObserver;

    // Called for any field's change; it acts only on pswView's field at full length.
    void textFieldTextDidChangeOneCI(ui::TextField& field);
};
