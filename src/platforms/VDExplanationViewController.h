#pragma once

#include "common/XXBasicViewController.h"

// "视频说明": what an application video must be like.
class VDExplanationViewController : public XXBasicViewController {
public:
    const char* className() const override { return "VDExplanationViewController"; }
    void viewDidLoad() override;
};
