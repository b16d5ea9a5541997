#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ActivityIndicatorView;
class Label;
}

namespace outside {

class RefreshControl;

enum class RefreshState { Idle, Pulling, Refreshing, NoMoreData };

class RefreshDelegate {
public:
    virtual ~RefreshDelegate() = default;
    // The control began refreshing: load now, then end its refreshing.
    virtual void refreshViewBeginRefreshing(RefreshControl&) { }
};

// What the pull-to-refresh header and the pull-up footer share: a strip attached to a scroll
// view, driven by the user's drag, with a text per state. Pulled far enough and released, it
// refreshes: the strip stays in view (the scroll view's inset grows by its height) and the
// delegate and the block are told; endRefreshing puts it back.
class RefreshControl : public ui::View {
public:
    static constexpr double stripHeight = 54;

    ~RefreshControl() override;

    std::weak_ptr<RefreshDelegate> delegate;
    std::function<void()> refreshingBlock;

    // Attaches to `scroll` (detaching from any other); nullptr detaches.
    void setScrollView(const std::shared_ptr<ui::ScrollView>& scroll);
    std::shared_ptr<ui::ScrollView> scrollView() const { return m_scroll.lock(); }
    // Detaches and leaves the scroll view (what a screen does before it goes).
    void free();

    RefreshState state() const { return m_state; }
    bool isRefreshing() const { return m_state == RefreshState::Refreshing; }
    // The text on show now.
    std::string stateText() const;
    const std::shared_ptr<ui::Label>& statusLabel() const { return m_label; }

    void beginRefreshing();
    void endRefreshing();

    void layoutSubviews() override;

protected:
    RefreshControl();
    virtual std::string textFor(RefreshState state) const = 0;
    // Where the strip sits in the scroll view's content.
    virtual double stripY(const ui::ScrollView& scroll) const = 0;
    // Whether the scroll view is pulled far enough to refresh on release.
    virtual bool pulledFarEnough(const ui::ScrollView& scroll) const = 0;
    // The inset while refreshing keeps the strip in view.
    virtual void addInset(ui::ScrollView& scroll, double amount) = 0;
    // Brings the strip into view when refreshing starts from code.
    virtual void revealStrip(ui::ScrollView& scroll) = 0;
    void setState(RefreshState state);

private:
    void scrolled(ui::ScrollView& scroll, ui::ScrollView::Event event);
    void place();

    std::weak_ptr<ui::ScrollView> m_scroll;
    int m_observer = 0;
    RefreshState m_state = RefreshState::Idle;
    bool m_insetAdded = false;
    std::shared_ptr<ui::Label> m_label;
    std::shared_ptr<ui::ActivityIndicatorView> m_spinner;
};

}
