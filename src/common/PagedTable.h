#pragma once

#include "common/PagedControls.h"
#include "common/PagedList.h"

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

class VDNoDataTableViewCell;

// What a screen with one table loaded page by page shares: the table under the navigation bar,
// with a pull-down header and a pull-up footer that have the screen as delegate (the paged
// controls), and the row an empty list shows. Screens take it as a second base next to their
// screen class.
class PagedTable : public PagedControls {
public:
    // Seconds between a page's arrival and the table showing it.
    static constexpr double reloadDelay = 0.5;

    std::shared_ptr<ui::TableView> tableView;

protected:
    PagedTable() = default;

    // The table under the navigation bar (0, 64, W, H - 64), "#tableView", with `screen` as its
    // data source and delegate and as the delegate of the header and footer attached to it.
    template<class Screen>
    void creatPagedTable(const std::shared_ptr<Screen>& screen, ui::TableViewStyle style = ui::TableViewStyle::Grouped)
    {
        makeTable(*screen->view(), style);
        tableView->dataSource = screen;
        tableView->delegate = screen;
        attach(tableView, screen, reloadDelay);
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
        PagedControls::showPage(owner, list);
    }

    // The one row of an empty list: `emptyText` under `emptyImage` when the server has nothing
    // stored; when the list could not be loaded, `failureText` and how to try again, so that a
    // failure never reads as an empty list.
    template<class Item>
    static std::shared_ptr<VDNoDataTableViewCell> emptyListCell(ui::TableView& table, const PagedList<Item>& list,
        const char* emptyText, const char* emptyImage, const char* failureText)
    {
        return noDataCell(table, list.failed(), emptyText, emptyImage, failureText);
    }

private:
    void makeTable(ui::View& parent, ui::TableViewStyle style);
    static std::shared_ptr<VDNoDataTableViewCell> noDataCell(ui::TableView& table, bool failed, const char* emptyText,
        const char* emptyImage, const char* failureText);
};
