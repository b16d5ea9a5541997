/*
 * Lists the platforms a user can apply to in three tabs, each a table inside a horizontally paging
 * holder. Every appearance asks the server for the list, and the reply fills three lists by each
 * platform's type. The first reply builds the tab bar, holder and tables; later replies only
 * reload them. A tab tap pages the holder, and a finished page glide selects its tab, both moving
 * the red underline. Each table finds its list by its tag less ten, and a row tap pushes that
 * platform's detail screen carrying the reply's perfected value.
 */
#include "platforms/VDChoosePlatformViewController.h"

#include "account/AccountQuery.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/VDNoNetworkView.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"
#include "platforms/VDPlatformInfoViewController.h"
#include "platforms/VDPlatformTableViewCell.h"

#include "platform/foundation/RunLoop.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// Tables carry tags 10, 11 and 12, apart from the tab buttons' 0 to 2; listFor subtracts this
// base.
constexpr int tableTagBase = 10;
constexpr double barTop = 64;
constexpr double barHeight = 40;
constexpr const char* tabTitles[] = { "手机", "电脑", "游戏" };

}

void VDChoosePlatformViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("选择平台");
}

void VDChoosePlatformViewController::viewWillAppear(bool animated)
{
    XXBasicViewController::viewWillAppear(animated);
    loadPlatformData();
}

void VDChoosePlatformViewController::loadPlatformData()
{
    // Offline, the no-network view with its retry button is shown and nothing is asked.
    if (AppDelegate::isOffline()) {
        showNoNetworkView(&VDChoosePlatformViewController::reloadDataButtonClick);
        return;
    }
    outside::ProgressHUD::dismiss();
    auto user = AppDelegate::shared()->userModel;
    // With no user, or no uid, the request goes out with an empty uid.
    const std::string uid = user ? user->uid.value_or("") : "";
    std::weak_ptr<VDChoosePlatformViewController> weak = self<VDChoosePlatformViewController>();
    // Each request takes a ticket, so the reply can be checked against the newer requests.
    const auto ticket = m_platformsRead.ask();
    KelHttpRequest::get(
        accountQuery("platform/getPlatform", { { "uid", uid } }), fnd::Value(),
        [weak, ticket](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->platformsReplied(ticket, reply);
        },
        [weak](const http::Error&) {
            if (weak.lock())
                outside::ProgressHUD::showFailure("加载失败");
        });
}

void VDChoosePlatformViewController::platformsReplied(const FreshRead::Ticket& ticket, const fnd::Value& reply)
{
    // Asked before an application was accepted, its states may be the ones before it.
    if (!m_platformsRead.shows(ticket, [this] {
            // The closure given to shows asks again only while the screen is still in a navigation
            // stack. When shows answers false, nothing below runs and the lists stay.
            if (navigationController())
                loadPlatformData();
        }))
        return;
    if (!ReplyEnvelope::isOk(reply)) {
        // The lists shown before stay.
        outside::ProgressHUD::showFailure("加载失败");
        return;
    }
    // Kept as text for the detail screens; a reply that is not an object, or lacks the key, leaves
    // it empty.
    perfected = reply.is_object() && reply.contains("perfected") ? fnd::describe(reply["perfected"]) : "";
    // Cleared first, so a reload replaces the lists instead of appending to them.
    for (auto& list : platformDataArr)
        list.clear();
    // A "result" that is no list is no platforms: the tabs show three empty lists.
    const fnd::Value& result = ReplyEnvelope::result(reply);
    for (const fnd::Value& element : ReplyEnvelope::records(result)) {
        auto platform = std::make_shared<VDPlatformModel>();
        platform->setValuesForKeysWithDictionary(element);
        // The platform's type picks the list, and with it the tab, it goes into.
        platformDataArr[static_cast<size_t>(VDPlatformModel::listIndexForType(platform->type))].push_back(platform);
    }
    // scroll exists only after createUI, so it tells whether the first build happened.
    if (scroll) {
        for (auto& table : tableViewArr)
            table->reloadData();
    } else {
        createUI();
    }
    // Posted to the main loop, so the dismiss runs after this handler and the reloads have
    // returned.
    fnd::RunLoop::main().post([] { outside::ProgressHUD::dismiss(); });
}

void VDChoosePlatformViewController::reloadDataButtonClick(ui::Control&)
{
    if (AppDelegate::isOffline())
        return;
    loadPlatformData();
    VDNoNetworkView::shareNoNetWorkView()->removeFromSuperview();
}

