#include "news/VDNewsViewController.h"

#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/KelTools.h"
#include "common/VDNoNetworkView.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"
#include "news/VDNewsInfoViewController.h"
#include "news/VDZhuBoNewsTableViewCell.h"

#include "platform/foundation/Logger.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarItem.h"

#include <algorithm>

namespace {

// A drag that ends with the content offset above this loads the next older page.
constexpr double loadingOffset = 60;

// Button tags carry the day and the item: day * 4 + item.
constexpr int itemsPerDay = static_cast<int>(VDZhuBoNewsTableViewCell::itemCount);

}

void VDNewsViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.width();
    setTitle("资讯");
    setNavLeftBar(nullptr);
    if (auto navigation = navigationController())
        navigation->tabBarItem()->setTitle("主播圈");

    dataArr.clear();
    pageNum = 0;
    totalItems = 1;

    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 64, width, screen.height() - 64 - 49), ui::TableViewStyle::Grouped);
    tableView->setAccessibilityIdentifier("tableView");
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    auto me = self<VDNewsViewController>();
    tableView->dataSource = me;
    tableView->delegate = me;
    view()->addSubview(tableView);

    activityView = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    activityView->setFrame({ width / 2 - 20, -40, 40, 40 });
    activityView->setHidesWhenStopped(false);
    activityView->color = colorWithHexString("f14b83");
    activityView->setAccessibilityIdentifier("activityView");
    tableView->addSubview(activityView);

    tableView->setContentOffset({ 0, -61 }, false);
    scrollViewDidEndDragging(*tableView, true);
}

void VDNewsViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool)
{
    if (&scrollView != tableView.get() || tableView->contentOffset().y >= loadingOffset || m_loading)
        return;
    const double width = ui::Screen::main().bounds().width();
    if (totalItems <= static_cast<int>(dataArr.size())) {
        if (activityView) {
            activityView->removeFromSuperview();
            auto badge = std::make_shared<ui::Label>(ui::Rect(width / 2 - 55, -40, 110, 25));
            badge->setAccessibilityIdentifier("allLoadedBadge");
            badge->setClipsToBounds(true);
            badge->layer()->cornerRadius = 5;
            badge->setBackgroundColor(ui::Color::black().withAlpha(0.8));
            badge->setTextColor(ui::Color::white());
            badge->setFont(ui::Font::system(14));
            badge->setTextAlignment(ui::TextAlignment::Center);
            badge->setText("数据已全部加载");
            tableView->addSubview(badge);
        }
        activityView = nullptr;
    } else {
        tableView->setContentOffset({ 0, -loadingOffset }, true);
        // An empty list always asks for the first page; a page that found no network is asked
        // for again rather than skipped.
        if (dataArr.empty())
            pageNum = 0;
        else if (!m_unsentPage)
            ++pageNum;
        if (activityView)
            activityView->startAnimating();
        loadNewsListData();
    }
    fnd::Logger::log("news offset == " + std::to_string(tableView->contentOffset().y));
}

void VDNewsViewController::loadNewsListData()
{
    if (AppDelegate::isOffline()) {
        tableView->setContentOffset({ 0, 0 }, true);
        if (activityView)
            activityView->stopAnimating();
        VDNoNetworkView::shareNoNetWorkView()->showIn(view(), self<VDNewsViewController>(),
            &VDNewsViewController::reloadDataButtonClick);
        m_unsentPage = true;
        return;
    }
    m_unsentPage = false;
    m_loading = true;
    std::weak_ptr<VDNewsViewController> weak = self<VDNewsViewController>();
    KelHttpRequest::get(
        "activity/NewList?num=" + std::to_string(pageNum), fnd::Value(),
        [weak](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->replied(reply);
        },
        [weak](const http::Error&) {
            if (auto screen = weak.lock())
                screen->failed();
        });
}

