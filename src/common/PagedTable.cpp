#include "common/PagedTable.h"

#include "common/KelTools.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"

PagedTable::~PagedTable()
{
    if (head)
        head->free();
    if (foot)
        foot->free();
}

void PagedTable::makeTable(ui::View& parent)
{
    const ui::Rect screen = ui::Screen::main().bounds();
    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 64, screen.width(), screen.height() - 64),
                                                ui::TableViewStyle::Grouped);
    tableView->setAccessibilityIdentifier("tableView");
    parent.addSubview(tableView);
    head = outside::RefreshHeader::header();
    head->setScrollView(tableView);
    foot = outside::RefreshFooter::footer();
    foot->setScrollView(tableView);
}

void PagedTable::endRefreshing()
{
    if (head)
        head->endRefreshing();
    if (foot)
        foot->endRefreshing();
}

bool PagedTable::footerMayLoad(bool hasMore)
{
    if (hasMore)
        return true;
    if (foot)
        foot->endRefreshing();
    KelTools::showMessageInBottom("已全部加载");
    return false;
}

void PagedTable::reloadTableLater(const std::shared_ptr<const void>& owner, std::function<bool()> apply)
{
    std::weak_ptr<const void> alive = owner;
    fnd::RunLoop::main().after(reloadDelay, [this, alive, apply = std::move(apply)] {
        // The table and the list belong to the owner: while it lives, so do they.
        if (!alive.lock() || !apply())
            return;
        endRefreshing();
        if (tableView)
            tableView->reloadData();
    });
}
