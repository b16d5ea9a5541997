#include "common/PagedControls.h"

#include "common/KelTools.h"

#include "platform/foundation/RunLoop.h"

PagedControls::~PagedControls()
{
    if (head)
        head->free();
    if (foot)
        foot->free();
}

void PagedControls::attachControls(const std::shared_ptr<ui::ScrollView>& list,
    const std::shared_ptr<outside::RefreshDelegate>& delegate, double reloadDelay, std::function<void()> reload)
{
    head = outside::RefreshHeader::header();
    head->setScrollView(list);
    head->delegate = delegate;
    foot = outside::RefreshFooter::footer();
    foot->setScrollView(list);
    foot->delegate = delegate;
    m_reloadDelay = reloadDelay;
    m_reload = std::move(reload);
}

void PagedControls::endRefreshing()
{
    if (head)
        head->endRefreshing();
    if (foot)
        foot->endRefreshing();
}

void PagedControls::endAndReload()
{
    endRefreshing();
    if (m_reload)
        m_reload();
}

bool PagedControls::footerMayLoad(bool hasMore)
{
    if (hasMore)
        return true;
    if (foot)
        foot->endRefreshing();
    KelTools::showMessageInBottom("已全部加载");
    return false;
}

void PagedControls::reloadLater(const std::shared_ptr<const void>& owner, std::function<bool()> apply)
{
    if (m_reloadDelay <= 0) {
        if (apply())
            endAndReload();
        return;
    }
    std::weak_ptr<const void> alive = owner;
    fnd::RunLoop::main().after(m_reloadDelay, [this, alive, apply = std::move(apply)] {
        // The controls and the list belong to the owner: while it lives, so do they.
        if (!alive.lock() || !apply())
            return;
        endAndReload();
    });
}
