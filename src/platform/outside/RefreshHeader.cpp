#include "platform/outside/RefreshHeader.h"

namespace outside {

std::shared_ptr<RefreshHeader> RefreshHeader::header()
{
    return std::shared_ptr<RefreshHeader>(new RefreshHeader());
}

std::string RefreshHeader::textFor(RefreshState state) const
{
    switch (state) {
    case RefreshState::Idle:
    case RefreshState::NoMoreData:
        return "下拉可以刷新";
    case RefreshState::Pulling:
        return "松开立即刷新";
    case RefreshState::Refreshing:
        return "正在帮你刷新数据...";
    }
    return {};
}

double RefreshHeader::stripY(const ui::ScrollView&) const
{
    return -stripHeight;
}

bool RefreshHeader::pulledFarEnough(const ui::ScrollView& scroll) const
{
    return scroll.contentOffset().y < scroll.minimumContentOffset().y - stripHeight;
}

void RefreshHeader::addInset(ui::ScrollView& scroll, double amount)
{
    ui::EdgeInsets inset = scroll.contentInset();
    inset.top += amount;
    scroll.setContentInset(inset);
}

void RefreshHeader::revealStrip(ui::ScrollView& scroll)
{
    scroll.setContentOffset({ scroll.contentOffset().x, scroll.minimumContentOffset().y }, true);
}

}
