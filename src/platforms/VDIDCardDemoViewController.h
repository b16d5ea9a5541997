#pragma once

#include "common/XXBasicViewController.h"

// "示例": a sample photo of a host holding an ID card, with what the photo must show.
class VDIDCardDemoViewController : public XXBasicViewController {
public:
    const char* className() const override { return "VDIDCardDemoViewController"; }
    void viewDidLoad() override;
};
