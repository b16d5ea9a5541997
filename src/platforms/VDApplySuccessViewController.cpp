/*
 * Shows that an application went in, and offers two ways on: back to the platform lists, through
 * the continue button or the bar's done button, or sharing the news. The share button opens the
 * share view, whose five target buttons hide it and then post to the service their tag stands for.
 * A successful post fades in the lucky-draw overlay on the app window. Its join button removes the
 * overlay, marks the screen as joined and pushes the draw page, so the next appearance of this
 * screen returns to the lists by itself after a short delay.
 */
#include "platforms/VDApplySuccessViewController.h"

#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "platforms/VDDipViewController.h"
#include "platforms/VDMainViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/outside/ShareClient.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

void VDApplySuccessViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    // Must come before the styling below, which dereferences the labels and buttons this creates.
    buildFromNib();
    setTitle("平台申请");
    view()->setBackgroundColor(ui::Color::white());
    // The left item is an empty view, so the bar shows nothing there and leaving goes through done
    // or continue.
    setNavLeftBar(ui::BarButtonItem::withCustomView(std::make_shared<ui::View>()));
    auto done = ui::BarButtonItem::withTitle("完成", ui::BarButtonItemStyle::Done);
    // The bar item holds only a weak reference, so it does not keep the screen alive.
    done->setTarget(std::weak_ptr<VDApplySuccessViewController>(self<VDApplySuccessViewController>()),
                    &VDApplySuccessViewController::doneButtonClick);
    setNavRightBar(done);

    for (auto& label : { titleLabel1, titleLabel2, messageLabel })
        label->setTextColor(colorWithHexString("111111"));
    infoLabel->setTextColor(colorWithHexString("999999"));
    bottomView->setBackgroundColor(colorWithHexString("f0f0f0"));
    continueButton->setClipsToBounds(true);
    continueButton->layer()->cornerRadius = 5;
    continueButton->setBackgroundColor(ui::Color::white());
    continueButton->layer()->borderWidth = 1;
    continueButton->layer()->borderColor = colorWithHexString("f14b83");
    continueButton->setTitleColor(colorWithHexString("f14b83"));
    shareButton->setClipsToBounds(true);
    shareButton->layer()->cornerRadius = 5;
    shareButton->setBackgroundColor(colorWithHexString("f14b83"));
}

// The screen's layout: the headline, the explanation and the two buttons over a grey lower area.
void VDApplySuccessViewController::buildFromNib()
{
    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.width();
    // Every label spans the width less 20 on each side, centred and wrapping onto as many lines as
    // needed; on a 375-wide screen it is 335 wide at x 20.
    auto label = [&](const char* id, const std::string& text, double y, double size, double height = 24) {
        auto l = std::make_shared<ui::Label>(ui::Rect(20, y, width - 40, height));
        l->setAccessibilityIdentifier(id);
        l->setText(text);
        l->setFont(ui::Font::system(size));
        l->setTextAlignment(ui::TextAlignment::Center);
        l->setNumberOfLines(0);
        return l;
    };
    auto mark = std::make_shared<ui::ImageView>(ui::Image::named("申请成功"));
    mark->setFrame({ width / 2 - 35, 94, 70, 70 });
    view()->addSubview(mark);
    titleLabel1 = label("titleLabel1", "恭喜您，申请提交成功！", 180, 18);
    titleLabel2 = label("titleLabel2", "我们将在3个工作日内完成审核", 210, 15);
    messageLabel = label("messageLabel", "审核结果将通过消息通知您，请留意个人中心。", 240, 14, 40);
    for (auto& part : { titleLabel1, titleLabel2, messageLabel })
        view()->addSubview(part);

    continueButton = std::make_shared<ui::Button>(ui::Rect(30, 300, width - 60, 40));
    continueButton->setAccessibilityIdentifier("continueButton");
    continueButton->setTitle("继续申请其他平台");
    view()->addSubview(continueButton);

    // The grey area runs from y 370 to the screen's bottom, so a 667-tall screen gives 297. Its
    // subviews' y values are relative to it, which puts the share button at 430 on screen.
    bottomView = std::make_shared<ui::View>(ui::Rect(0, 370, width, screen.height() - 370));
    bottomView->setAccessibilityIdentifier("bottomView");
    view()->addSubview(bottomView);
    infoLabel = label("infoLabel", "分享给好友，参与幸运大转盘抽奖", 20, 14);
    bottomView->addSubview(infoLabel);
    shareButton = std::make_shared<ui::Button>(ui::Rect(30, 60, width - 60, 40));
    shareButton->setAccessibilityIdentifier("shareButton");
    shareButton->setTitle("分享给好友");
    shareButton->setTitleColor(ui::Color::white());
    bottomView->addSubview(shareButton);

    auto me = self<VDApplySuccessViewController>();
    continueButton->addTarget(me, &VDApplySuccessViewController::continueButtonClick, ui::ControlEvent::TouchUpInside);
    shareButton->addTarget(me, &VDApplySuccessViewController::shareButtonClick, ui::ControlEvent::TouchUpInside);
}

