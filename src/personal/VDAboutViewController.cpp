#include "personal/VDAboutViewController.h"

#include "common/ColorAddition.h"
#include "common/VDCopyrightViewController.h"
#include "common/VDUserAgreementViewController.h"

#include "platform/ui/Image.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void VDAboutViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    // Must run before the styling below, which uses the views it creates.
    loadFromNib();
    setTitle("关于");
    versionLabel->setTextColor(colorWithHexString("aaaaaa"));
    versionLabel->setText("版本：V" + fnd::Bundle::main().shortVersionString());
    label1->setTextColor(colorWithHexString("333333"));
    label2->setTextColor(colorWithHexString("333333"));
    bottomLabel->setTextColor(colorWithHexString("666666"));
    iconImageView->setClipsToBounds(true);
    iconImageView->layer()->cornerRadius = 15;
}

void VDAboutViewController::loadFromNib()
{
    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.width();
    // Every centred label spans the screen less 20 points on each side.
    auto centred = [&](double y, double height, double fontSize, const char* id) {
        auto label = std::make_shared<ui::Label>(ui::Rect(20, y, width - 40, height));
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setFont(ui::Font::system(fontSize));
        label->setAccessibilityIdentifier(id);
        view()->addSubview(label);
        return label;
    };
    // An 80-point icon centred across; on a 375-point screen its x is 147.5.
    iconImageView = std::make_shared<ui::ImageView>(ui::Rect((width - 80) / 2, 104, 80, 80));
    iconImageView->setAccessibilityIdentifier("iconImageView");
    iconImageView->setImage(ui::Image::named("Vardly"));
    iconImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    view()->addSubview(iconImageView);
    versionLabel = centred(194, 20, 14, "versionLabel");
    label1 = centred(234, 24, 17, "label1");
    label1->setText("Vardly 主播助手");
    label2 = centred(262, 44, 14, "label2");
    label2->setNumberOfLines(0);
    label2->setText("一键申请热门直播平台，申请进度与收益随时看");

    // The controller's own shared pointer, the target of both link buttons.
    auto me = self<VDAboutViewController>();
    auto link = [&](double x, const char* title, const char* id) {
        auto button = std::make_shared<ui::Button>(ui::Rect(x, screen.height() - 90, 110, 24));
        button->setTitle(title);
        button->setTitleColor(colorWithHexString("f14b83"));
        button->titleLabel()->setFont(ui::Font::system(13));
        button->setAccessibilityIdentifier(id);
        view()->addSubview(button);
        return button;
    };
    // The two 110-point buttons leave a 10-point gap around the centre; at 375 wide they cover
    // 72.5–182.5 and 192.5–302.5.
    agreementButton = link(width / 2 - 115, "《用户协议》", "agreementButton");
    agreementButton->addTarget(me, &VDAboutViewController::userAgreementButtonClick, ui::ControlEvent::TouchUpInside);
    copyrightButton = link(width / 2 + 5, "《版权声明》", "copyrightButton");
    copyrightButton->addTarget(me, &VDAboutViewController::copyrightButtonClick, ui::ControlEvent::TouchUpInside);
    // 30 points below the links, which sit 90 points above the screen's bottom.
    bottomLabel = centred(screen.height() - 60, 20, 12, "bottomLabel");
    bottomLabel->setText("Copyright © Vardly. All Rights Reserved.");
}

void VDAboutViewController::userAgreementButtonClick(ui::Control&)
{
    // Without a navigation controller the tap does nothing.
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<VDUserAgreementViewController>(), true);
}

void VDAboutViewController::copyrightButtonClick(ui::Control&)
{
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<VDCopyrightViewController>(), true);
}
