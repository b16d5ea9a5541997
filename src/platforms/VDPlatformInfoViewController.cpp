/*
 * Shows one platform's details. `viewDidLoad` resets the model and fetches the platform record,
 * and a good reply fills the model and rebuilds the view. The bottom button takes its look from
 * the state string the opener set. When the device is offline, a retry view is shown instead, and
 * its button fetches again. A tap on the button opens the application form only in the not-applied
 * state, while `applyPlatformRequest` applies directly through a server action and pops this
 * screen a second after success.
 */
#include "platforms/VDPlatformInfoViewController.h"

#include "account/AccountQuery.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ButtonBackgroundColor.h"
#include "common/ColorAddition.h"
#include "common/ServerAction.h"
#include "common/StringAddition.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"
#include "platforms/VDSubmitApplyInfoViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/outside/ImageLoader.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void VDPlatformInfoViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("平台介绍");
    // Starts from an empty model, so before the reply comes no earlier record's text can show.
    m_platformModel = VDPlatformModel();
    loadPlatformData();
}

void VDPlatformInfoViewController::loadPlatformData()
{
    // Offline, nothing is requested, and the no-network view's button leads to
    // `reloadDataButtonClick`, which tries again.
    if (AppDelegate::isOffline()) {
        showNoNetworkView(&VDPlatformInfoViewController::reloadDataButtonClick);
        return;
    }
    outside::ProgressHUD::dismiss();
    // The request holds the screen only weakly, so a reply that arrives after the screen is gone
    // is dropped. On a request error only the progress indicator is dismissed, and no retry view
    // appears.
    std::weak_ptr<VDPlatformInfoViewController> weak = self<VDPlatformInfoViewController>();
    KelHttpRequest::get(
        accountQuery("platform/getPlatformInfo", { { "platId", platformID } }), fnd::Value(),
        [weak](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->platformReplied(reply);
        },
        [](const http::Error&) { outside::ProgressHUD::dismiss(); });
}

void VDPlatformInfoViewController::platformReplied(const fnd::Value& reply)
{
    outside::ProgressHUD::dismiss();
    const fnd::Value& result = ReplyEnvelope::result(reply);
    // A record that is not an object is no record: the screen stays as it is.
    if (!ReplyEnvelope::isOk(reply) || !result.is_object())
        return;
    m_platformModel.setValuesForKeysWithDictionary(result);
    // The views of an earlier reply are removed before `creatUI` builds new ones, so a second
    // reply cannot stack a second set on top.
    if (bgScroll)
        bgScroll->removeFromSuperview();
    if (applyButton)
        applyButton->removeFromSuperview();
    creatUI();
}

void VDPlatformInfoViewController::reloadDataButtonClick(ui::Control&)
{
    // While still offline the tap does nothing and the no-network view stays up. It is removed
    // only once a new load has been started.
    if (AppDelegate::isOffline())
        return;
    loadPlatformData();
    VDNoNetworkView::shareNoNetWorkView()->removeFromSuperview();
}

