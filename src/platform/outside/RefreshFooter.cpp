#include "platform/outside/RefreshFooter.h"

#include <algorithm>

namespace outside {

std::shared_ptr<RefreshFooter> RefreshFooter::footer()
{
    return std::shared_ptr<RefreshFooter>(new RefreshFooter());
}

std::string RefreshFooter::textFor(RefreshState state) const
{
    switch (state) {
    case RefreshState::Idle:
        return "上拉可以加载更多数据";
    case RefreshState::Pulling:
        return "松开立即加载更多数据";
    case RefreshState::Refreshing:
        return "正在帮你加载数据...";
    case RefreshState::NoMoreData:
        return "已经全部加载完毕";
    }
    return {};
}

double RefreshFooter::stripY(const ui::ScrollView& scroll) const
{
    // Below the content, or below the visible area when the content is shorter.
    double visible = scroll.bounds().height() - scroll.contentInset().top - scroll.contentInset().bottom;
    return std::max(scroll.contentSize().height, visible);
}

bool RefreshFooter::pulledFarEnough(const ui::ScrollView& scroll) const
{
    return scroll.contentOffset().y > scroll.maximumContentOffset().y + stripHeight;
}

void RefreshFooter::addInset(ui::ScrollView& scroll, double amount)
{
    ui::EdgeInsets inset = scroll.contentInset();
    inset.bottom += amount;
    scroll.setContentInset(inset);
}

void RefreshFooter::revealStrip(ui::ScrollView& scroll)
{
    scroll.setContentOffset({ scroll.contentOffset().x, scroll.maximumContentOffset().y }, true);
}

void RefreshFooter::endRefreshingWithNoMoreData()
{
    endRefreshing();
    setState(RefreshState::NoMoreData);
}

void RefreshFooter::resetNoMoreData()
{
    if (state() == RefreshState::NoMoreData)
        setState(RefreshState::Idle);
}

}