void VDChoosePlatformViewController::createUI()
{
    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.width();
    const double height = screen.height();

    auto bar = std::make_shared<ui::View>(ui::Rect(0, barTop, width, barHeight));
    bar->setBackgroundColor(ui::Color::white());
    view()->addSubview(bar);

    auto me = self<VDChoosePlatformViewController>();
    for (int i = 0; i < 3; ++i) {
        // On a 375-wide screen, tab i spans x 125i to 125i + 125, from y 64 to 104.
        auto button = std::make_shared<ui::Button>(ui::Rect(i * width / 3, barTop, width / 3, barHeight));
        const std::string title = std::string(" ") + tabTitles[i];
        button->setTitle(title, ui::ControlState::Normal);
        button->setTitle(title, ui::ControlState::Selected);
        button->setTitleColor(colorWithHexString("666666"), ui::ControlState::Normal);
        button->setTitleColor(colorWithHexString("f14b83"), ui::ControlState::Selected);
        button->titleLabel()->setFont(ui::Font::system(16));
        button->setImage(ui::Image::named(tabTitles[i]));
        button->setTag(i);
        button->setAccessibilityIdentifier(std::string("tab") + tabTitles[i]);
        button->addTarget(me, &VDChoosePlatformViewController::choosePlatformButtonClick, ui::ControlEvent::TouchUpInside);
        view()->addSubview(button);
        buttonArr.push_back(button);
    }
    // The first tab starts selected, matching the holder's first page.
    pastSelectedButton = buttonArr[0];
    pastSelectedButton->setSelected(true);

    // A half-point line at 103.5, just above the holder at 104.
    auto hairline = std::make_shared<ui::Label>(ui::Rect(0, 103.5, width, 0.5));
    hairline->setBackgroundColor(colorWithHexString("cccccc"));
    view()->addSubview(hairline);

    redLineLabel = std::make_shared<ui::Label>();
    redLineLabel->setBounds({ 0, 0, 60, 1 });
    // 60 wide, centred under the first tab; selectTab moves only its x.
    redLineLabel->setCenter({ buttonArr[0]->center().x, 103 });
    redLineLabel->setBackgroundColor(colorWithHexString("f14b83"));
    redLineLabel->setAccessibilityIdentifier("redLineLabel");
    view()->addSubview(redLineLabel);

    scroll = std::make_shared<ui::ScrollView>(ui::Rect(0, 104, width, height - 94));
    scroll->setAccessibilityIdentifier("scroll");
    // Three screen-width pages. A content height of 0 leaves paging only sideways.
    scroll->setContentSize({ 3 * width, 0 });
    scroll->pagingEnabled = true;
    scroll->showsHorizontalScrollIndicator = false;
    scroll->delegate = me;
    view()->addSubview(scroll);

    for (int i = 0; i < 3; ++i) {
        // Table i sits on page i of the holder, at x i times the width.
        auto table = std::make_shared<ui::TableView>(ui::Rect(i * width, 0, width, height - 104));
        table->rowHeight = VDPlatformTableViewCell::rowHeight;
        table->setTag(tableTagBase + i);
        table->setAccessibilityIdentifier(std::string("table") + tabTitles[i]);
        table->setBackgroundColor(colorWithHexString("f0f0f0"));
        table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
        table->showsVerticalScrollIndicator = false;
        table->dataSource = me;
        table->delegate = me;
        scroll->addSubview(table);
        tableViewArr.push_back(table);
    }
}

void VDChoosePlatformViewController::choosePlatformButtonClick(ui::Control& sender)
{
    // Tapping the selected tab does nothing.
    if (&sender == pastSelectedButton.get())
        return;
    const int tab = sender.tag();
    if (tab < 0 || tab >= static_cast<int>(buttonArr.size()))
        return;
    // Tab 2 on a 375-wide screen animates the holder to x 750.
    scroll->setContentOffset({ ui::Screen::main().bounds().width() * tab, 0 }, true);
    selectTab(buttonArr[static_cast<size_t>(tab)]);
}

void VDChoosePlatformViewController::selectTab(const std::shared_ptr<ui::Button>& button)
{
    auto line = redLineLabel;
    const double x = button->center().x;
    // The underline slides to the button's centre x over 0.25 s and keeps its y.
    ui::View::animate(0.25, [line, x] { line->setCenter({ x, line->center().y }); });
    if (pastSelectedButton)
        pastSelectedButton->setSelected(false);
    button->setSelected(true);
    pastSelectedButton = button;
}

void VDChoosePlatformViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    // The lists' own glides end here too; only the paging holder picks a tab.
    if (&scrollView != scroll.get())
        return;
    const double width = ui::Screen::main().bounds().width();
    // The page is the offset divided by the width, truncated: x 750 on a 375-wide screen gives tab
    // 2.
    const int tab = static_cast<int>(scrollView.contentOffset().x / width);
    if (tab < 0 || tab >= static_cast<int>(buttonArr.size()))
        return;
    selectTab(buttonArr[static_cast<size_t>(tab)]);
}

const VDChoosePlatformViewController::PlatformList* VDChoosePlatformViewController::listFor(const ui::TableView& table) const
{
    // A tag that maps outside the lists gives null, so that table has no rows and its cells stay
    // unfilled.
    const int index = table.tag() - tableTagBase;
    if (index < 0 || index >= static_cast<int>(platformDataArr.size()))
        return nullptr;
    return &platformDataArr[static_cast<size_t>(index)];
}

int VDChoosePlatformViewController::numberOfRows(ui::TableView& table, int)
{
    const PlatformList* list = listFor(table);
    return list ? static_cast<int>(list->size()) : 0;
}

double VDChoosePlatformViewController::heightForRow(ui::TableView&, const ui::IndexPath&)
{
    return VDPlatformTableViewCell::rowHeight;
}

std::shared_ptr<ui::TableViewCell> VDChoosePlatformViewController::cellForRow(ui::TableView& table,
                                                                               const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<VDPlatformTableViewCell>(table.dequeueReusableCell("platformCell"));
    // No reusable cell, so a new one is built from its nib.
    if (!cell)
        cell = VDPlatformTableViewCell::fromNib();
    const PlatformList* list = listFor(table);
    const auto row = static_cast<size_t>(indexPath.row);
    // The row is checked again against the list, which a reload may have changed since the table
    // counted it.
    if (list && row < list->size())
        cell->setPlatform(*(*list)[row]);
    return cell;
}

void VDChoosePlatformViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    const PlatformList* list = listFor(table);
    const auto row = static_cast<size_t>(indexPath.row);
    if (!list || row >= list->size())
        return;
    const VDPlatformModel& platform = *(*list)[row];
    auto detail = std::make_shared<VDPlatformInfoViewController>();
    // An absent id or state goes as empty text; perfected comes from the latest reply.
    detail->platformID = platform.platformId.value_or("");
    detail->state = platform.state.value_or("");
    detail->perfected = perfected;
    if (auto navigation = navigationController())
        navigation->pushViewController(detail, true);
}
