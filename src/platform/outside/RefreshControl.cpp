#include "platform/outside/RefreshControl.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace outside {

RefreshControl::RefreshControl()
    : ui::View(ui::Rect(0, -stripHeight, 320, stripHeight))
    , m_label(std::make_shared<ui::Label>())
    , m_spinner(std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray))
{
    setBackgroundColor(std::nullopt);
    m_label->setFont(ui::Font::boldSystem(13));
    m_label->setTextColor(ui::Color::rgb255(90, 90, 90));
    m_label->setTextAlignment(ui::TextAlignment::Center);
    addSubview(m_label);
    addSubview(m_spinner);
}

RefreshControl::~RefreshControl()
{
    if (auto scroll = m_scroll.lock())
        scroll->removeObserver(m_observer);
}

void RefreshControl::setScrollView(const std::shared_ptr<ui::ScrollView>& scroll)
{
    if (auto old = m_scroll.lock()) {
        old->removeObserver(m_observer);
        if (m_insetAdded)
            addInset(*old, -stripHeight);
        m_insetAdded = false;
        removeFromSuperview();
    }
    m_scroll = scroll;
    m_observer = 0;
    if (!scroll)
        return;
    // The strip is pulled into view, so the list must bounce even when it is short.
    scroll->alwaysBounceVertical = true;
    std::weak_ptr<ui::View> weak = weak_from_this();
    m_observer = scroll->addObserver([weak](ui::ScrollView& s, ui::ScrollView::Event event) {
        if (auto self = weak.lock())
            static_cast<RefreshControl&>(*self).scrolled(s, event);
    });
    scroll->addSubview(shared_from_this());
    setState(m_state);
    place();
}

void RefreshControl::free()
{
    setScrollView(nullptr);
}

std::string RefreshControl::stateText() const
{
    return textFor(m_state);
}

void RefreshControl::setState(RefreshState state)
{
    m_state = state;
    m_label->setText(textFor(state));
    if (state == RefreshState::Refreshing)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
}

void RefreshControl::place()
{
    auto scroll = m_scroll.lock();
    if (!scroll)
        return;
    setFrame({ 0, stripY(*scroll), scroll->bounds().width(), stripHeight });
}

void RefreshControl::layoutSubviews()
{
    ui::Rect b = bounds();
    m_label->setFrame(b);
    m_spinner->setFrame({ b.width() / 2 - 100, (b.height() - 20) / 2, 20, 20 });
}

void RefreshControl::scrolled(ui::ScrollView& scroll, ui::ScrollView::Event event)
{
    place();
    if (m_state == RefreshState::Refreshing || m_state == RefreshState::NoMoreData)
        return;
    switch (event) {
    case ui::ScrollView::Event::DidScroll:
        if (scroll.isDragging())
            setState(pulledFarEnough(scroll) ? RefreshState::Pulling : RefreshState::Idle);
        break;
    case ui::ScrollView::Event::DidEndDragging:
        if (m_state == RefreshState::Pulling)
            beginRefreshing();
        break;
    case ui::ScrollView::Event::WillBeginDragging:
    case ui::ScrollView::Event::DidEndDecelerating:
        break;
    }
}

void RefreshControl::beginRefreshing()
{
    if (m_state == RefreshState::Refreshing)
        return;
    // Keep this control alive: the callbacks may free it.
    auto keep = shared_from_this();
    setState(RefreshState::Refreshing);
    if (auto scroll = m_scroll.lock()) {
        if (!m_insetAdded) {
            addInset(*scroll, stripHeight);
            m_insetAdded = true;
        }
        if (!scroll->isTracking())
            revealStrip(*scroll);
    }
    if (auto d = delegate.lock())
        d->refreshViewBeginRefreshing(*this);
    if (refreshingBlock) {
        auto block = refreshingBlock;
        block();
    }
}

void RefreshControl::endRefreshing()
{
    if (m_state != RefreshState::Refreshing && m_state != RefreshState::Pulling)
        return;
    setState(RefreshState::Idle);
    auto scroll = m_scroll.lock();
    if (!scroll || !m_insetAdded)
        return;
    m_insetAdded = false;
    addInset(*scroll, -stripHeight);
    // Slide the strip out of view when it still shows, or is still sliding in.
    ui::Point low = scroll->minimumContentOffset(), high = scroll->maximumContentOffset();
    ui::Point offset = scroll->contentOffset();
    if (!scroll->isTracking() && (offset.y < low.y || offset.y > high.y || scroll->isScrollAnimating()))
        scroll->setContentOffset({ offset.x, std::clamp(offset.y, low.y, std::max(low.y, high.y)) }, true);
}

}
