#pragma once

#include "platform/outside/RefreshFooter.h"
#include "platform/outside/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <memory>

// What a screen with a list loaded page by page shares: its table, made at the first reply, with
// a pull-down header and a pull-up footer that have the screen as delegate; both controls end
// together, and leave the table when the screen goes. Screens take it as a second base next to
// their screen class.
class PagedTable {
public:
    // Seconds between a page's arrival and the table showing it.
    static constexpr double reloadDelay = 0.5;

protected:
    PagedTable() = default;
    ~PagedTable();
    PagedTable(const PagedTable&) = delete;
    PagedTable& operator=(const PagedTable&) = delete;

    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<outside::RefreshHeader> head;
    std::shared_ptr<outside::RefreshFooter> foot;

    // The grouped table under the navigation bar (0, 64, W, H - 64), "#tableView", with `screen`
    // as its data source and delegate and as the delegate of the header and footer attached to it.
    template<class Screen>
    void creatPagedTable(const std::shared_ptr<Screen>& screen)
    {
        makeTable(*screen->view());
        tableView->dataSource = screen;
        tableView->delegate = screen;
        head->delegate = screen;
        foot->delegate = screen;
    }

    // Both controls stop refreshing (when the table exists).
    void endRefreshing();
    // A pull-up that finds every item shown ends at once with "已全部加载"; true when there is a
    // next page to ask for.
    bool footerMayLoad(bool hasMore);
    // `reloadDelay` later, while `owner` (the screen) lives, the controls end and the table reloads.
    void reloadTableLater(const std::shared_ptr<const void>& owner);

private:
    void makeTable(ui::View& parent);
};
