#pragma once

#include "common/XXBasicViewController.h"

// The personal-centre tab.
class VDMyselfViewController : public XXBasicViewController {
public:
    const char* className() const override { return "VDMyselfViewController"; }
};
