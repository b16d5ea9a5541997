#pragma once

#include "platform/ui/TabBarController.h"

// The root of a signed-in user: four tabs, each a navigation stack.
class VDTabBarViewController : public ui::TabBarController {
public:
    const char* className() const override { return "VDTabBarViewController"; }

    void viewDidLoad() override;
    void createTabBar();

    // The personal-centre tab loads its badge and balance this long after the tabs are built.
    static constexpr double personalCentrePreloadDelay = 1.0;
    static constexpr int personalCentreIndex = 3;
};
