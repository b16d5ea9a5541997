#pragma once

#include "common/PagedList.h"

#include "platform/outside/RefreshFooter.h"
#include "platform/outside/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>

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
    // A pull-up: the request for the next page, or none. While the list is being loaded the
    // footer just stops (the rows are about to change); with every item shown it stops with
    // "已全部加载".
    template<class Item>
    std::optional<typename PagedList<Item>::Request> pullUp(PagedList<Item>& list)
    {
        if (list.busy()) {
            if (foot)
                foot->endRefreshing();
            return std::nullopt;
        }
        if (!footerMayLoad(list.hasMore()))
            return std::nullopt;
        return list.nextPage();
    }
    // A page that arrived shows: at once when it makes the table (`creat` builds it), else
    // `reloadDelay` later, while `owner` (the screen) lives, when the controls end and the table
    // reloads with it. Either way the rows change only as the table reloads.
    template<class Item>
    void showPage(const std::shared_ptr<const void>& owner, PagedList<Item>& list, const std::function<void()>& creat)
    {
        if (!tableView) {
            list.apply();
            creat();
            return;
        }
        reloadTableLater(owner, [&list] { return list.apply(); });
    }

private:
    bool footerMayLoad(bool hasMore);
    // `apply` false: a reload started meanwhile dropped the page, and the controls are now its own.
    void reloadTableLater(const std::shared_ptr<const void>& owner, std::function<bool()> apply);
    void makeTable(ui::View& parent);
};