void VDPlatformInfoViewController::creatUI()
{
    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.width(), height = screen.height();

    // The scroll area lies between a 64-point top bar and the 44-point button: on a 667-point-high
    // screen it is 559 points high.
    bgScroll = std::make_shared<ui::ScrollView>(ui::Rect(0, 64, width, height - 64 - 44));
    bgScroll->setAccessibilityIdentifier("bgScroll");
    bgScroll->setBackgroundColor(ui::Color::clear());
    bgScroll->showsVerticalScrollIndicator = false;
    view()->addSubview(bgScroll);

    // Half a point to the left and top of the area, and one point wider and taller. On a 375-wide
    // screen the frame is (-0.5, -0.5, 376, 188.5), so `h` is 188.5 and the panel's half-point
    // border on the left and right edges falls outside the visible width.
    auto headPanel = std::make_shared<ui::View>(ui::Rect(-0.5, -0.5, width + 1, width / 2 + 1));
    headPanel->setBackgroundColor(colorWithHexString("fbfbfb"));
    headPanel->setClipsToBounds(true);
    headPanel->layer()->borderWidth = 0.5;
    headPanel->layer()->borderColor = colorWithHexString("dddddd");
    bgScroll->addSubview(headPanel);
    const double h = headPanel->frame().height();

    auto logo = std::make_shared<ui::ImageView>();
    logo->setAccessibilityIdentifier("logoImageView");
    logo->setBounds({ 0, 0, 152, 68 });
    // Centred in the panel's own coordinates: (188, 94.25) for the example above.
    logo->setCenter({ headPanel->bounds().width() / 2, h / 2 });
    logo->setContentMode(ui::ContentMode::ScaleAspectFit);
    outside::ImageLoader::shared().setImage(logo, m_platformModel.imageUrl.value_or(""), ui::Image::named("platform"));
    headPanel->addSubview(logo);

    auto name = std::make_shared<ui::Label>(ui::Rect(12, h + 10, width - 24, 21));
    name->setAccessibilityIdentifier("nameLabel");
    name->setText(m_platformModel.plataName.value_or(""));
    name->setTextColor(colorWithHexString("f05973"));
    name->setFont(ui::Font::system(15));
    bgScroll->addSubview(name);

    // The three texts run on below each other, each as high as it needs.
    auto paragraph = [&](const std::string& id, const std::string& text, double y) {
        // Each label is 5 points taller than its measured text. The lambda returns the measured
        // height so the caller can place the next text.
        const double textHeight = stringSizeHeightWithFontSize(text, 14, width - 24);
        auto label = std::make_shared<ui::Label>(ui::Rect(12, y, width - 24, textHeight + 5));
        label->setAccessibilityIdentifier(id);
        label->setText(text);
        label->setNumberOfLines(0);
        label->setFont(ui::Font::system(14));
        label->setTextColor(colorWithHexString("666666"));
        bgScroll->addSubview(label);
        return textHeight;
    };
    // The first text starts 41 points below the panel: the name label starts 10 below and is 21
    // high, then 10 more.
    const double y1 = h + 21 + 20;
    // The eight spaces indent the description's first line.
    const double t1 = paragraph("introduceLabel", "        " + m_platformModel.introduce.value_or(""), y1);
    // The gaps differ: the next text starts 15 after the measured height (10 after the label's
    // extra 5), while the later ones add the extra 5 and then 10. With `t1` = 40, `y2` = `y1` +
    // 55.
    const double y2 = y1 + t1 + 15;
    const double t2 = paragraph("rangeLabel", "直播范围：" + m_platformModel.range.value_or(""), y2);
    const double y3 = y2 + (t2 + 5) + 10;
    const double t3 = paragraph("needLabel", "开播基本需求：" + m_platformModel.need.value_or(""), y3);
    // The content ends 10 points below the last label, so long texts scroll within the area above
    // the button.
    bgScroll->setContentSize({ width, y3 + (t3 + 5) + 10 });

    // The button is added to the screen's view, not to the scroll view, so it stays fixed at the
    // bottom.
    applyButton = std::make_shared<ui::Button>(ui::Rect(0, height - 44, width, 44), ui::ButtonType::System);
    applyButton->setAccessibilityIdentifier("applyButton");
    applyButton->setTitleColor(ui::Color::white());
    applyButton->titleLabel()->setFont(ui::Font::system(17));
    // The look follows the opener's `state` member, not the `state` field of the fetched record.
    const auto look = VDPlatformModel::buttonForState(state);
    applyButton->setTitle(look.title);
    if (look.invitesApplication) {
        applyButton->setBackgroundColor(colorWithHexString("f14b83"));
        // Only "0" gets the white highlighted background; an unknown state keeps the accent colour
        // without it.
        if (state == PlatformState::NotApplied)
            ButtonBackgroundColor::setBackgroundColor(*applyButton, ui::Color::white(), ui::ControlState::Highlighted);
    } else {
        applyButton->setBackgroundColor(ui::Color::lightGray());
    }
    // Only "0" leads to the form; a state the app does not know keeps the inviting look but is
    // shown faded, so that it promises nothing the tap would not do.
    applyButton->setEnabled(!look.invitesApplication || state == PlatformState::NotApplied);
    applyButton->addTarget(self<VDPlatformInfoViewController>(), &VDPlatformInfoViewController::applyButtonClick,
                           ui::ControlEvent::TouchUpInside);
    view()->addSubview(applyButton);
}

void VDPlatformInfoViewController::applyButtonClick(ui::Control&)
{
    // Matches the enabled rule: any state but "0" pushes nothing.
    if (state != PlatformState::NotApplied)
        return;
    auto form = std::make_shared<VDSubmitApplyInfoViewController>();
    form->perfected = perfected;
    form->platformID = platformID;
    form->platformName = m_platformModel.plataName.value_or("");
    // Without a navigation controller the form is built but never shown.
    if (auto navigation = navigationController())
        navigation->pushViewController(form, true);
}

void VDPlatformInfoViewController::applyPlatformRequest()
{
    if (AppDelegate::isOffline()) {
        showAlertViewWithTitle("温馨提示！", "暂无可用网络，请检查后重试！", {}, "知道了", std::nullopt, 0);
        return;
    }
    auto action = ServerAction::begin(ServerData::Platforms | ServerData::Messages);
    // When `begin` yields no action, no request is sent and nothing is shown.
    if (!action)
        return;
    outside::ProgressHUD::dismiss();
    auto user = AppDelegate::shared()->userModel;
    std::string path = accountQuery("platform/ApplyPlatform",
                                    { { "uId", user && user->uid ? *user->uid : "" }, { "platId", platformID } });
    auto screen = self<VDPlatformInfoViewController>();
    action->get(
        path,
        [screen](const fnd::Value& reply) {
            // The result is compared as text. On an ok reply only "1" counts as success, and any
            // other value is ignored silently. On a failed reply "0" means the platform limit is
            // reached, and anything else shows a failure.
            const std::string result = fnd::describe(ReplyEnvelope::result(reply));
            if (ReplyEnvelope::isOk(reply)) {
                if (result != "1")
                    return;
                VDSubmitApplyInfoViewController::applicationAccepted();
                outside::ProgressHUD::showSuccess("申请成功");
                std::weak_ptr<VDPlatformInfoViewController> weak = screen;
                // One second after the success message the screen pops itself, but only if it
                // still exists and is the top of its navigation stack. A screen the host has
                // already left or covered is not popped.
                fnd::RunLoop::main().after(1, [weak] {
                    auto shown = weak.lock();
                    if (!shown)
                        return;
                    if (auto navigation = shown->navigationController(); navigation && navigation->topViewController() == shown)
                        navigation->popViewController(true);
                });
            } else if (result == "0") {
                screen->showAlertViewWithTitle("提示！", "您申请的平台个数已超出限制", {}, "知道了", std::nullopt, 0);
            } else {
                outside::ProgressHUD::showFailure("申请失败");
            }
        },
        [](const http::Error&) { outside::ProgressHUD::showFailure("申请失败"); });
}