void VDNewsViewController::replied(const fnd::Value& reply)
{
    m_loading = false;
    tableView->setContentOffset({ 0, 0 }, true);
    if (activityView)
        activityView->stopAnimating();
    if (!ReplyEnvelope::isOk(reply)) {
        // The page is asked for again by the next drag.
        pageNum = std::max(0, pageNum - 1);
        KelTools::showMessageInBottom("加载失败");
        return;
    }
    if (pageNum == 0)
        dataArr.clear();
    m_offSet = tableView->contentSize().height;
    totalItems = static_cast<int>(std::clamp<long long>(ReplyEnvelope::integerMember(reply, "count"), 0, 1 << 30));
    std::vector<VDZhuboNewsModel> days = VDZhuboNewsModel::dayGroupsFromResult(ReplyEnvelope::result(reply));
    if (pageNum == 0) {
        std::move(days.begin(), days.end(), std::back_inserter(dataArr));
    } else {
        dataArr.insert(dataArr.begin(), std::make_move_iterator(days.begin()), std::make_move_iterator(days.end()));
    }
    tableView->reloadData();
    const double contentHeight = tableView->contentSize().height;
    const double target = pageNum == 0 ? contentHeight - tableView->bounds().height() : contentHeight - m_offSet - 100;
    tableView->setContentOffset({ 0, std::max(0.0, target) }, false);
}

void VDNewsViewController::failed()
{
    m_loading = false;
    if (activityView)
        activityView->stopAnimating();
    pageNum = std::max(0, pageNum - 1);
    KelTools::showMessageInBottom("当前网络不稳定,加载失败");
}

void VDNewsViewController::reloadDataButtonClick(ui::Control&)
{
    if (AppDelegate::isOffline())
        return;
    loadNewsListData();
    VDNoNetworkView::shareNoNetWorkView()->removeFromSuperview();
}

int VDNewsViewController::numberOfSections(ui::TableView&)
{
    return static_cast<int>(dataArr.size());
}

int VDNewsViewController::numberOfRows(ui::TableView&, int)
{
    return 1;
}

std::shared_ptr<ui::TableViewCell> VDNewsViewController::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(dataArr.size()))
        return nullptr;
    auto cell = std::dynamic_pointer_cast<VDZhuBoNewsTableViewCell>(table.dequeueReusableCell("zhuboNewsCell"));
    if (!cell) {
        cell = VDZhuBoNewsTableViewCell::fromNib();
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        for (auto& button : cell->buttons)
            button->addTarget(self<VDNewsViewController>(), &VDNewsViewController::newsButtonClick, ui::ControlEvent::TouchUpInside);
    }
    cell->showDay(dataArr[static_cast<size_t>(indexPath.section)]);
    for (int item = 0; item < itemsPerDay; ++item)
        cell->buttons[static_cast<size_t>(item)]->setTag(indexPath.section * itemsPerDay + item);
    return cell;
}

void VDNewsViewController::newsButtonClick(ui::Control& sender)
{
    const int day = sender.tag() / itemsPerDay;
    const size_t item = static_cast<size_t>(sender.tag() % itemsPerDay);
    if (day < 0 || day >= static_cast<int>(dataArr.size()) || item >= dataArr[static_cast<size_t>(day)].newsArr.size())
        return;
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto page = std::make_shared<VDNewsInfoViewController>();
    page->jumpUrl = VDNewsInfoViewController::pageForNews(dataArr[static_cast<size_t>(day)].newsArr[item].Id.value_or(""));
    navigation->pushViewController(page, true);
}

double VDNewsViewController::heightForRow(ui::TableView&, const ui::IndexPath&)
{
    return VDZhuBoNewsTableViewCell::heightForWidth(ui::Screen::main().bounds().width());
}

double VDNewsViewController::heightForHeader(ui::TableView&, int)
{
    return 45;
}

double VDNewsViewController::heightForFooter(ui::TableView&, int)
{
    return 0.1;
}

std::shared_ptr<ui::View> VDNewsViewController::viewForHeader(ui::TableView&, int section)
{
    const double width = ui::Screen::main().bounds().width();
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 45));
    header->setBackgroundColor(std::nullopt);
    auto label = std::make_shared<ui::Label>(ui::Rect(width / 2 - 45, 10, 90, 25));
    label->setBackgroundColor(ui::Color::black().withAlpha(0.2));
    label->setClipsToBounds(true);
    label->layer()->cornerRadius = 5;
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::white());
    label->setFont(ui::Font::system(14));
    if (section >= 0 && section < static_cast<int>(dataArr.size()))
        label->setText(dataArr[static_cast<size_t>(section)].addTime.value_or(""));
    header->addSubview(label);
    return header;
}
