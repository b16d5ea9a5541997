#include "platforms/NHTabItemBaseView.h"

#include "common/ColorAddition.h"

#include "platform/ui/Screen.h"

void NHTabItemBaseView::renderUIWithInfo(const NHTabConfig& config)
{
    info = config;
    const ui::Rect screen = ui::Screen::main().bounds();
    setFrame({ info.position * screen.width(), 0, screen.width(), screen.height() - 60 - 49 - 40 });

    tableView = std::make_shared<ui::TableView>(bounds(), ui::TableViewStyle::Plain);
    tableView->setAccessibilityIdentifier("platformList" + std::to_string(info.position));
    auto me = std::dynamic_pointer_cast<NHTabItemBaseView>(shared_from_this());
    tableView->dataSource = me;
    tableView->delegate = me;
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableView->setBackgroundColor(colorWithHexString("f0f0f0"));
    addSubview(tableView);

    std::weak_ptr<NHTabItemBaseView> weak = me;
    m_goTopObserver = fnd::NotificationCenter::defaultCenter().addObserver(NHTabNotification::goTop,
        [weak](const fnd::Notification& note) {
            if (auto page = weak.lock())
                page->acceptMsg(note);
        });
}

void NHTabItemBaseView::acceptMsg(const fnd::Notification& note)
{
    if (fnd::describeMember(note.userInfo, "canScroll") != "1")
        return;
    canScroll = true;
    tableView->showsVerticalScrollIndicator = true;
}

void NHTabItemBaseView::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    if (!canScroll)
        scrollView.setContentOffset({ 0, 0 });
    if (scrollView.contentOffset().y < 0) {
        fnd::NotificationCenter::defaultCenter().post(NHTabNotification::leaveTop, {},
                                                      fnd::Value { { "canScroll", "1" } });
        scrollView.setContentOffset({ 0, 0 });
        canScroll = false;
        tableView->showsVerticalScrollIndicator = false;
    }
}