void VDApplySuccessViewController::viewDidAppear(bool animated)
{
    XXBasicViewController::viewDidAppear(animated);
    // Only after the draw page was pushed from the overlay; a first appearance stays on this
    // screen.
    if (!m_isjoined)
        return;
    std::weak_ptr<VDApplySuccessViewController> weak = self<VDApplySuccessViewController>();
    // The pop runs 0.2 s later on the main loop, not inside the appearance callback. The weak
    // capture skips the pop if the screen is gone by then.
    fnd::RunLoop::main().after(0.2, [weak] {
        if (auto screen = weak.lock())
            screen->returnToPlatformLists();
    });
}

void VDApplySuccessViewController::continueButtonClick(ui::Control&)
{
    returnToPlatformLists();
}

void VDApplySuccessViewController::doneButtonClick(ui::BarButtonItem&)
{
    returnToPlatformLists();
}

// Back to the screen that opened the platform's detail: three screens down (home tab or the
// choose-platform screen). Should the stack not have that shape, back to its root.
void VDApplySuccessViewController::returnToPlatformLists()
{
    auto navigation = navigationController();
    // Acts only while this screen is on top, so a second tap, or the delayed pop after another
    // push, does nothing.
    if (!navigation || navigation->topViewController().get() != this)
        return;
    const auto& stack = navigation->viewControllers();
    // The home screen is flagged only when it is the stack's root.
    if (auto home = std::dynamic_pointer_cast<VDMainViewController>(stack.front()))
        home->isNeedReload = "1";
    const auto self = std::find_if(stack.begin(), stack.end(), [this](auto& screen) { return screen.get() == this; });
    const auto index = static_cast<size_t>(self - stack.begin());
    // For the stack [root, list, detail, submit, success]: size 5, index 4, and the names at 3 and
    // 2 match, so the pop goes to stack[1]. The size check keeps index - 2 inside the stack.
    const bool expectedShape = stack.size() >= 4 && index == stack.size() - 1
        && std::string(stack[index - 1]->className()) == "VDSubmitApplyInfoViewController"
        && std::string(stack[index - 2]->className()) == "VDPlatformInfoViewController";
    if (expectedShape)
        navigation->popToViewController(stack[stack.size() - 4].get(), true);
    else
        navigation->popToViewController(stack.front().get(), true);
}

const std::shared_ptr<CustomShareView>& VDApplySuccessViewController::shareView()
{
    // Built once, on the first request. Tags 0 to 4 are the five targets, and all of them share
    // one handler that reads the sender's tag.
    if (!m_shareView) {
        m_shareView = std::make_shared<CustomShareView>(ui::Screen::main().bounds());
        view()->addSubview(m_shareView);
        auto me = self<VDApplySuccessViewController>();
        for (int tag = 0; tag < 5; ++tag)
            m_shareView->targetButton(tag)->addTarget(me, &VDApplySuccessViewController::chooseAShareLogoButtonClick,
                                                      ui::ControlEvent::TouchUpInside);
    }
    return m_shareView;
}

void VDApplySuccessViewController::shareButtonClick(ui::Control&)
{
    shareView()->showShareView();
}

void VDApplySuccessViewController::chooseAShareLogoButtonClick(ui::Control& sender)
{
    std::weak_ptr<VDApplySuccessViewController> weak = self<VDApplySuccessViewController>();
    // The share view hides first and the post runs afterwards. The tag is copied because the
    // sender is only a reference.
    shareView()->hideThenPost([weak, tag = sender.tag()] {
        if (auto screen = weak.lock())
            screen->postShare(tag);
    });
}

