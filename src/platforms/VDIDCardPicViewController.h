#pragma once

#include "platforms/VDApplicationPicViewController.h"

// "手持身份证": the host holding the ID card of the application data, and its replacement.
class VDIDCardPicViewController : public VDApplicationPicViewController {
public:
    const char* className() const override { return "VDIDCardPicViewController"; }
    void viewDidLoad() override;
    ApplicationPhoto photo() const override { return ApplicationPhoto::IDCard; }

    void chageIDCardImageButtonClick() { changeImage(); }
};
