#include "app/VDTabBarViewController.h"

#include "activities/VDDiscoverViewController.h"
#include "common/ColorAddition.h"
#include "common/XXBasicNavViewController.h"
#include "news/VDNewsViewController.h"
#include "personal/VDMyselfViewController.h"
#include "platforms/VDMainViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

#include <array>

namespace {

struct Tab {
    const char* title;
    const char* image;
    const char* selectedImage;
};

constexpr std::array<Tab, 4> tabs { {
    { "主播申请", "tab_normal", "tab_select" },
    { "发现", "tab4_normal", "tab4_select" },
    { "主播圈", "tab1_normal", "tab1_select" },
    { "个人中心", "tab3_normal", "tab3_select" },
} };

}

void VDTabBarViewController::viewDidLoad()
{
    ui::TabBarController::viewDidLoad();
    view()->setBackgroundColor(colorWithHexString("f0f0f0"));
    createTabBar();
}

void VDTabBarViewController::createTabBar()
{
    std::array<std::shared_ptr<ui::ViewController>, 4> roots {
        std::make_shared<VDMainViewController>(),
        std::make_shared<VDDiscoverViewController>(),
        std::make_shared<VDNewsViewController>(),
        std::make_shared<VDMyselfViewController>(),
    };

    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);

    std::vector<std::shared_ptr<ui::ViewController>> stacks;
    for (size_t i = 0; i < roots.size(); ++i) {
        roots[i]->setTitle(tabs[i].title);
        stacks.push_back(std::make_shared<XXBasicNavViewController>(roots[i]));
    }
    setViewControllers(stacks);
    setSelectedIndex(0);

    for (size_t i = 0; i < stacks.size(); ++i) {
        auto item = stacks[i]->tabBarItem();
        item->setImage(ui::Image::named(tabs[i].image));
        item->setSelectedImage(ui::Image::named(tabs[i].selectedImage));
        item->setTitleTextAttributes({ colorWithHexString("777777"), ui::Font::system(11) }, ui::ControlState::Normal);
        item->setTitleTextAttributes({ colorWithHexString("f14b83"), ui::Font::system(11) }, ui::ControlState::Selected);
        item->setTitlePositionAdjustment({ 0, -3 });
        item->setImageInsets({ -3, 0, 3, 0 });
    }

    // The personal centre fetches its unread badge and balance before the user opens its tab.
    std::weak_ptr<ui::ViewController> personal = roots[personalCentreIndex];
    fnd::RunLoop::main().after(personalCentrePreloadDelay, [personal] {
        auto screen = personal.lock();
        if (!screen)
            return;
        screen->view()->setNeedsDisplay();
        screen->viewDidAppear(true);
    });
}