void VDApplySuccessViewController::postShare(int tag)
{
    const auto service = CustomShareView::shareServiceForTag(tag);
    // A tag without a service posts nothing.
    if (!service)
        return;
    const auto& settings = fnd::Settings::shared();
    auto& client = outside::ShareClient::shared();
    // The shared client's data is filled in place. This method sets only the title and one link or
    // resource field.
    auto& data = client.data();
    data.title = "我在VardlyAPP申请了" + platformName + "——海量平台随心选，月薪过万成网红";
    const std::string webRoot = settings.web_host + "/";
    // Tags 0 and 1 link the store page, 2 and 3 the web root, and any other tag sets a URL
    // resource with the web root.
    switch (tag) {
    case 0:
    case 1:
        data.links[*service] = settings.app_store_url;
        break;
    case 2:
    case 3:
        data.links[*service] = webRoot;
        break;
    default:
        data.urlResource = outside::ShareClient::UrlResource { 2, webRoot };
        break;
    }
    std::weak_ptr<VDApplySuccessViewController> weak = self<VDApplySuccessViewController>();
    client.postSNSWithTypes({ *service }, "海量平台任你选，今天你Vardly?", ui::Image::named("shareImg"), "", std::nullopt,
                            self<ui::ViewController>(), [weak](const outside::ShareClient::Response& response) {
                                auto screen = weak.lock();
                                // Only a success code opens the lucky-draw overlay; any other
                                // response leaves the screen as it is.
                                if (screen && response.responseCode == outside::ShareClient::ResponseSuccess)
                                    screen->showDipView();
                            });
}

// --- lucky draw ---

const std::shared_ptr<ui::View>& VDApplySuccessViewController::drawView()
{
    // The overlay is reused until the close or join button drops it.
    if (m_drawView)
        return m_drawView;
    const ui::Rect screen = ui::Screen::main().bounds();
    m_drawView = std::make_shared<ui::View>(screen);
    m_drawView->setAccessibilityIdentifier("drawView");
    m_drawView->setBackgroundColor(ui::Color::black().withAlpha(0.5));
    // Starts invisible; showDipView fades it in over 0.4 s.
    m_drawView->setAlpha(0);
    // It covers the app window, not this screen's view. With no window it is built but never
    // shown.
    if (auto window = AppDelegate::shared()->window)
        window->addSubview(m_drawView);

    auto wheel = std::make_shared<ui::ImageView>(ui::Image::named("幸运大转盘"));
    wheel->setAccessibilityIdentifier("wheel");
    wheel->setBounds({ 0, 0, 235, 235 });
    wheel->setCenter({ screen.width() / 2, screen.height() / 2 });
    // Lets the close button inside the wheel take taps.
    wheel->setUserInteractionEnabled(true);
    m_drawView->addSubview(wheel);

    auto me = self<VDApplySuccessViewController>();
    // Sits in the wheel's top-right corner: x 235 - 50 = 185 inside the 235-wide wheel.
    auto close = std::make_shared<ui::Button>(ui::Rect(235 - 50, 0, 50, 50));
    close->setAccessibilityIdentifier("exitButton");
    close->setImage(ui::Image::named("exitchoujiang"));
    close->addTarget(me, &VDApplySuccessViewController::extButtonClick, ui::ControlEvent::TouchUpInside);
    wheel->addSubview(close);

    auto join = std::make_shared<ui::Button>(ui::ButtonType::System);
    join->setAccessibilityIdentifier("joinButton");
    join->setBounds({ 0, 0, 200, 44 });
    join->setCenter({ screen.width() / 2, screen.height() / 2 + 140 });
    join->setBackgroundColor(colorWithHexString("f14b83"));
    join->setClipsToBounds(true);
    join->layer()->cornerRadius = 8;
    join->setTitle("点击抽奖");
    join->setTitleColor(ui::Color::white());
    join->addTarget(me, &VDApplySuccessViewController::joinButtonClick, ui::ControlEvent::TouchUpInside);
    m_drawView->addSubview(join);
    return m_drawView;
}

void VDApplySuccessViewController::showDipView()
{
    auto overlay = drawView();
    ui::View::animate(0.4, [overlay] { overlay->setAlpha(1); });
}

void VDApplySuccessViewController::extButtonClick(ui::Control&)
{
    if (m_drawView)
        m_drawView->removeFromSuperview();
    // With the pointer cleared, the next successful share builds a fresh overlay.
    m_drawView = nullptr;
}

void VDApplySuccessViewController::joinButtonClick(ui::Control&)
{
    if (m_drawView) {
        m_drawView->removeFromSuperview();
        m_drawView = nullptr;
    }
    // Set before the push, so viewDidAppear sends this screen back to the lists once the draw page
    // is popped.
    m_isjoined = true;
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<VDDipViewController>(), true);
}
