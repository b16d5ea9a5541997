#include "common/XXBasicViewController.h"

#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/KelTools.h"
#include "common/VDNoNetworkView.h"

#include "platform/http/Reachability.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

void XXBasicViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(colorWithHexString("f0f0f0"));
    automaticallyAdjustsScrollViewInsets = false;
    setNavBarTinkColor(colorWithHexString("fbfbfb"));
    setNavTitle("", { colorWithHexString("f14b83"), ui::Font::system(17) });

    auto back = ui::BarButtonItem::withImage(ui::Image::named("nav_back"), ui::BarButtonItemStyle::Done);
    back->setTarget(self<XXBasicViewController>(), &XXBasicViewController::backButtonClick);
    setNavLeftBar(back);
}

void XXBasicViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (!AppDelegate::isOffline())
        VDNoNetworkView::shareNoNetWorkView()->removeFromSuperview();
}

void XXBasicViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    view()->endEditing(true);
}

void XXBasicViewController::touchesBegan(const std::vector<ui::Touch>&)
{
    view()->endEditing(true);
}

void XXBasicViewController::checkNetWork()
{
    auto& monitor = http::Reachability::shared();
    monitor.start();
    monitor.setHandler([](http::ReachabilityStatus status) {
        AppDelegate::applyReachabilityStatus(status);
        if (status == http::ReachabilityStatus::NotReachable)
            KelTools::showMessageInBottom("请检查网络连接");
    });
}

void XXBasicViewController::setNavTitle(const std::string& title, const ui::TextAttributes& attributes)
{
    // A tab's root is named by the tab bar before its view loads; the empty title every screen
    // starts with must not wipe the tab's caption.
    auto item = tabBarItem();
    const std::string tabTitle = item ? item->title() : "";
    setTitle(title);
    if (item && title.empty() && !tabTitle.empty())
        item->setTitle(tabTitle);
    if (auto navigation = navigationController())
        navigation->navigationBar()->setTitleTextAttributes(attributes);
}

void XXBasicViewController::setNavLeftBar(std::shared_ptr<ui::BarButtonItem> item)
{
    navigationItem()->setLeftBarButtonItem(std::move(item));
}

void XXBasicViewController::setNavRightBar(std::shared_ptr<ui::BarButtonItem> item)
{
    if (item)
        item->tintColor = colorWithHexString("f14b83");
    navigationItem()->setRightBarButtonItem(std::move(item));
}

void XXBasicViewController::setNavBarTinkColor(const ui::Color& color)
{
    if (auto navigation = navigationController())
        navigation->navigationBar()->setBarTintColor(color);
}

void XXBasicViewController::backButtonClick()
{
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

std::shared_ptr<ui::AlertView> XXBasicViewController::showAlertViewWithTitle(
    const std::string& title, const std::string& message, std::weak_ptr<ui::AlertViewDelegate> delegate,
    const std::string& cancel, const std::optional<std::string>& other, int tag)
{
    std::vector<std::string> others;
    if (other)
        others.push_back(*other);
    auto alert = std::make_shared<ui::AlertView>(title, message, std::move(delegate), cancel, std::move(others));
    alert->setTag(tag);
    alert->show();
    return alert;
}

void XXBasicViewController::showAlert(const std::string& title, const std::string& message)
{
    showAlertViewWithTitle(title, message, {}, "知道了", std::nullopt, 0);
}
