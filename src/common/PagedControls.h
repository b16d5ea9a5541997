#pragma once

#include "common/PagedList.h"

#include "platform/outside/RefreshFooter.h"
#include "platform/outside/RefreshHeader.h"

#include <functional>
#include <memory>
#include <optional>

// The pull-down header and the pull-up footer of one list loaded page by page (a table or a
// grid), and how its pages reach the screen: both controls end together, a pull-up asks for the
// next page only when there is one to ask for, and a page joins the rows only as the list
// reloads, so that what the list shows and what the screen holds never differ. The controls
// leave the list when the screen (their owner) goes.
class PagedControls {
public:
    PagedControls() = default;
    ~PagedControls();
    PagedControls(const PagedControls&) = delete;
    PagedControls& operator=(const PagedControls&) = delete;

    std::shared_ptr<outside::RefreshHeader> head;
    std::shared_ptr<outside::RefreshFooter> foot;

    // A header and a footer on `list`, with `delegate` as theirs. A page shows `reloadDelay`
    // seconds after it arrived (at once for 0).
    template<class List>
    void attach(const std::shared_ptr<List>& list, const std::shared_ptr<outside::RefreshDelegate>& delegate,
        double reloadDelay)
    {
        std::weak_ptr<List> weak = list;
        attachControls(list, delegate, reloadDelay, [weak] {
            if (auto shown = weak.lock())
                shown->reloadData();
        });
    }
    bool attached() const { return head != nullptr; }

    // Both controls stop refreshing (when they exist).
    void endRefreshing();
    // Both controls stop and the list shows its rows again (a reply that changed what an empty
    // list says, or nothing).
    void endAndReload();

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

    // A page that arrived joins the rows as the list reloads, the reload delay later while
    // `owner` (the screen) lives; the controls end then too.
    template<class Item>
    void showPage(const std::shared_ptr<const void>& owner, PagedList<Item>& list)
    {
        reloadLater(owner, [&list] { return list.apply(); });
    }

private:
    void attachControls(const std::shared_ptr<ui::ScrollView>& list,
        const std::shared_ptr<outside::RefreshDelegate>& delegate, double reloadDelay, std::function<void()> reload);
    bool footerMayLoad(bool hasMore);
    // `apply` false: a reload started meanwhile dropped the page, and the controls are now its own.
    void reloadLater(const std::shared_ptr<const void>& owner, std::function<bool()> apply);

    std::function<void()> m_reload;
    double m_reloadDelay = 0;
};
