#pragma once

#include "common/XXBasicViewController.h"

// The home tab: the banner and the platform lists.
class VDMainViewController : public XXBasicViewController {
public:
    const char* className() const override { return "VDMainViewController"; }
};
