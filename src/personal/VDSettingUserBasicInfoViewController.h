#pragma once

#include "common/XXBasicViewController.h"

// The first-profile screen a new host sees after registering.
class VDSettingUserBasicInfoViewController : public XXBasicViewController {
public:
    const char* className() const override { return "VDSettingUserBasicInfoViewController"; }
};
