#pragma once

#include "common/XXBasicViewController.h"
#include "wallet/CashPasswordChain.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <memory>

// The identity step of a first binding: ID-card number and legal name, handed on with the
// account to the new cash password. Nothing is sent from here.
class VDCodeViewController : public XXBasicViewController, public CashPasswordChain {
public:
    static constexpr size_t idLength = 18;

    const char* className() const override { return "VDCodeViewController"; }
    void viewDidLoad() override;

private:
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::TextField> codeTF;
    std::shared_ptr<ui::Label> titleLabel2;
    std::shared_ptr<ui::TextField> nameTF;
    std::shared_ptr<ui::Button> doneButton;
    std::shared_ptr<ui::Label> topLabel;
    fnd::NotificationCenter::Token textObserver;

    void createOutlets();
    bool complete() const;
    void textFieldTextDidChangeOneCI(ui::TextField& field);
    void doneButtonClick(ui::Control& sender);
    void saftyButtonClick(ui::Control& sender);
};
