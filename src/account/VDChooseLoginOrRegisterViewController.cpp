#include "account/VDChooseLoginOrRegisterViewController.h"

#include "account/VDDefaultsKeys.h"
#include "account/VDLoginViewController.h"
#include "account/VDRegisterViewController.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/LaunchSplash.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

std::shared_ptr<ui::Button> makeButton(const ui::Rect& frame, const std::string& title)
{
    auto button = std::make_shared<ui::Button>(frame, ui::ButtonType::System);
    button->setBackgroundColor(colorWithHexString("f14b83"));
    button->setTitle(title);
    button->setTitleColor(ui::Color::white());
    button->setClipsToBounds(true);
    button->layer()->cornerRadius = 5;
    return button;
}

}

void VDChooseLoginOrRegisterViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    ui::Rect screen = ui::Screen::main().bounds();
    double width = screen.width();
    double height = screen.height();

    bgImageView = std::make_shared<ui::ImageView>(ui::Rect(0, 0, width, height));
    bgImageView->setAccessibilityIdentifier("bgImageView");
    bgImageView->setImage(ui::Image::named("登录背景"));
    view()->addSubview(bgImageView);

    auto logo = std::make_shared<ui::ImageView>(ui::Image::named("Vardly"));
    logo->setBounds(ui::Rect(0, 0, 132, 46));
    logo->setCenter(ui::Point { width / 2, 131 });
    view()->addSubview(logo);

    auto me = self<VDChooseLoginOrRegisterViewController>();
    auto login = makeButton({ 55, height - 189, width - 110, 40 }, "登录");
    login->addTarget(me, &VDChooseLoginOrRegisterViewController::loginButtonClick, ui::ControlEvent::TouchUpInside);
    view()->addSubview(login);
    auto registration = makeButton({ 55, height - 123, width - 110, 40 }, "注册");
    registration->addTarget(me, &VDChooseLoginOrRegisterViewController::registerButtonClick,
        ui::ControlEvent::TouchUpInside);
    view()->addSubview(registration);

    const std::string version = fnd::Bundle::main().shortVersionString();
    auto& defaults = fnd::UserDefaults::standard();
    auto window = AppDelegate::shared()->window;
    if (isLaunch == "1" && defaults.stringForKey(VDDefaultsKey::isNewDownlod) == version && window) {
        LaunchSplash::show(*window, me, &VDChooseLoginOrRegisterViewController::timeRun,
            &VDChooseLoginOrRegisterViewController::passButtonClick, "", animationImg, progressView, passButton,
            timer1);
    }
    defaults.setObject(version, VDDefaultsKey::isNewDownlod);
}

void VDChooseLoginOrRegisterViewController::viewWillAppear(bool animated)
{
    XXBasicViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
}

void VDChooseLoginOrRegisterViewController::viewWillDisappear(bool animated)
{
    XXBasicViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
}

void VDChooseLoginOrRegisterViewController::loginButtonClick(ui::Control&)
{
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<VDLoginViewController>(), true);
}

void VDChooseLoginOrRegisterViewController::registerButtonClick(ui::Control&)
{
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<VDRegisterViewController>(), true);
}

void VDChooseLoginOrRegisterViewController::timeRun()
{
    LaunchSplash::tick(timer1, progressView, passButton, animationImg);
}

void VDChooseLoginOrRegisterViewController::passButtonClick(ui::Control&)
{
    LaunchSplash::skip(timer1, progressView, passButton, animationImg);
}
